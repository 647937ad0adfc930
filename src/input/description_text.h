// How the bytes of a description file become one line of words. Both steps
// work in place and never make the text longer than the file plus one byte.
#pragma once

#include <cstddef>

// Joins the lines of a file into SP L1 SP L2 ... SP Ln. `text[0]` is the SP
// before the first line and the file's bytes follow it, `length` bytes in all.
// A line ends at LF, CR LF or a lone CR; a line end at the very end of the file
// starts no further line. Returns the joined length.
std::size_t JoinLines(char* text, std::size_t length);

// Drops the leading spaces, shrinks every run of spaces to one and adds one
// space at the end, so that a text that ended in a space ends in two. The text
// must begin with a space, as a joined text does. Returns the new length.
std::size_t CollapseSpaces(char* text, std::size_t length);
