// The wait for keys: what ends it (a byte, the time, an event on the screen),
// with the signals that tell of events held while the flags are looked at.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <optional>

#include "console/console_state.h"
#include "console/key_wait.h"

void ForgetScreenEvents() {
  console.stopped = 0;
  console.continued = 0;
  console.resized = 0;
}

namespace {

// Input is a terminal whose foreground job is another: reading from it stops
// this program until `fg`.
bool InputInBackground() {
  return console.facts.keysAreTyped && !InForeground(STDIN_FILENO);
}

// Takes the event the handlers have noted, if any: a continue before a resize,
// since a redraw after a stop measures the width anew.
std::optional<ScreenEvent> TakeScreenEvent() {
  if (console.continued != 0) {
    const bool afterStop = console.stopped != 0;
    console.continued = 0;
    console.stopped = 0;
    return afterStop ? ScreenEvent::ContinuedAfterStop : ScreenEvent::Continued;
  }
  if (console.resized != 0) {
    console.resized = 0;
    return ScreenEvent::Resized;
  }
  return std::nullopt;
}

// What the key wait has to report before it may sleep: a job in the
// background reads at once, so that the terminal stops it until `fg` gives it
// the keyboard, since a wait would never learn of that.
std::optional<Wake> WakeBeforeWaiting() {
  if (std::optional<ScreenEvent> event = TakeScreenEvent()) return Wake{.event = event};
  if (console.bytesAddedAtAStop != 0) {
    console.bytesAddedAtAStop = 0;
    return Wake{.bytesAdded = true};
  }
  if (InputInBackground()) return Wake{.inputReady = true};
  return std::nullopt;
}

// One sleep of ppoll with the signals of `open` let in: a byte or the end of
// input (or a failure, which the read then meets), the time up, or nothing
// yet, when a signal interrupted it.
std::optional<Wake> Poll(std::int64_t timeoutMs, const sigset_t& open) {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  struct timespec limit {
    static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000
  };
  const int polled = ppoll(&ready, 1, timeoutMs < 0 ? nullptr : &limit, &open);
  if (polled > 0 || (polled < 0 && errno != EINTR)) return Wake{.inputReady = true};
  if (polled == 0) return Wake{};
  return std::nullopt;
}

}  // namespace

Wake WaitForInput(std::int64_t timeoutMs) {
  // The job-control signals and SIGWINCH wait while the flags and the
  // foreground are looked at, and ppoll lets them in atomically: a stop and a
  // `bg` cannot slip in between and leave the job asleep in the background,
  // and a continue or a resize always wakes the wait.
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (const int signalNumber : {SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) {
    sigaddset(&held, signalNumber);
  }
  sigprocmask(SIG_BLOCK, &held, &previous);
  const std::int64_t deadline = MonotonicMs() + timeoutMs;
  std::optional<Wake> wake;
  // A signal that leaves nothing to report (a continue in the background)
  // only makes the wait look again.
  while (!wake) {
    wake = WakeBeforeWaiting();
    if (wake) break;
    const std::int64_t left =
        timeoutMs < 0 ? -1 : std::max(deadline - MonotonicMs(), std::int64_t{0});
    wake = Poll(left, previous);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return *wake;
}

std::int64_t MonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
