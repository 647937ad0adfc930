#!/usr/bin/perl
# Writes src/console/character_widths.h, the columns that characters take
# where the C library has no UTF-8 locale to say, and the characters that
# have no width the program can count on in any locale.
#   scripts/character-widths.pl [UNICODE_DATA_FOLDER] > src/console/character_widths.h
#
# The terminal draws by its own tables, not the program's: a width the two
# do not share makes an erase take rows that are not the line's. So a
# character counts at a known width only where the references below agree
# on it; everything else is of unknown width, and the line editor lays it
# out in every width and asks the terminal where its cursor is. A character
# wrongly of unknown width costs one question to the terminal, a character
# wrongly of known width the user's screen: when in doubt, unknown.
#
# The references, and nothing of the machine that runs the script, since a
# test runs it again and compares its output with the header:
# - Unicode 15.0.0, from Debian's unicode-data package in /usr/share/unicode:
#   UnicodeData.txt, EastAsianWidth.txt, HangulSyllableType.txt,
#   PropList.txt, DerivedAge.txt and DerivedCoreProperties.txt.
# - The C library's widths: glibc builds its UTF-8 table from Unicode's data
#   by localedata/unicode-gen/utf8_gen.py, whose rules for marks, format
#   characters and Hangul are the ones below, and which gives a few
#   characters widths of its own (GlibcOwnWidths). What it knows of
#   Unicode sets the floor (OldestLibraryUnicode). The unit tests hold every
#   known width here to the wcwidth of the C library's C.UTF-8.
# - The widths that Unicode changed after the data installed here
#   (WidthsChangedLater), as a table of data below.
#
# Taking in something newer:
# - A newer unicode-data: run the script on it and commit the header. Keep
#   the later changes listed: terminals with the older tables still draw
#   the old width, until the floor passes the version that made them.
# - A Unicode newer than any unicode-data at hand: compare, for the
#   characters assigned here, the East Asian Width that PyPI's unicodedata2
#   (east_asian_width) or wcwidth (table_wide) gives with EastAsianWidth.txt,
#   and add the ranges that differ to WidthsChangedLater with their version.
#   Those packages serve only here, when the header is written: the program
#   has no dependency at run time, and the script reads only its own data.
# - When the oldest systems users run have a newer C library, raise the floor.
use strict;
use warnings;

my $data = shift // '/usr/share/unicode';
my $last = 0x10FFFF;

# The oldest Unicode whose characters terminals know. Users run systems as
# old as Ubuntu 22.04 (glibc 2.35) and Debian 12 (glibc 2.36), whose tables
# are of Unicode 14.0: Debian 12's tmux draws U+11B00, new in 15.0, in no
# column. The floor is one version lower, 13.0: the terminal that draws the
# name need not run on the machine that runs the program (a container, a
# rescue system or a login over ssh draws on another machine's terminal),
# and Red Hat Enterprise Linux 9 and its rebuilds keep glibc 2.34, with
# Unicode 13.0, into the 2030s. It costs the characters new in 14.0, mostly
# of scripts seldom typed, and 37 emoji, a question each.
my $OldestLibraryUnicode = '13.0';

# East Asian Widths that Unicode changed after 15.0, by the version that
# changed them. The characters keep their old width in the older tables
# and take the new one in the newer ones.
my @WidthsChangedLater = (
  # Unicode 16.0.0, from N to W; EastAsianWidth-17.0.0.txt has them W too,
  # as PyPI's wcwidth 0.7.0 carries it in table_wide. That table's other
  # differences from 15.0's Wide are the regional indicators and U+3164,
  # of unknown width here anyway, and marks, which it takes out of it.
  [0x2630, 0x2637],    # the Yijing trigrams
  [0x268A, 0x268F],    # the Yijing monograms and digrams
  [0x4DC0, 0x4DFF],    # the Yijing hexagrams
  [0x1D300, 0x1D356],  # the Tai Xuan Jing symbols
  [0x1D360, 0x1D376],  # the counting rod numerals; the tally marks after them stay N
);

