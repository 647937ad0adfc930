// The terminal's answers to where its cursor is, on a scripted source: which
// reports are the answer, what is held for the line meanwhile, when the wait
// ends without one, and how long an answer stays due.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/cursor_question.h"
#include "row_name.h"

namespace {

// Bytes that arrive at their time on a fake clock, which moves only as
// waits pass; then, where asked, a resize.
struct Arriving {
  std::string bytes;
  std::int64_t atMs = 0;
};

struct Script {
  std::vector<Arriving> arrivals;
  std::size_t next = 0;  // arrival
  std::size_t byte = 0;  // within it
  bool resizeAtTheEnd = false;
  std::int64_t nowMs = 0;
};

Script script;

bool ScriptDone() {
  return script.next == script.arrivals.size();
}

// Once all has arrived, the input ends, which the read finds.
Wake WaitForScript(std::int64_t waitMs) {
  if (ScriptDone()) {
    if (script.resizeAtTheEnd) {
      script.resizeAtTheEnd = false;
      return {.event = ScreenEvent::Resized};
    }
    return {.inputReady = true};
  }
  const std::int64_t due = script.arrivals[script.next].atMs;
  if (due <= script.nowMs) return {.inputReady = true};
  if (waitMs >= 0 && script.nowMs + waitMs < due) {
    script.nowMs += waitMs;
    return {};
  }
  script.nowMs = due;
  return {.inputReady = true};
}

ReadResult ReadScript(KeyBytes& pending) {
  if (ScriptDone()) return ReadResult::Ended;
  const std::string& bytes = script.arrivals[script.next].bytes;
  pending.bytes.at(static_cast<std::size_t>(pending.length)) =
      static_cast<std::uint8_t>(bytes[script.byte++]);
  pending.length = pending.length + 1;
  if (script.byte == bytes.size()) {
    ++script.next;
    script.byte = 0;
  }
  return ReadResult::Byte;
}

std::int64_t ScriptNow() {
  return script.nowMs;
}

constexpr Keystroke Ignored{{KeyKind::Ignored, 0}};
constexpr Keystroke Byte(char byte) {
  return {{KeyKind::Byte, static_cast<std::uint8_t>(byte)}};
}

// The answer a terminal gives at column 18 of a window 60 wide.
const std::string Answer = "\x1b[7;18R\x1b[7;60R\x1b[0n";
constexpr CursorAnswer AtEighteenOfSixty{17, 60};

// A reader of the script, with every question before it forgotten.
class Scripted : public testing::Test {
 protected:
  void SetUp() override { ForgetQuestions(); }
  void TearDown() override { ForgetQuestions(); }
  KeyBytes bytes;
  KeyReader reader{{WaitForScript, ReadScript, ScriptNow}, true, 0, &bytes};
};

struct AnswerCase {
  const char* name;
  std::size_t questions;  // asked and not answered yet, the last one awaited
  std::vector<Arriving> arrivals;
  bool resizeAtTheEnd;
  std::optional<CursorAnswer> answer;
  std::vector<Arrival> held;
};

class Awaiting : public Scripted, public testing::WithParamInterface<AnswerCase> {};

TEST_P(Awaiting, TakesTheAnswerAndHoldsTheRest) {
  const AnswerCase& c = GetParam();
  script = {c.arrivals, 0, 0, c.resizeAtTheEnd, 0};
  for (std::size_t i = 0; i < c.questions; ++i) NoteQuestion(0);
  EXPECT_EQ(AwaitCursorAnswer(reader, FirstAnswerWaitMs), c.answer);
  EXPECT_EQ(std::vector<Arrival>(reader.held.begin(), reader.held.end()), c.held);
  EXPECT_LE(script.nowMs, FirstAnswerWaitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Awaiting,
    testing::Values(
        AnswerCase{"TheAnswer", 1, {{Answer}}, false, AtEighteenOfSixty, {}},
        AnswerCase{"KeysBeforeItAreHeldInOrder",
                   1,
                   {{"x\x1b[Ay" + Answer}},
                   false,
                   AtEighteenOfSixty,
                   {Byte('x'), Ignored, Byte('y')}},
        // The answers to questions asked before come first, and are dropped.
        AnswerCase{"AfterTheAnswersToEarlierQuestions",
                   3,
                   {{"\x1b[5;1R\x1b[5;70R\x1b[0n\x1b[6;1R\x1b[6;80R\x1b[0n" + Answer}},
                   false,
                   AtEighteenOfSixty,
                   {}},
        AnswerCase{
            "PrivateReports", 1, {{"\x1b[?7;18R\x1b[?7;60R\x1b[0n"}}, false, AtEighteenOfSixty, {}},
        // Shift-F3 has the shape of a report at row 1, column 2: not right
        // before the status report, it was a key, and does nothing.
        AnswerCase{"AfterAFunctionKeyOfItsShape",
                   1,
                   {{"\x1b[1;2R" + Answer}},
                   false,
                   AtEighteenOfSixty,
                   {Ignored}},
        AnswerCase{"AFunctionKeyOfItsShapeAndNoAnswer",
                   1,
                   {{"\x1b[1;2Ra"}},
                   false,
                   CursorAnswer{},
                   {Ignored, Byte('a')}},
        AnswerCase{"NoneInTime", 1, {{"ab"}}, false, CursorAnswer{}, {Byte('a'), Byte('b')}},
        // A new width: the answer would describe neither, and is asked again.
        AnswerCase{"AResizeFirst", 1, {{"a"}}, true, std::nullopt, {Byte('a')}}),
    RowName());

// Reports that come to the line rather than to a wait: an answer that came
// too late is dropped, and a key of their shape when none is due does
// nothing, as does a report that the status report does not follow.
TEST_F(Scripted, LineKeysTakeNoReportForAKey) {
  script = {{{Answer + "a\x1b[1;2R\x1b[0n"}}, 0, 0, false, 0};
  NoteQuestion(0);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('a')));
  EXPECT_EQ(QuestionsDue(), 0U);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  NoteQuestion(script.nowMs);
  script = {{{"\x1b[7;18Rb"}}, 0, 0, false, script.nowMs};
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('b')));
}

