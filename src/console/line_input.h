// The one line input of the program: what the user types at a prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ConsoleLine {
  // Input ended first: on a terminal before Enter, when piped before any byte.
  bool inputEnded;
  std::string text;  // at most the `keep` bytes asked for
};

// Writes `prompt`, which begins a line, then reads one line from standard
// input and keeps its first `keep` bytes; the rest of the line, up to its line
// end, is read and dropped. On a terminal the line is edited here, key by
// key, and echoed when the output is the same terminal: Backspace, and the
// user's own erase, kill and word-erase keys, erase, and the screen always
// shows exactly the bytes kept, however wide each character is. After a stop
// and `fg`, or in a window of a new width, the line is drawn again as its
// layout asks; on an output terminal so is the prompt of a name not shown.
// Control keys other than Tab, C1 ones included, are neither kept nor shown.
// Otherwise bytes are taken as they come and a line ends at LF, CR LF or CR.
ConsoleLine ReadConsoleLine(std::string_view prompt, std::size_t keep);
