#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "console/output.h"
#include "console/terminal.h"

namespace {

std::array<std::uint8_t, 4096> buffer{};
std::size_t start = 0;
std::size_t end = 0;
bool inputEnded = false;
std::int64_t lastArrivalMs = 0;

std::int64_t NowMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::span<const std::uint8_t> Pending() {
  return {buffer.data() + start, end - start};
}

void Compact() {
  if (start == 0) return;
  std::memmove(buffer.data(), buffer.data() + start, end - start);
  end -= start;
  start = 0;
}

// Waits up to `timeoutMs` (-1: for ever) and reads at most `limit` bytes into
// the buffer. A read of 0 or a hung-up terminal (EIO) ends the input for good.
void FillInput(int timeoutMs, std::size_t limit) {
  FlushOutput();
  Compact();
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  int polled = 0;
  while ((polled = poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (polled == 0) return;
  if (polled < 0 || (ready.revents & POLLNVAL) != 0) {
    inputEnded = true;
    return;
  }
  const std::size_t room = std::min(limit, buffer.size() - end);
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, buffer.data() + end, room)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    end += static_cast<std::size_t>(got);
    lastArrivalMs = NowMs();
  } else if (got == 0 || errno != EAGAIN) {
    inputEnded = true;
  }
}

// A terminal is read one byte at a time, so that whatever is typed after the
// last key the program needs stays in the terminal for the shell.
std::size_t ReadLimit() {
  return InputIsTerminal() ? 1 : buffer.size();
}

}  // namespace

std::optional<Key> ReadKey() {
  for (;;) {
    // A sequence that fills the whole buffer is cut off as if it had timed out.
    const bool cutOff = inputEnded || end - start == buffer.size();
    const std::int64_t waited = cutOff ? EscapeWaitMs : NowMs() - lastArrivalMs;
    const KeyScan scan = ScanKey(Pending(), waited);
    if (scan.complete) {
      start += scan.consumed;
      return scan.key;
    }
    if (inputEnded) return std::nullopt;
    const bool waitingInSequence = start != end;
    const int timeoutMs =
        waitingInSequence ? static_cast<int>(std::max<std::int64_t>(0, EscapeWaitMs - waited)) : -1;
    FillInput(timeoutMs, ReadLimit());
  }
}

std::optional<std::uint8_t> ReadInputByte() {
  while (start == end) {
    if (inputEnded) return std::nullopt;
    FillInput(-1, 1);
  }
  return buffer[start++];
}
