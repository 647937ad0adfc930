#include "console/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "console/output.h"

namespace {

// Whatever the program wrote is on the screen before it waits.
Wake WaitForStandardInput(std::int64_t waitMs) {
  FlushOutput();
  return WaitForInput(waitMs);
}

// A read of 0 or a hung-up terminal (EIO) ends the input for good. Input left
// non-blocking by an earlier program (EAGAIN) is waited for like any other.
ReadResult ReadStandardInput(std::uint8_t& byte) {
  const ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (got == 1) return ReadResult::Byte;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::Again;
  return ReadResult::Ended;
}

KeyReader StandardInputReader() {
  return {{WaitForStandardInput, ReadStandardInput, MonotonicMs},
          Console.keysAreTyped,
          Console.bytesTypedBeforeSwitch};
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

Key CutOff(KeyReader& reader) {
  return Take(reader, ScanKey(Pending(reader), EscapeWaitMs));
}

// How long an unfinished sequence may still wait for its next byte.
std::int64_t EscapeWaitLeft(const KeyReader& reader) {
  if (reader.pendingLength == 0) return -1;
  const std::int64_t left = EscapeWaitMs - (reader.source.nowMs() - reader.lastArrivalMs);
  return left < 0 ? 0 : left;
}

}  // namespace

std::optional<Arrival> NextKey(KeyReader& reader) {
  for (;;) {
    const KeyScan scan = ScanKey(Pending(reader), 0);
    if (scan.complete) return Take(reader, scan);
    const bool full = reader.pendingLength == reader.pending.size();
    if (reader.pendingLength > 0 && (full || reader.inputEnded)) return CutOff(reader);
    if (reader.inputEnded) return std::nullopt;
    // An unfinished sequence is cut off only once its wait is over and no
    // byte is waiting, so a stall of the program itself never splits a
    // sequence that arrived whole.
    const Wake wake = reader.source.wait(EscapeWaitLeft(reader));
    if (wake.event) return *wake.event;
    if (!wake.inputReady) {
      if (reader.pendingLength > 0) return CutOff(reader);
      continue;
    }
    std::uint8_t byte = 0;
    const ReadResult read = reader.source.read(byte);
    if (read == ReadResult::Again) continue;
    if (read == ReadResult::Ended) {
      reader.inputEnded = true;
      continue;
    }
    ++reader.bytesTaken;
    reader.lastArrivalMs = reader.source.nowMs();
    if (!reader.decode) return Key{KeyKind::Byte, byte};
    reader.pending.at(reader.pendingLength++) = byte;
  }
}

std::optional<Arrival> ReadKey() {
  static KeyReader reader = StandardInputReader();
  return NextKey(reader);
}
