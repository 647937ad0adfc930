// The wait for keys: what ends it (a byte, the time, an event on the screen),
// with the signals that tell of events held while the flags are looked at.
#pragma once

#include <cstdint>
#include <optional>

#include "console/screen_event.h"

// What ended a wait for input: a byte to read (or the end of input), bytes
// that a stop's handler read for the key loop, an event on the screen, which
// comes first, or none of them once the time is up.
struct Wake {
  bool inputReady = false;
  bool bytesAdded = false;
  std::optional<ScreenEvent> event{};
};

// Drops the events that came before the line now about to be drawn, which
// leave nothing to draw again.
void ForgetScreenEvents();

// Waits until standard input has a byte, `timeoutMs` passes (negative: no
// limit), or something happens to the screen. Another signal only makes it
// wait on. In the background it does not wait: the read that follows lets
// the terminal stop the program until `fg`.
Wake WaitForInput(std::int64_t timeoutMs);

// Milliseconds of the monotonic clock, which the waits for keys count in.
std::int64_t MonotonicMs();
