#!/usr/bin/perl
# Writes src/console/character_widths.h, the columns that characters take
# where the C library has no UTF-8 locale to say, and the characters that
# have no width the program can count on in any locale, from Unicode's own
# data: Debian's unicode-data package installs it in /usr/share/unicode.
#   scripts/character-widths.pl [UNICODE_DATA_FOLDER] > src/console/character_widths.h
# A test runs it again and compares, so the header is always what the data gives.
#
# The terminal draws by its own tables, not the program's: a width the two
# do not share makes an erase take rows that are not the line's. So a
# character counts at a known width only where terminals agree on it;
# everything else is of unknown width, and the line editor lays it out in
# every width and asks the terminal where its cursor is. A character
# wrongly of unknown width costs one question to the terminal, a character
# wrongly of known width the user's screen: when in doubt, unknown.
use strict;
use warnings;

my $data = shift // '/usr/share/unicode';
my $last = 0x10FFFF;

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
    next unless /^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)/;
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

unknown_in(@$_) for @JoinedToTheOneBefore;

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
// Unicode $version; do not edit.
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
