#include "console/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <span>

#include "console/output.h"
#include "console/terminal.h"

namespace {

std::int64_t MonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

enum class ReadResult : std::uint8_t { Byte, Again, Ended };

// A read of 0 or a hung-up terminal (EIO) ends the input for good. Input left
// non-blocking by an earlier program (EAGAIN) is waited for like any other.
ReadResult ReadStandardInput(std::uint8_t& byte) {
  const ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (got == 1) return ReadResult::Byte;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::Again;
  return ReadResult::Ended;
}

// Whatever the program wrote is on the screen before it waits.
SourceEvent NextInputByte(std::int64_t waitMs, std::uint8_t& byte) {
  FlushOutput();
  const std::int64_t deadline = MonotonicMs() + waitMs;
  for (;;) {
    const std::int64_t left = waitMs < 0 ? -1 : deadline - MonotonicMs();
    if (waitMs >= 0 && left < 0) return SourceEvent::Timeout;
    const Wake wake = WaitForInput(left);
    if (wake == Wake::Continued) return SourceEvent::Continued;
    if (wake == Wake::Resized) return SourceEvent::Resized;
    if (wake == Wake::Timeout) return SourceEvent::Timeout;
    if (wake == Wake::Interrupted) continue;
    const ReadResult read = ReadStandardInput(byte);
    // Interrupted, or taken by another reader first: wait again.
    if (read == ReadResult::Again) continue;
    return read == ReadResult::Byte ? SourceEvent::Byte : SourceEvent::Ended;
  }
}

KeyReader StandardInputReader() {
  return {{NextInputByte, MonotonicMs}, KeysAreTyped(), BytesTypedBeforeSwitch()};
}

std::span<const std::uint8_t> Pending(const KeyReader& reader) {
  return {reader.pending.data(), reader.pendingLength};
}

// Takes a decoded key off the pending bytes.
Key Take(KeyReader& reader, const KeyScan& scan) {
  const std::size_t firstByte = reader.bytesTaken - reader.pendingLength;
  std::memmove(reader.pending.data(), reader.pending.data() + scan.consumed,
               reader.pendingLength - scan.consumed);
  reader.pendingLength -= scan.consumed;
  Key key = scan.key;
  key.typedAhead = firstByte < reader.typedBeforeSwitch;
  return key;
}

// How long an unfinished sequence may still wait for its next byte.
std::int64_t EscapeWaitLeft(const KeyReader& reader) {
  if (reader.pendingLength == 0) return -1;
  const std::int64_t left = EscapeWaitMs - (reader.source.nowMs() - reader.lastArrivalMs);
  return left < 0 ? 0 : left;
}

}  // namespace

std::optional<Key> NextKey(KeyReader& reader) {
  for (;;) {
    const KeyScan scan = ScanKey(Pending(reader), 0);
    if (scan.complete) return Take(reader, scan);
    const bool full = reader.pendingLength == reader.pending.size();
    if (reader.pendingLength > 0 && (full || reader.inputEnded)) {
      return Take(reader, ScanKey(Pending(reader), EscapeWaitMs));
    }
    if (reader.inputEnded) return std::nullopt;
    std::uint8_t byte = 0;
    // An unfinished sequence is cut off only once its wait is over and no
    // byte is waiting, so a stall of the program itself never splits a
    // sequence that arrived whole.
    switch (reader.source.next(EscapeWaitLeft(reader), byte)) {
      case SourceEvent::Continued:
        return Key{KeyKind::Continued, 0};
      case SourceEvent::Resized:
        return Key{KeyKind::Resized, 0};
      case SourceEvent::Timeout:
        if (reader.pendingLength > 0) return Take(reader, ScanKey(Pending(reader), EscapeWaitMs));
        continue;
      case SourceEvent::Ended:
        reader.inputEnded = true;
        continue;
      case SourceEvent::Byte:
        break;
    }
    ++reader.bytesTaken;
    reader.lastArrivalMs = reader.source.nowMs();
    if (!reader.decode) return Key{KeyKind::Byte, byte};
    reader.pending.at(reader.pendingLength++) = byte;
  }
}

std::optional<Key> ReadKey() {
  static KeyReader reader = StandardInputReader();
  return NextKey(reader);
}
