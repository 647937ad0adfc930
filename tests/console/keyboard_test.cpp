// The wait for the terminal's answer to where its cursor is, on a scripted
// source: which report is the answer, what is held for the line meanwhile,
// and when the wait ends without one.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/terminal.h"
#include "row_name.h"

namespace {

// The input: bytes that are all there at once, then a resize or nothing
// more; the clock moves only as waits pass.
struct Script {
  std::string bytes;
  std::size_t next = 0;
  bool resizeAtTheEnd = false;
  std::int64_t nowMs = 0;
};

Script script;

Wake WaitForScript(std::int64_t waitMs) {
  if (script.next < script.bytes.size()) return {true};
  if (script.resizeAtTheEnd) {
    script.resizeAtTheEnd = false;
    return {false, ScreenEvent::Resized};
  }
  script.nowMs += waitMs < 0 ? 0 : waitMs;
  return {};
}

ReadResult ReadScript(std::uint8_t& byte) {
  if (script.next == script.bytes.size()) return ReadResult::Ended;
  byte = static_cast<std::uint8_t>(script.bytes[script.next++]);
  return ReadResult::Byte;
}

std::int64_t ScriptNow() {
  return script.nowMs;
}

constexpr Keystroke Ignored{{KeyKind::Ignored, 0}};
constexpr Keystroke Byte(char byte) {
  return {{KeyKind::Byte, static_cast<std::uint8_t>(byte)}};
}

struct AnswerCase {
  const char* name;
  std::size_t questions;  // asked and not answered yet, the last one awaited
  std::string bytes;
  bool resizeAtTheEnd;
  CursorReply reply;
  std::vector<Arrival> held;
};

class Awaiting : public testing::TestWithParam<AnswerCase> {
 protected:
  // Every question left unanswered is forgotten, for the next test.
  void TearDown() override {
    while (CursorAnswersDue() > 0) NoteCursorAnswer();
  }
};

TEST_P(Awaiting, TakesTheAnswerAndHoldsTheRest) {
  const AnswerCase& c = GetParam();
  script = {c.bytes, 0, c.resizeAtTheEnd, 0};
  for (std::size_t i = 0; i < c.questions; ++i) NoteCursorQuestion();
  KeyReader reader{{WaitForScript, ReadScript, ScriptNow}, true, 0};
  const CursorReply reply = AwaitCursorAnswer(reader, AnswerWaitMs);
  EXPECT_EQ(reply.column, c.reply.column);
  EXPECT_EQ(reply.resized, c.reply.resized);
  EXPECT_EQ(std::vector<Arrival>(reader.held.begin(), reader.held.end()), c.held);
  EXPECT_LE(script.nowMs, AnswerWaitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Awaiting,
    testing::Values(
        AnswerCase{"TheAnswer", 1, "\x1b[7;18R", false, {17}, {}},
        AnswerCase{"KeysBeforeItAreHeldInOrder",
                   1,
                   "x\x1b[Ay\x1b[7;18R",
                   false,
                   {17},
                   {Byte('x'), Ignored, Byte('y')}},
        // The answers to questions asked before come first, and are dropped.
        AnswerCase{"AfterTheAnswersToEarlierQuestions",
                   3,
                   "\x1b[5;1R\x1b[6;1R\x1b[7;18R",
                   false,
                   {17},
                   {}},
        AnswerCase{"APrivateReport", 1, "\x1b[?7;18R", false, {17}, {}},
        // Shift-F3 has the shape of an answer at row 1, column 2: the report
        // that follows is the answer, and it was a key.
        AnswerCase{"AfterAFunctionKeyOfItsShape", 1, "\x1b[1;2R\x1b[7;18R", false, {17}, {Ignored}},
        // With no other report in the wait, it was the answer after all.
        AnswerCase{"AtRowOneItself", 1, "a\x1b[1;5R", false, {4}, {Byte('a')}},
        AnswerCase{"NoneInTime", 1, "ab", false, {}, {Byte('a'), Byte('b')}},
        // A new width: the answer would describe neither, and is asked again.
        AnswerCase{"AResizeFirst", 1, "a", true, {std::nullopt, true}, {Byte('a')}}),
    RowName());

// Reports that come to the line rather than to a wait: an answer that came
// too late is dropped, and a key of their shape when none is due does nothing.
TEST(LineKeys, TakeNoReportForAKey) {
  script = {"\x1b[7;18Ra\x1b[1;2R", 0, false, 0};
  NoteCursorQuestion();
  KeyReader reader{{WaitForScript, ReadScript, ScriptNow}, true, 0};
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('a')));
  EXPECT_EQ(CursorAnswersDue(), 0U);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
}

// A sequence longer than the room for it is cut off where the room ends,
// without waiting for the input to end: what follows comes as keys of its
// own, none lost.
TEST(LongSequence, IsCutOffWhereItsRoomEnds) {
  script = {"\x1b[" + std::string(300, '1') + "~", 0, false, 0};
  KeyReader reader{{WaitForScript, ReadScript, ScriptNow}, true, 0};
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_FALSE(reader.inputEnded);
  std::size_t ones = 0;
  std::optional<Arrival> key;
  while ((key = NextLineKey(reader)) && *key == Arrival(Byte('1'))) ++ones;
  EXPECT_EQ(ones, 300 + 2 - reader.pending.size());
  EXPECT_EQ(key, std::optional<Arrival>(Byte('~')));
}

}  // namespace
