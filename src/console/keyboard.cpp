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
  if (TakeByteReadAtAStop(byte)) return ReadResult::Byte;
  const ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (got == 1) return ReadResult::Byte;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::Again;
  return ReadResult::Ended;
}

KeyReader& StandardInput() {
  static KeyReader reader{{WaitForStandardInput, ReadStandardInput, MonotonicMs},
                          Console.keysAreTyped,
                          Console.bytesTypedBeforeSwitch};
  return reader;
}

std::span<const std::uint8_t> Pending(const KeyReader& reader) {
  return {reader.pending.data(), reader.pendingLength};
}

// Takes a decoded key off the pending bytes.
Keystroke Take(KeyReader& reader, const KeyScan& scan) {
  const std::size_t firstByte = reader.bytesTaken - reader.pendingLength;
  std::memmove(reader.pending.data(), reader.pending.data() + scan.consumed,
               reader.pendingLength - scan.consumed);
  reader.pendingLength -= scan.consumed;
  return {scan.key, firstByte < reader.bytesTypedBeforeSwitch};
}

Keystroke CutOff(KeyReader& reader) {
  return Take(reader, ScanKey(Pending(reader), EscapeWaitMs));
}

// How long an unfinished sequence may still wait for its next byte.
std::int64_t EscapeWaitLeft(const KeyReader& reader) {
  if (reader.pendingLength == 0) return NoDeadline;
  const std::int64_t left = EscapeWaitMs - (reader.source.nowMs() - reader.lastArrivalMs);
  return left < 0 ? 0 : left;
}

std::int64_t TimeLeft(const KeyReader& reader, std::int64_t deadlineMs) {
  if (deadlineMs == NoDeadline) return NoDeadline;
  const std::int64_t left = deadlineMs - reader.source.nowMs();
  return left < 0 ? 0 : left;
}

// The wait that ends first of the two; no limit where neither has one.
std::int64_t Sooner(std::int64_t a, std::int64_t b) {
  if (a == NoDeadline) return b;
  if (b == NoDeadline) return a;
  return std::min(a, b);
}

// A report with the shape of a modified function key: xterm sends F1 to F4
// with Shift, Alt or Ctrl as CSI 1 ; 2 to 16 P, Q, R or S.
bool ShapedLikeAFunctionKey(const CursorPosition& at) {
  return at.row == 1 && at.column >= 2 && at.column <= 16;
}

std::size_t ColumnOf(const CursorPosition& at) {
  return at.column == 0 ? 0 : at.column - 1U;
}

bool IsCursorReport(const Arrival& arrival) {
  const Keystroke* keystroke = std::get_if<Keystroke>(&arrival);
  return keystroke != nullptr && keystroke->key.kind == KeyKind::CursorReport;
}

constexpr Keystroke IgnoredKey{{KeyKind::Ignored, 0}};

}  // namespace

std::optional<Arrival> NextKey(KeyReader& reader, std::int64_t deadlineMs) {
  for (;;) {
    const KeyScan scan = ScanKey(Pending(reader), 0);
    if (scan.complete) return Take(reader, scan);
    const bool full = reader.pendingLength == reader.pending.size();
    if (reader.pendingLength > 0 && (full || reader.inputEnded)) return CutOff(reader);
    if (reader.inputEnded) return std::nullopt;
    // An unfinished sequence is cut off only once its wait is over and no
    // byte is waiting, so a stall of the program itself never splits a
    // sequence that arrived whole.
    const std::int64_t escapeLeft = EscapeWaitLeft(reader);
    const std::int64_t timeLeft = TimeLeft(reader, deadlineMs);
    const Wake wake = reader.source.wait(Sooner(escapeLeft, timeLeft));
    if (wake.event) return *wake.event;
    if (!wake.inputReady) {
      if (escapeLeft != NoDeadline && (timeLeft == NoDeadline || escapeLeft <= timeLeft)) {
        return CutOff(reader);
      }
      if (timeLeft != NoDeadline) return std::nullopt;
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
    if (!reader.decode) return Keystroke{{KeyKind::Byte, byte}};
    reader.pending.at(reader.pendingLength++) = byte;
  }
}

std::optional<Arrival> NextLineKey(KeyReader& reader) {
  for (;;) {
    if (!reader.held.empty()) {
      const Arrival arrival = reader.held.front();
      reader.held.pop_front();
      return arrival;
    }
    const std::optional<Arrival> arrival = NextKey(reader);
    if (!arrival || !IsCursorReport(*arrival)) return arrival;
    if (CursorAnswersDue() == 0) return IgnoredKey;
    // An answer that came after its wait.
    NoteCursorAnswer();
  }
}

CursorReply AwaitCursorAnswer(KeyReader& reader, std::int64_t deadlineMs) {
  // A report that may be a function key, and where it stands among the held keys.
  std::optional<CursorPosition> shapedLikeAKey;
  std::size_t heldAt = 0;
  for (;;) {
    const std::optional<Arrival> arrival = NextKey(reader, deadlineMs);
    if (!arrival) {
      if (shapedLikeAKey) {
        reader.held.erase(reader.held.begin() + static_cast<std::ptrdiff_t>(heldAt));
        NoteCursorAnswer();
        return {ColumnOf(*shapedLikeAKey)};
      }
      if (!reader.inputEnded) NoteSilentTerminal();
      return {};
    }
    if (*arrival == Arrival{ScreenEvent::Resized}) return {std::nullopt, true};
    if (!IsCursorReport(*arrival) || CursorAnswersDue() == 0) {
      reader.held.push_back(IsCursorReport(*arrival) ? IgnoredKey : *arrival);
      continue;
    }
    const CursorPosition at = std::get<Keystroke>(*arrival).key.at;
    if (CursorAnswersDue() == 1 && !shapedLikeAKey && ShapedLikeAFunctionKey(at)) {
      shapedLikeAKey = at;
      heldAt = reader.held.size();
      reader.held.emplace_back(IgnoredKey);
      continue;
    }
    NoteCursorAnswer();
    if (CursorAnswersDue() == 0) return {ColumnOf(at)};
  }
}

std::optional<Arrival> ReadKey() {
  return NextLineKey(StandardInput());
}

CursorReply AskCursorColumn() {
  if (!CursorCanBeAsked()) return {};
  NoteCursorQuestion();
  WriteText("\x1b[6n");
  FlushOutput();
  KeyReader& reader = StandardInput();
  return AwaitCursorAnswer(reader, reader.source.nowMs() + AnswerWaitMs);
}
