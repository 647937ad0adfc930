#!/usr/bin/perl
# Writes src/console/character_widths.h, the columns that characters take
# where the C library has no UTF-8 locale to say, from Unicode's own data:
# Debian's unicode-data package installs it in /usr/share/unicode.
#   scripts/character-widths.pl [UNICODE_DATA_FOLDER] > src/console/character_widths.h
# A test runs it again and compares, so the header is always what the data gives.
use strict;
use warnings;

my $data = shift // '/usr/share/unicode';
my $last = 0x10FFFF;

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
each_range('HangulSyllableType.txt', sub {
  my ($first, $end, $type) = @_;
  return unless $type eq 'V' || $type eq 'T';
  $class[$_] = 'ZeroWidth' for $first .. $end;
});

# What UnicodeData.txt assigns; the rest has no width anyone agrees on.
my @assigned;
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
    $assigned[$each] = 1;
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
for my $point (0 .. $last) {
  $class[$point] = 'Unassigned' unless $assigned[$point];
}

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
// say, and the marks that take none in any locale. Written by
// scripts/character-widths.pl from Unicode $version; do not edit.
#pragma once

#include <cstdint>

enum class WidthClass : std::uint8_t {
  Mark,        // a nonspacing or enclosing mark: no column, drawn on the character before it
  ZeroWidth,   // a format character or a joining Hangul letter: no column
  Wide,        // two columns
  Joiner,      // U+200D: no column, and the character after it may be drawn joined
  Unassigned,  // no character yet: terminals draw it in any width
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
