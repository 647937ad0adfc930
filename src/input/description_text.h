// How the bytes of a description file become one line of words. Both steps
// work in place and never make the text longer than the file plus two bytes.
#pragma once

#include <cstddef>
#include <string_view>

// Where a join stands between two pieces of a file.
struct JoinState {
  bool afterCarriageReturn = false;  // a LF next is the rest of a CR LF line end
  bool endedWithLineEnd = false;     // the last byte so far ended a line
};

// Joins `length` bytes at `text + from` onto a joined text that ends at
// `text + from`: every line end becomes one SP. Pieces may be split anywhere,
// even inside CR LF. Returns where the joined text now ends.
std::size_t JoinPiece(char* text, std::size_t from, std::size_t length, JoinState& state);

// The joined text SP L1 SP L2 ... SP Ln of a file whose bytes follow `text[0]`,
// `length` bytes in all. A line ends at LF, CR LF or a lone CR; a line end at
// the very end of the file starts no further line. Returns the joined length.
std::size_t JoinLines(char* text, std::size_t length);

// The length of a joined text once its last piece has been added.
std::size_t FinishJoin(std::size_t joinedEnd, const JoinState& state);

// Drops the leading spaces, shrinks every run of spaces to its first one and
// adds one space at the end, so that a text that ended in a space ends in two.
// The text must begin with a space, as a joined text does, and have room for
// one byte after `length`. The result is a view into `text`, which it may
// begin after the dropped leading spaces, so that a text with nothing else to
// drop is not moved at all.
std::string_view CollapseSpaces(char* text, std::size_t length);