// While an answer is due its bytes are read whole however long they take
// within its bound, past the wait that cuts a key's sequence short: none of
// it is typed.
TEST_F(Scripted, AnAnswerIsReadWholeHoweverItsBytesAreSpread) {
  script = {{{"\x1b[7;1"}, {"8R\x1b[7;60R\x1b[0nx", EscapeWaitMs + 100}}, 0, 0, false, 0};
  NoteQuestion(0);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('x')));
  EXPECT_EQ(QuestionsDue(), 0U);
}

// Once the answers due are in, a key's sequence is cut short after the wait
// of a key's sequence again, not after an answer's bound.
TEST_F(Scripted, AKeysSequenceAfterTheAnswerIsCutAsEver) {
  script = {{{Answer}, {"\x1b[", 10}, {"A", 10 + EscapeWaitMs + 100}}, 0, 0, false, 0};
  NoteQuestion(0);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('A')));
}

// A wait whose time is up when it begins waits for nothing: a deadline
// passed, or a key's sequence whose wait is over, is cut there and then,
// however soon the next byte comes.
TEST_F(Scripted, AWaitWhoseTimeIsUpWaitsForNothing) {
  script = {{{Answer, 1600}}, 0, 0, false, 1500};
  NoteQuestion(0);
  EXPECT_EQ(AwaitCursorAnswer(reader, 1000), CursorAnswer{});
  ForgetQuestions();
  script = {{{"\x1bO"}, {"P", 900}}, 0, 0, false, 0};
  KeyReader fresh{{WaitForScript, ReadScript, ScriptNow}, true, 0, &bytes};
  bytes.length = 0;
  // Its first bytes read by a wait that ends at once, and the clock on past
  // their wait before the next one.
  EXPECT_EQ(NextKey(fresh, 0), std::nullopt);
  script.nowMs = 700;
  EXPECT_EQ(NextLineKey(fresh), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(fresh), std::optional<Arrival>(Byte('P')));
}

// An answer that has not come within its bound will not: the terminal is
// silent, and what comes after is read as the keys it looks like.
TEST_F(Scripted, AnAnswerPastItsBoundIsNoAnswer) {
  script = {{{Answer + "c", AnswerBoundMs + 1}}, 0, 0, false, 0};
  NoteQuestion(0);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_TRUE(TerminalIsSilent());
  EXPECT_EQ(QuestionsDue(), 0U);
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Byte('c')));
}

// A sequence longer than the room for it is cut off where the room ends,
// without waiting for the input to end: what follows comes as keys of its
// own, none lost.
TEST_F(Scripted, ALongSequenceIsCutOffWhereItsRoomEnds) {
  script = {{{"\x1b[" + std::string(300, '1') + "~"}}, 0, 0, false, 0};
  EXPECT_EQ(NextLineKey(reader), std::optional<Arrival>(Ignored));
  EXPECT_FALSE(reader.inputEnded);
  std::size_t ones = 0;
  std::optional<Arrival> key;
  while ((key = NextLineKey(reader)) && *key == Arrival(Byte('1'))) ++ones;
  EXPECT_EQ(ones, 300 + 2 - bytes.bytes.size());
  EXPECT_EQ(key, std::optional<Arrival>(Byte('~')));
}

}  // namespace
