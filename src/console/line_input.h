// The one line input of the program: what the user types at a prompt.
#pragma once

#include <cstddef>
#include <string>

struct ConsoleLine {
  bool inputEnded;   // input ended before any byte of the line arrived
  std::string text;  // at most the `keep` bytes asked for
};

// Reads one line from standard input and keeps its first `keep` bytes; the
// rest of the line, up to its line end, is read and dropped. On a terminal the
// line is edited here, key by key, and echoed when the output is the same
// terminal; otherwise bytes are taken as they come and a line ends at LF,
// CR LF or CR.
ConsoleLine ReadConsoleLine(std::size_t keep);
