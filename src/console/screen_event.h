// What can happen to the screen while the program waits for a key. The
// signal handlers note it in flags, the key wait turns them into one of
// these, the key loop passes it on, and the line's layout decides what it
// asks for.
#pragma once

#include <cstdint>

enum class ScreenEvent : std::uint8_t {
  // The window's size changed; its width may be what it was.
  Resized,
  // Continued in the foreground with no stop before it, as by `kill -CONT`:
  // nothing has written to the screen.
  Continued,
  // Stopped, then continued in the foreground: the shell has written below
  // the line, and the terminal may have any width now.
  ContinuedAfterStop,
};