# Where glibc's utf8_gen.py overrides Unicode's data: it gives two columns
# to characters that Unicode's East Asian Width gives one. Measured in
# glibc 2.36's C.UTF-8, with wcwidth for every code point: apart from these,
# its rules for marks, format characters, the Hangul jamo, the soft hyphen
# and the prepended concatenation marks give every character of Unicode
# 14.0 the width that the rules below give, but the line and paragraph
# separators, which it gives none and the program drops as controls.
my @GlibcOwnWidths = (
  [0x3248, 0x324F],  # the circled numbers on black squares: A in Unicode, W in glibc
  [0x4DC0, 0x4DFF],  # the Yijing hexagrams: N until Unicode 16
);

# Characters that terminals may draw joined to the one before them, or not:
# the width of the pair is the terminal's to decide. tmux 3.3a draws a flag
# as one character of two columns, the tag sequence of a subdivision's flag
# in the two of its black flag, but a thumbs-up with a skin tone as two
# characters of four columns.
my @JoinedToTheOneBefore = (
  [0xFE0E, 0xFE0F],    # variation selectors 15 and 16: text or emoji presentation
  [0x1F1E6, 0x1F1FF],  # the regional indicators: two of them are a flag
  [0x1F3FB, 0x1F3FF],  # the emoji modifiers: a skin tone for the emoji before
  [0xE0020, 0xE007F],  # the tag characters: a subdivision's flag after U+1F3F4
);

# No column itself, but the character after it may be drawn joined to the
# one before it: tmux 3.3a draws a family (man ZWJ woman ZWJ girl) in two
# columns when it arrives in one write, and in six when it comes piece by
# piece.
my $ZeroWidthJoiner = 0x200D;

sub lines_of {
  my ($file) = @_;
  open(my $in, '<', "$data/$file") or die "$data/$file: $!; install unicode-data\n";
  my @lines = <$in>;
  close($in);
  return @lines;
}

