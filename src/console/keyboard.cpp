#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>

#include "console/output.h"
#include "console/terminal.h"

namespace {

// The bytes of one key while its sequence is still arriving.
std::array<std::uint8_t, 256> pending{};
std::size_t pendingLength = 0;
// Bytes read so far, to tell the bytes typed before the mode switch.
std::size_t bytesTaken = 0;
bool inputEnded = false;
std::int64_t lastArrivalMs = 0;

std::int64_t NowMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// True when a byte can be read within `timeoutMs`; also true when the input
// has ended, which the read then finds out.
bool ByteWithin(std::int64_t timeoutMs) {
  FlushOutput();
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  const auto ms = static_cast<int>(timeoutMs < 0 ? 0 : timeoutMs);
  int polled = 0;
  while ((polled = poll(&ready, 1, ms)) < 0 && errno == EINTR) {
  }
  return polled != 0;
}

std::span<const std::uint8_t> Pending() {
  return {pending.data(), pendingLength};
}

// Takes a decoded key off the pending bytes.
Key Take(const KeyScan& scan) {
  const std::size_t firstByte = bytesTaken - pendingLength;
  std::memmove(pending.data(), pending.data() + scan.consumed, pendingLength - scan.consumed);
  pendingLength -= scan.consumed;
  const bool typedBeforeSwitch = firstByte < BytesTypedBeforeSwitch();
  if (typedBeforeSwitch && scan.key == Key{KeyKind::Byte, LineFeedByte}) {
    return {KeyKind::Byte, EnterByte};
  }
  return scan.key;
}

}  // namespace

// One byte, blocking. A read of 0 or a hung-up terminal (EIO) ends the input
// for good.
std::optional<std::uint8_t> ReadInputByte() {
  if (inputEnded) return std::nullopt;
  FlushOutput();
  std::uint8_t byte = 0;
  ssize_t got = 0;
  while ((got = read(STDIN_FILENO, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (got != 1) {
    inputEnded = true;
    return std::nullopt;
  }
  ++bytesTaken;
  lastArrivalMs = NowMs();
  return byte;
}

std::optional<Key> ReadKey() {
  for (;;) {
    const KeyScan scan = ScanKey(Pending(), 0);
    if (scan.complete) return Take(scan);
    // An unfinished sequence is cut off once its wait is over and no byte is
    // waiting, so a stall of the program itself never splits a sequence that
    // arrived whole.
    const bool full = pendingLength == pending.size();
    if (pendingLength > 0 &&
        (full || inputEnded || !ByteWithin(EscapeWaitMs - (NowMs() - lastArrivalMs)))) {
      return Take(ScanKey(Pending(), EscapeWaitMs));
    }
    const std::optional<std::uint8_t> byte = ReadInputByte();
    if (!byte) {
      if (pendingLength == 0) return std::nullopt;
      continue;
    }
    pending.at(pendingLength++) = *byte;
  }
}
