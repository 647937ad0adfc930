#include "console/cursor_question.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>

#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/output.h"

namespace {

struct QuestionState {
  // Questions whose status report has not been read yet; the handlers of
  // stops and deadly signals read and change it too.
  volatile std::sig_atomic_t due = 0;
  // No answer came within the bound: the terminal is not asked again.
  volatile std::sig_atomic_t silent = 0;
  // When the newest question went out. Written with every signal held, so
  // that a handler never reads half of it on a 32-bit machine.
  volatile std::int64_t askedMs = 0;
  // The key loop's alone: the longest round trip seen (negative: none yet),
  // and the columns of the cursor reports that came last, oldest first,
  // which the next arrival tells the answer or keys.
  std::int64_t longestRoundTripMs = -1;
  std::array<std::uint16_t, 2> reports{};
  std::size_t reportCount = 0;
};

QuestionState question;

// An answer that has not come within the bound will not come.
void ExpireAnswers(std::int64_t nowMs) {
  if (question.due <= 0 || nowMs - question.askedMs < AnswerBoundMs) return;
  const SignalsHeld held;
  question.due = 0;
  question.silent = 1;
}

// The status report that ends the oldest question's answer; true when it
// was the newest's, whose round trip it tells.
bool NoteAnswered(std::int64_t nowMs) {
  std::sig_atomic_t left = 0;
  {
    const SignalsHeld held;
    left = std::max<std::sig_atomic_t>(question.due - 1, 0);
    question.due = left;
  }
  if (left > 0) return false;
  question.longestRoundTripMs = std::max(question.longestRoundTripMs, nowMs - question.askedMs);
  return true;
}

// The reports right before the status report: where the cursor is, then
// where the right margin is, both counted from 1.
CursorAnswer Told(const std::array<std::uint16_t, 2>& reports, std::size_t count) {
  const auto fromZero = [](std::uint16_t column) -> std::size_t {
    return column == 0 ? 0 : column - 1U;
  };
  CursorAnswer answer;
  if (count >= 1) answer.column = fromZero(reports[0]);
  if (count == 2) answer.columns = reports[1];
  return answer;
}

std::int64_t WaitToDraw() {
  if (question.longestRoundTripMs < 0) return FirstAnswerWaitMs;
  return std::clamp(2 * question.longestRoundTripMs, FirstAnswerWaitMs, AnswerBoundMs);
}

// One byte from the terminal within `deadline`; false once the time is up,
// or the input has ended.
bool ReadByteBefore(std::int64_t deadline, std::uint8_t& byte) {
  for (;;) {
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return true;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
}

// The status reports among the whole keys of `pending` from `scanned` on,
// which moves past them. A sequence that fills the room is cut off, as the
// key loop cuts it.
std::sig_atomic_t StatusReportsIn(const KeyBytes& pending, std::size_t& scanned) {
  std::sig_atomic_t reports = 0;
  const auto length = static_cast<std::size_t>(pending.length);
  while (scanned < length) {
    const std::span<const std::uint8_t> rest(pending.bytes.data() + scanned, length - scanned);
    KeyScan scan = ScanKey(rest, 0);
    if (!scan.complete && length < pending.bytes.size()) break;
    if (!scan.complete) scan = ScanKey(rest, EscapeWaitMs);
    if (scan.key.kind == KeyKind::StatusReport) ++reports;
    scanned += scan.consumed;
  }
  return reports;
}

// Makes room for one more byte by dropping the whole keys scanned so far:
// bytes beyond what the key loop's room holds are lost.
void MakeRoom(KeyBytes& pending, std::size_t& scanned) {
  if (static_cast<std::size_t>(pending.length) < pending.bytes.size()) return;
  const auto length = static_cast<std::size_t>(pending.length);
  std::memmove(pending.bytes.data(), pending.bytes.data() + scanned, length - scanned);
  pending.length = static_cast<std::sig_atomic_t>(length - scanned);
  scanned = 0;
}

}  // namespace

bool CursorCanBeAsked() {
  ExpireAnswers(MonotonicMs());
  return Console.cursorReports && question.silent == 0 && console.modeSwitched != 0 &&
         console.ending == 0 && InForeground(STDOUT_FILENO);
}

std::optional<CursorAnswer> AskWhereTheCursorIs() {
  if (!CursorCanBeAsked()) return CursorAnswer{};
  KeyReader& reader = StandardInput();
  const std::int64_t askedMs = reader.source.nowMs();
  NoteQuestion(askedMs);
  WriteText(
      "\x1b[6n\x1b"
      "7\x1b[999C\x1b[6n\x1b"
      "8\x1b[5n");
  FlushOutput();
  return AwaitCursorAnswer(reader, askedMs + WaitToDraw());
}

std::optional<CursorAnswer> AwaitCursorAnswer(KeyReader& reader, std::int64_t deadlineMs) {
  while (QuestionsDue() > 0) {
    const Pumped pumped = Pump(reader, deadlineMs);
    if (pumped.answer) return pumped.answer;
    if (pumped.resized) {
      reader.held.pop_back();
      return std::nullopt;
    }
    if (pumped.ended) break;
  }
  return CursorAnswer{};
}

AnswerSorting SortAnswer(const Key* key, std::int64_t nowMs) {
  ExpireAnswers(nowMs);
  AnswerSorting sorting;
  const bool due = question.due > 0;
  if (key != nullptr && key->kind == KeyKind::StatusReport && due) {
    sorting.taken = true;
    const CursorAnswer answer = Told(question.reports, question.reportCount);
    question.reportCount = 0;
    if (NoteAnswered(nowMs)) sorting.answer = answer;
    return sorting;
  }
  if (key != nullptr && key->kind == KeyKind::CursorReport && due) {
    sorting.taken = true;
    // The third report back is not part of an answer: it was a key.
    if (question.reportCount == question.reports.size()) {
      sorting.reportWasAKey = true;
      question.reports[0] = question.reports[1];
      question.reportCount = 1;
    }
    question.reports[question.reportCount++] = key->column;
    return sorting;
  }
  sorting.reportWasAKey = question.reportCount > 0;
  question.reportCount = 0;
  return sorting;
}

std::int64_t AnswerTimeLeft(std::int64_t nowMs) {
  if (question.due <= 0) return 0;
  return std::max<std::int64_t>(question.askedMs + AnswerBoundMs - nowMs, 0);
}

void NoteQuestion(std::int64_t nowMs) {
  const SignalsHeld held;
  question.due = question.due + 1;
  question.askedMs = nowMs;
}

std::size_t QuestionsDue() {
  const std::sig_atomic_t due = question.due;
  return due > 0 ? static_cast<std::size_t>(due) : 0;
}

bool TerminalIsSilent() {
  return question.silent != 0;
}

void ForgetQuestions() {
  const SignalsHeld held;
  question.due = 0;
  question.silent = 0;
  question.askedMs = 0;
  question.longestRoundTripMs = -1;
  question.reportCount = 0;
}

void ReadAnswersStillDue(bool keep) {
  ExpireAnswers(MonotonicMs());
  const std::sig_atomic_t due = question.due;
  if (due <= 0 || !InForeground(STDIN_FILENO)) return;
  KeyBytes& pending = StandardInputBytes;
  std::size_t scanned = 0;
  std::sig_atomic_t answered = StatusReportsIn(pending, scanned);
  const std::int64_t deadline = question.askedMs + AnswerBoundMs;
  std::uint8_t byte = 0;
  while (answered < due && ReadByteBefore(deadline, byte)) {
    MakeRoom(pending, scanned);
    Append(pending, byte);
    answered += StatusReportsIn(pending, scanned);
    if (keep) console.bytesAddedAtAStop = 1;
  }
  if (answered < due) {
    question.silent = 1;
    question.due = 0;
  } else if (!keep) {
    question.due = 0;
  }
}