# The ranges of a property file: "XXXX..YYYY ; value" or "XXXX ; value".
sub each_range {
  my ($file, $take) = @_;
  for (lines_of($file)) {
    next unless /^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*([\w.]+)/;
    $take->(hex($1), hex($2 // $1), $3);
  }
}

my @class;  # by code point: the width class, or undef for one column

# Format characters that are drawn: the Arabic number signs and their kin,
# which stand before the digits they span.
my @drawnFormat;
each_range('PropList.txt', sub {
  my ($first, $end, $property) = @_;
  return unless $property eq 'Prepended_Concatenation_Mark';
  $drawnFormat[$_] = 1 for $first .. $end;
});

# East Asian Wide and Fullwidth take two columns.
each_range('EastAsianWidth.txt', sub {
  my ($first, $end, $width) = @_;
  return unless $width eq 'W' || $width eq 'F';
  $class[$_] = 'Wide' for $first .. $end;
});

# Hangul's medial vowels and final consonants join the syllable before them.
my @joiningHangul;
each_range('HangulSyllableType.txt', sub {
  my ($first, $end, $type) = @_;
  return unless $type eq 'V' || $type eq 'T';
  for ($first .. $end) {
    $joiningHangul[$_] = 1;
    $class[$_] = 'ZeroWidth';
  }
});

# What UnicodeData.txt assigns, and in which category.
my @category;
my $rangeStart;
for (lines_of('UnicodeData.txt')) {
  my ($code, $name, $category) = split /;/;
  my $point = hex($code);
  if ($name =~ /, First>$/) {
    $rangeStart = $point;
    next;
  }
  my $start = $name =~ /, Last>$/ ? $rangeStart : $point;
  for my $each ($start .. $point) {
    $category[$each] = $category;
    # Nonspacing and enclosing marks are drawn on the character before them.
    if ($category eq 'Mn' || $category eq 'Me') {
      $class[$each] = 'Mark';
    } elsif ($category eq 'Cf' && $each != 0xAD && !$drawnFormat[$each]) {
      # Format characters show nothing; the soft hyphen is drawn as a hyphen.
      $class[$each] = 'ZeroWidth';
    }
  }
}

$class[$ZeroWidthJoiner] = 'Joiner';

# What follows has no width terminals agree on, whatever the rules above gave it.
sub unknown_in {
  my ($first, $end) = @_;
  $class[$_] = 'Unknown' for $first .. $end;
}

# Code points that no Unicode yet assigns: a later one may make them
# anything, and a terminal draws them as its own table says.
for my $point (0 .. $last) {
  unknown_in($point, $point) unless defined $category[$point];
}

# Characters newer than the floor: a terminal whose tables predate them
# draws them in none, one or two columns, whatever they are.
sub version_above_floor {
  my ($version) = @_;
  my ($major, $minor) = split /\./, $version;
  my ($floorMajor, $floorMinor) = split /\./, $OldestLibraryUnicode;
  return $major > $floorMajor || ($major == $floorMajor && $minor > $floorMinor);
}
each_range('DerivedAge.txt', sub {
  my ($first, $end, $age) = @_;
  unknown_in($first, $end) if version_above_floor($age);
});

unknown_in(@$_) for @WidthsChangedLater, @GlibcOwnWidths, @JoinedToTheOneBefore;

# Default-ignorable letters, the Hangul fillers U+115F, U+3164 and U+FFA0:
# Unicode says to show nothing for them, their East Asian Width says two
# columns or one, and terminals follow either: tmux 3.3a draws U+3164 in
# two columns and U+FFA0 in one, which PyPI's wcwidth 0.7.0 gives none.
# The default-ignorable marks, format characters and joining Hangul letters
# have a width everyone agrees on, none.
each_range('DerivedCoreProperties.txt', sub {
  my ($first, $end, $property) = @_;
  return unless $property eq 'Default_Ignorable_Code_Point';
  for my $point ($first .. $end) {
    my $category = $category[$point] // next;
    next if $category =~ /^(Mn|Me|Cf)$/ || $joiningHangul[$point];
    unknown_in($point, $point);
  }
});

my ($version) = grep { /^# EastAsianWidth-(\S+)\.txt/ } lines_of('EastAsianWidth.txt');
$version =~ s/^# EastAsianWidth-(\S+)\.txt.*\n?/$1/s;

my @ranges;
for my $point (0 .. $last) {
  my $class = $class[$point] // next;
  if (@ranges && $ranges[-1][1] == $point - 1 && $ranges[-1][2] eq $class) {
    $ranges[-1][1] = $point;
  } else {
    push @ranges, [$point, $point, $class];
  }
}

print <<"HEAD";
// The columns characters take where the C library has no UTF-8 locale to
// say, the marks that take none in any locale, and the characters of no
// width terminals agree on. Written by scripts/character-widths.pl from
// Unicode $version, with the characters after Unicode $OldestLibraryUnicode of unknown
// width; do not edit.
#pragma once

#include <cstdint>

enum class WidthClass : std::uint8_t {
  Mark,       // a nonspacing or enclosing mark: no column, drawn on the character before it
  ZeroWidth,  // a format character or a joining Hangul letter: no column
  Wide,       // two columns
  Joiner,     // U+200D: no column, and the character after it may be drawn joined
  Unknown,    // terminals draw it in different widths, or joined to the one before
};

struct WidthRange {
  char32_t first;
  char32_t last;
  WidthClass widthClass;
};

// In order, without overlaps; every character outside them takes one column.
// clang-format off
inline constexpr WidthRange WidthRanges[] = {
HEAD
printf "    {0x%04X, 0x%04X, WidthClass::%s},\n", @$_ for @ranges;
print "};\n// clang-format on\n";
