#include "console/keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "console/output.h"
#include "console/terminal.h"

namespace {

// Whatever the program wrote is on the screen before it waits.
Wake WaitForStandardInput(std::int64_t waitMs) {
  FlushOutput();
  return WaitForInput(waitMs);
}

// A byte that is there is read and kept with every signal held, so that no
// stop's handler, which appends what it reads, comes between the two. A
// read that may wait (the end of input, a hang-up, a byte another reader
// took) lets the signals in. A read of 0 or a hung-up terminal (EIO) ends the
// input for good; input left non-blocking by an earlier program (EAGAIN) is
// waited for like any other.
ReadResult ReadStandardInput(KeyBytes& pending) {
  std::uint8_t byte = 0;
  ssize_t got = 0;
  if (BytesWaiting(STDIN_FILENO) > 0) {
    const SignalsHeld held;
    got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) Append(pending, byte);
  } else {
    got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) {
      const SignalsHeld held;
      Append(pending, byte);
    }
  }
  if (got == 1) return ReadResult::Byte;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::Again;
  return ReadResult::Ended;
}

std::span<const std::uint8_t> Pending(const KeyReader& reader) {
  return {reader.pending->bytes.data(), static_cast<std::size_t>(reader.pending->length)};
}

bool Full(const KeyReader& reader) {
  return static_cast<std::size_t>(reader.pending->length) == reader.pending->bytes.size();
}

// Takes a decoded key off the pending bytes.
Keystroke Take(KeyReader& reader, const KeyScan& scan) {
  const bool typedBefore = reader.bytesTaken < reader.bytesTypedBeforeSwitch;
  reader.bytesTaken += scan.consumed;
  {
    const SignalsHeld held;
    KeyBytes& pending = *reader.pending;
    const auto length = static_cast<std::size_t>(pending.length);
    std::memmove(pending.bytes.data(), pending.bytes.data() + scan.consumed,
                 length - scan.consumed);
    pending.length = static_cast<std::sig_atomic_t>(length - scan.consumed);
    reader.lengthSeen = length - scan.consumed;
  }
  return {scan.key, typedBefore};
}

Keystroke CutOff(KeyReader& reader) {
  return Take(reader, ScanKey(Pending(reader), EscapeWaitMs));
}

// Bytes that a stop's handler added arrived as it read them.
void NoteBytesAdded(KeyReader& reader) {
  const auto length = static_cast<std::size_t>(reader.pending->length);
  if (length == reader.lengthSeen) return;
  reader.lengthSeen = length;
  reader.lastArrivalMs = reader.source.nowMs();
}

// How long an unfinished sequence may still wait for its next byte: the
// rest of the Escape wait, or, for what may become the terminal's answer
// while one is due, the rest of that answer's bound.
std::int64_t SequenceWaitLeft(const KeyReader& reader) {
  if (reader.pending->length == 0) return NoDeadline;
  const std::int64_t now = reader.source.nowMs();
  std::int64_t left = EscapeWaitMs - (now - reader.lastArrivalMs);
  if (MayBecomeAnAnswer(Pending(reader))) left = std::max(left, AnswerTimeLeft(now));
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

constexpr Keystroke IgnoredKey{{KeyKind::Ignored, 0}};

bool IsAnswerShaped(const Keystroke* keystroke) {
  return keystroke != nullptr && (keystroke->key.kind == KeyKind::CursorReport ||
                                  keystroke->key.kind == KeyKind::StatusReport);
}

}  // namespace

KeyBytes StandardInputBytes;

KeyReader& StandardInput() {
  static KeyReader reader{{WaitForStandardInput, ReadStandardInput, MonotonicMs},
                          Console.keysAreTyped,
                          Console.bytesTypedBeforeSwitch,
                          &StandardInputBytes};
  return reader;
}

std::optional<Arrival> NextKey(KeyReader& reader, std::int64_t deadlineMs) {
  for (;;) {
    NoteBytesAdded(reader);
    const KeyScan scan = ScanKey(Pending(reader), 0);
    if (scan.complete) return Take(reader, scan);
    if (reader.pending->length > 0 && (Full(reader) || reader.inputEnded)) return CutOff(reader);
    if (reader.inputEnded) return std::nullopt;
    // An unfinished sequence is cut off only once its wait is over and no
    // byte is waiting, so a stall of the program itself never splits a
    // sequence that arrived whole.
    const std::int64_t sequenceLeft = SequenceWaitLeft(reader);
    const std::int64_t timeLeft = TimeLeft(reader, deadlineMs);
    const Wake wake = reader.source.wait(Sooner(sequenceLeft, timeLeft));
    if (wake.event) return *wake.event;
    if (wake.bytesAdded) continue;
    if (!wake.inputReady) {
      if (sequenceLeft != NoDeadline && (timeLeft == NoDeadline || sequenceLeft <= timeLeft)) {
        return CutOff(reader);
      }
      if (timeLeft != NoDeadline) return std::nullopt;
      continue;
    }
    const ReadResult read = reader.source.read(*reader.pending);
    if (read == ReadResult::Again) continue;
    if (read == ReadResult::Ended) {
      reader.inputEnded = true;
      continue;
    }
    reader.lengthSeen = static_cast<std::size_t>(reader.pending->length);
    reader.lastArrivalMs = reader.source.nowMs();
    if (!reader.decode) {
      return Take(reader, {true, 1, {KeyKind::Byte, Pending(reader).back()}});
    }
  }
}

Pumped Pump(KeyReader& reader, std::int64_t deadlineMs) {
  const std::optional<Arrival> arrival = NextKey(reader, deadlineMs);
  // Nothing by the deadline tells nothing of a report that came last: its
  // status report may still follow.
  if (!arrival) return {.ended = true};
  const Keystroke* keystroke = std::get_if<Keystroke>(&*arrival);
  const AnswerSorting sorting =
      SortAnswer(keystroke != nullptr ? &keystroke->key : nullptr, reader.source.nowMs());
  if (sorting.reportWasAKey) reader.held.emplace_back(IgnoredKey);
  if (sorting.answer) return {.answer = sorting.answer};
  if (sorting.taken) return {};
  // A key of the shape of an answer when none is due does nothing.
  reader.held.push_back(IsAnswerShaped(keystroke) ? Arrival{IgnoredKey} : *arrival);
  return {.resized = *arrival == Arrival{ScreenEvent::Resized}};
}

std::optional<Arrival> NextLineKey(KeyReader& reader) {
  while (reader.held.empty()) {
    if (Pump(reader, NoDeadline).ended) return std::nullopt;
  }
  const Arrival arrival = reader.held.front();
  reader.held.pop_front();
  return arrival;
}

bool KeyWaiting() {
  const KeyReader& reader = StandardInput();
  if (!reader.held.empty() || ScanKey(Pending(reader), 0).complete) return true;
  return BytesWaiting(STDIN_FILENO) > 0;
}

std::optional<Arrival> ReadKey() {
  return NextLineKey(StandardInput());
}
