// The one line input of the program: what the user types at a prompt.
#pragma once

#include <cstddef>
#include <string>

struct ConsoleLine {
  // Input ended first: on a terminal before Enter, when piped before any byte.
  bool inputEnded;
  std::string text;  // at most the `keep` bytes asked for
};

// Reads one line from standard input and keeps its first `keep` bytes; the
// rest of the line, up to its line end, is read and dropped. On a terminal the
// line is edited here, key by key, and echoed when the output is the same
// terminal; control keys other than Tab are neither kept nor shown, and in a
// UTF-8 locale Backspace erases a whole character. Otherwise bytes are taken
// as they come and a line ends at LF, CR LF or CR.
ConsoleLine ReadConsoleLine(std::size_t keep);
