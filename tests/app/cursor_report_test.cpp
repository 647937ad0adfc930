// The program asks the terminal where its cursor is, and how wide it is,
// where the rows of its line cannot be known otherwise, on a terminal run by
// the test itself: the test answers as the terminal would, late, split, or
// not at all. Only the reports right before the status report are the
// answer; the answer is awaited no longer than the terminal's round trip
// says, keys typed meanwhile are kept in order, and no answer is ever left
// for whatever reads the terminal next, however late it comes within its
// bound.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

#include "console/cursor_question.h"
#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "screen_run.h"
#include "shell_job.h"

namespace {

using Clock = std::chrono::steady_clock;

void Resize(const TerminalRun& run, unsigned short columns) {
  const struct winsize size { 24, columns, 0, 0 };
  ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &size), 0);
}

std::size_t Questions(std::string_view output) {
  std::size_t count = 0;
  for (std::size_t at = output.find(CursorQuestion); at != std::string_view::npos;
       at = output.find(CursorQuestion, at + 1)) {
    ++count;
  }
  return count;
}

int UnreadBytes(const TerminalRun& run) {
  int unread = -1;
  ioctl(run.slave, FIONREAD, &unread);
  return unread;
}

// How much later than `bound` after `since` a wait may end on a busy machine.
constexpr auto Slack = 400ms;

testing::AssertionResult WithinTheBound(Clock::time_point since, std::int64_t boundMs) {
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
  if (waited <= std::chrono::milliseconds(boundMs) + Slack) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "waited " << waited.count() << " ms, the bound is " << boundMs << " ms";
}

// The room's path, but for its last four bytes, stands on one row at 100
// columns; narrowed to 60, a terminal that re-wraps holds it on two rows and
// one that cuts on one, and only the cursor's column tells which.
class NarrowedLine : public testing::Test {
 protected:
  const ScratchFile file{ReadFile(ExamplePath("room.txt")), "room.txt"};
  const std::string typedFirst = file.path.substr(0, file.path.size() - 4);
  const std::string shownFirst = std::string(Prompt) + typedFirst;
  TerminalRun run;
  std::size_t beforeTheQuestion = 0;
  Clock::time_point asked{};

  // Up to the question that the narrowing asks.
  void NarrowUntilAsked(const RunSetUp& setUp = {}) {
    run.Start(setUp);
    ASSERT_TRUE(run.WaitFor(Prompt));
    // Every new width is asked about: the prompt alone, at column 51 of 100.
    ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
    ASSERT_TRUE(run.WaitFor(CursorQuestion));
    run.Type(CursorAnswerAt(6, 51, 100));
    ASSERT_TRUE(run.WaitFor(LineDrawnAgain()));
    run.Type(typedFirst);
    ASSERT_TRUE(run.WaitFor(LineDrawnAgain() + typedFirst));
    ASSERT_TRUE(run.WaitingForKeys());
    beforeTheQuestion = run.output.size();
    ASSERT_NO_FATAL_FAILURE(Resize(run, 60));
    ASSERT_TRUE(run.WaitFor(CursorQuestion, beforeTheQuestion));
    asked = Clock::now();
  }

  // Once the wait for the answer is over and the line is on a fresh line.
  void WaitForTheFreshLine(std::string_view typedMeanwhile = "") {
    ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst + std::string(typedMeanwhile), beforeTheQuestion));
    EXPECT_TRUE(WithinTheBound(asked, FirstAnswerWaitMs));
  }

  // The rest of the name, the verdict and the end of the pause.
  void FinishTheName(std::string_view typed = ".txt") {
    run.Type(std::string(typed) + "\r");
    ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause));
    run.Type("\r");
    EXPECT_TRUE(run.ExitsWith(0));
    EXPECT_EQ(UnreadBytes(run), 0) << "left on the terminal";
  }
};

// The answer of a terminal that re-wraps, at 60 columns: the cursor at
// column 18 of the second row.
const std::string ReWrappedAnswer = CursorAnswerAt(7, 18, 60);

struct AnswerCase {
  const char* name;
  std::string typedBeforeTheAnswer{};
  std::string answer;
  std::string redrawn;  // what follows the question; {typed} is what was typed
  std::string typedAfter = ".txt";
};

class Answered : public NarrowedLine, public testing::WithParamInterface<AnswerCase> {};

TEST_P(Answered, DrawsTheLineWhereTheTerminalHoldsIt) {
  const AnswerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(c.typedBeforeTheAnswer + c.answer);
  const std::string redrawn = ReplaceAll(c.redrawn, "{typed}", typedFirst);
  ASSERT_TRUE(run.WaitFor(redrawn, beforeTheQuestion));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(beforeTheQuestion), std::string(CursorQuestion) + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName(c.typedAfter));
}

// 77 columns: re-wrapped at 60 the cursor is at column 18 of the second row,
// cut it stays on the first, at the last column.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Answered,
    testing::Values(AnswerCase{.name = "ReWrapped",
                               .answer = ReWrappedAnswer,
                               .redrawn = LineDrawnAgain(1) + "{typed}"},
                    AnswerCase{.name = "Cut",
                               .answer = CursorAnswerAt(6, 60, 60),
                               .redrawn = LineDrawnAgain() + "{typed}"},
                    AnswerCase{.name = "AsPrivateReports",
                               .answer = "\x1b[?7;18R\x1b[?7;60R\x1b[0n",
                               .redrawn = LineDrawnAgain(1) + "{typed}"},
                    // Neither way puts the cursor there: a fresh line erases nothing.
                    AnswerCase{.name = "AtAColumnNoWayFits",
                               .answer = CursorAnswerAt(7, 30, 60),
                               .redrawn = "\r\n" + std::string(Prompt) + "{typed}"},
                    // Keys typed before the answer are kept, and come after the redraw.
                    AnswerCase{.name = "WithKeysTypedFirst",
                               .typedBeforeTheAnswer = "xy",
                               .answer = ReWrappedAnswer,
                               .redrawn = LineDrawnAgain(1) + "{typed}xy",
                               .typedAfter = "\x7f\x7f.txt"},
                    // xterm's Shift-F3 has the shape of a report at row 1, column 2: not
                    // right before the status report, it is a key, which does nothing.
                    AnswerCase{.name = "AfterAFunctionKeyOfItsShape",
                               .typedBeforeTheAnswer = "\x1b[1;2R",
                               .answer = ReWrappedAnswer,
                               .redrawn = LineDrawnAgain(1) + "{typed}"}),
    RowName());

// A function key of the answer's shape is never the answer, even where the
// answer comes too late and that key is all that came: a name of 41 letters
// takes two rows at 80 columns, and three re-wrapped at 45, where the cursor
// stands at column 2 of the third, as Shift-F3 tells. A terminal that cuts
// still holds two rows: climbing three would erase the row under the banner.
TEST(AKeyOfTheAnswersShape, IsNeverTakenForTheAnswer) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  const std::string name(41, 'o');
  run.Type(name);
  ASSERT_TRUE(run.WaitFor(name));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t before = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 45));
  ASSERT_TRUE(run.WaitFor(CursorQuestion, before));
  run.Type("\x1b[1;2R");
  ASSERT_TRUE(run.WaitFor("\r\n" + std::string(Prompt) + name, before));
  ASSERT_TRUE(run.WaitingForKeys());
  // The cutting terminal's answer, after the wait: dropped.
  run.Type(CursorAnswerAt(7, 12, 45));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(before),
            std::string(CursorQuestion) + "\r\n" + std::string(Prompt) + name);
}

// While an answer is due its bytes are read whole, however long they take,
// within its bound: the first piece waits past the wait to draw, and nothing
// of it is typed into the name.
TEST_F(NarrowedLine, AnAnswerSplitPastTheWaitIsReadWhole) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type("\x1b[7;1");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFreshLine());
  run.Type("8R\x1b[7;60R\x1b[0n");
  ASSERT_TRUE(run.WaitingForKeys());
  ASSERT_NO_FATAL_FAILURE(FinishTheName());
  EXPECT_EQ(run.output.find("8R"), std::string::npos) << Visible(run.output);
}

// A terminal that never answers is waited for no longer than the wait to
// draw, and the keys typed meanwhile are kept. Once its bound has passed it
// is silent, and is not asked again; an answer that comes after all is
// dropped, never typed.
TEST_F(NarrowedLine, ASilentTerminalIsNotAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(".tx");
  ASSERT_NO_FATAL_FAILURE(WaitForTheFreshLine(".tx"));
  ASSERT_TRUE(run.WaitingForKeys());
  ASSERT_TRUE(
      WaitUntil([&] { return Clock::now() - asked > std::chrono::milliseconds(AnswerBoundMs); },
                &run, std::chrono::milliseconds(AnswerBoundMs) + Slack));
  // Two rows at 60 and one at 100 would be asked about.
  const std::size_t widened = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst + ".tx", widened));
  run.Type(ReWrappedAnswer);
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(Questions(run.output.substr(widened)), 0U);
  ASSERT_NO_FATAL_FAILURE(FinishTheName("t"));
}

// A further width change before the answer asks again, once the window has
// held still: the answer to the first question is dropped, and the second
// one's decides.
TEST_F(NarrowedLine, AWidthChangeDuringTheWaitAsksAgain) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 58));
  const std::string twice = std::string(CursorQuestion) + std::string(CursorQuestion);
  ASSERT_TRUE(run.WaitFor(twice, beforeTheQuestion));
  // At 60 columns the first, at 58 the second: re-wrapped both times.
  run.Type(ReWrappedAnswer + CursorAnswerAt(7, 20, 58));
  const std::string redrawn = LineDrawnAgain(1) + typedFirst;
  ASSERT_TRUE(run.WaitFor(redrawn, beforeTheQuestion));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(beforeTheQuestion), twice + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName());
}

// A terminal already at a width the window has not told of yet, as tmux is
// for a quarter of a second after a drag: its answer describes a layout the
// program cannot draw for, so it waits for the window and asks again.
TEST_F(NarrowedLine, AWidthAheadOfTheWindowIsAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(CursorAnswerAt(6, 78, 100));
  const std::string twice = std::string(CursorQuestion) + std::string(CursorQuestion);
  ASSERT_TRUE(run.WaitFor(twice, beforeTheQuestion));
  run.Type(ReWrappedAnswer);
  const std::string redrawn = LineDrawnAgain(1) + typedFirst;
  ASSERT_TRUE(run.WaitFor(redrawn, beforeTheQuestion));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(beforeTheQuestion), twice + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName());
}

// A line drawn again for a new width that ends at the margin there is moved
// on from it anew, though it was moved on at the width before: 30 letters
// fill the row at 80, and two rows at 40, where the prompt takes 50.
TEST(ALineDrawnAgainToTheMargin, IsMovedOnFromItAnew) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  const std::string row(30, 'x');
  run.Type(row);
  ASSERT_TRUE(run.WaitFor(row + " \r"));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t before = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 40));
  ASSERT_TRUE(run.WaitFor(CursorQuestion, before));
  // Re-wrapped onto two full rows, the cursor waits at the second's margin.
  run.Type(CursorAnswerAt(7, 40, 40));
  const std::string redrawn = LineDrawnAgain(1) + row + " \r";
  ASSERT_TRUE(run.WaitFor(redrawn, before));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(before), std::string(CursorQuestion) + redrawn);
}

// An erase that asks, and a window that changes before the answer comes:
// the line is drawn again for the new width, without the character erased,
// rather than erased as it stood at a width gone. Unknown widths (U+0378)
// put the line's end on any of three rows, so the erase asks.
TEST(AnEraseAskedAbout, IsDrawnForAWidthThatCameMeanwhile) {
  TerminalRun run;
  run.Start({.environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  std::string unknown;
  for (int i = 0; i < 70; ++i) unknown += "\xcd\xb8";
  run.Type(unknown + "room.txt");
  ASSERT_TRUE(run.WaitFor("room.txt"));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t before = run.output.size();
  run.Type("\x7f");
  ASSERT_TRUE(run.WaitFor(CursorQuestion, before));
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  const std::string twice = std::string(CursorQuestion) + std::string(CursorQuestion);
  ASSERT_TRUE(run.WaitFor(twice, before));
  // The first answer, for the width gone, is dropped; the second puts the
  // cursor at the end of the first row of 100, where only a terminal that
  // re-wraps can hold it, as no row of 80 reaches that far.
  run.Type(CursorAnswerAt(6, 59, 80) + CursorAnswerAt(6, 100, 100));
  const std::string redrawn = LineDrawnAgain() + unknown + "room.tx";
  ASSERT_TRUE(run.WaitFor(redrawn, before));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(before), twice + redrawn);
}

// A terminal that answered late is slow, not silent: the next wait to draw
// is fitted to its round trip, twice the 1300 ms it took, so that an answer
// after two seconds is still in time, and the line is drawn again in place.
TEST_F(NarrowedLine, ASlowTerminalIsWaitedForAsLongAsItTakes) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  std::this_thread::sleep_until(asked + 1300ms);
  run.Type(ReWrappedAnswer);
  ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst, beforeTheQuestion));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t widened = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  ASSERT_TRUE(run.WaitFor(CursorQuestion, widened));
  const auto askedAgain = Clock::now();
  std::this_thread::sleep_until(askedAgain + 2000ms);
  // At 100 columns the line is on one row again, its cursor at column 78.
  run.Type(CursorAnswerAt(7, 78, 100));
  const std::string redrawn = LineDrawnAgain() + typedFirst;
  ASSERT_TRUE(run.WaitFor(redrawn, widened));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(widened), std::string(CursorQuestion) + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName());
}

// A signal that only interrupts, a resize here, while the way out waits for
// an answer still due, does not end that wait.
TEST_F(NarrowedLine, AResizeOnTheWayOutDoesNotEndItsWait) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, beforeTheQuestion));
  run.Type("\r");
  ASSERT_TRUE(WaitUntil([&] { return SleepsInAPollWithoutAMask(run.pid); }, &run));
  ASSERT_NO_FATAL_FAILURE(Resize(run, 70));
  run.Type(ReWrappedAnswer);
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(UnreadBytes(run), 0) << "the answer was left on the terminal";
}

// The way out of the program while an answer is still due.
enum class WayOut : std::uint8_t { Exit, Terminate };

struct LateAnswerCase {
  const char* name;
  std::int64_t answerAfterMs;  // since the question
  WayOut wayOut;
};

class LateAnswer : public NarrowedLine, public testing::WithParamInterface<LateAnswerCase> {};

// An answer that comes after the wait to draw, however late within its
// bound, is read on the way out, never left for the shell, and the way out
// waits no longer than that bound since the question.
TEST_P(LateAnswer, IsReadOnTheWayOut) {
  const LateAnswerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  std::thread terminal([&] {
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(c.answerAfterMs));
    run.Type(ReWrappedAnswer);
  });
  if (c.wayOut == WayOut::Exit) {
    run.Type(".txt\r");
    EXPECT_TRUE(run.WaitFor(Verdict("kelet") + Pause, beforeTheQuestion));
    run.Type("\r");
  } else {
    kill(run.pid, SIGTERM);
  }
  terminal.join();
  if (c.wayOut == WayOut::Exit) {
    EXPECT_TRUE(run.ExitsWith(0));
  } else {
    EXPECT_TRUE(run.DiesOf(SIGTERM));
  }
  EXPECT_TRUE(WithinTheBound(asked, AnswerBoundMs));
  EXPECT_EQ(UnreadBytes(run), 0) << "the answer was left on the terminal";
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LateAnswer,
    testing::Values(LateAnswerCase{"AtAHundredMsThenAnExit", 100, WayOut::Exit},
                    LateAnswerCase{"AtASecondAndAFifthThenAnExit", 1200, WayOut::Exit},
                    LateAnswerCase{"AtTwoSecondsAndAHalfThenAnExit", 2500, WayOut::Exit},
                    LateAnswerCase{"AtAHundredMsAfterASigterm", 100, WayOut::Terminate},
                    LateAnswerCase{"AtASecondAndAFifthAfterASigterm", 1200, WayOut::Terminate},
                    LateAnswerCase{"AtTwoSecondsAndAHalfAfterASigterm", 2500, WayOut::Terminate}),
    RowName());

// Only a whole answer ends what the way out reads: a capital R typed
// meanwhile is no end of one, and the answer after it is read too.
TEST_F(NarrowedLine, ACapitalRTypedOnTheWayOutEndsNoAnswer) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, beforeTheQuestion));
  run.Type("\rR");
  ASSERT_TRUE(WaitUntil([&] { return UnreadBytes(run) == 0; }, &run));
  run.Type(ReWrappedAnswer);
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(UnreadBytes(run), 0) << "the answer was left on the terminal";
}

// The way out reads no further than the answers due: what is typed after the
// last of them stays for the shell.
TEST_F(NarrowedLine, TheWayOutReadsNoFurtherThanTheAnswer) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, beforeTheQuestion));
  run.Type("\r" + ReWrappedAnswer + "ls\n");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(UnreadBytes(run), 3) << "not exactly `ls` was left for the shell";
}

// Once a terminal has not answered within the bound, the way out waits for
// nothing: the keys typed for the shell right after the pause's Enter stay
// for it.
TEST_F(NarrowedLine, ASilentTerminalLeavesTheKeysForTheShell) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, beforeTheQuestion));
  ASSERT_TRUE(
      WaitUntil([&] { return Clock::now() - asked > std::chrono::milliseconds(AnswerBoundMs); },
                &run, std::chrono::milliseconds(AnswerBoundMs) + Slack));
  const auto pressed = Clock::now();
  run.Type("\rls\n");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_TRUE(WithinTheBound(pressed, 0));
  EXPECT_EQ(UnreadBytes(run), 3) << "not exactly `ls` was left for the shell";
}

struct NeverAskedCase {
  const char* name;
  RunSetUp setUp;
};

class NeverAsked : public testing::TestWithParam<NeverAskedCase> {};

// Where the answer would not come back among the keys the program reads, or
// the terminal takes no sequences, it is never asked: the line that a
// narrowing wraps goes on a fresh line instead.
TEST_P(NeverAsked, WhereTheAnswerWouldReachAnotherReader) {
  TerminalRun run;
  run.Start(GetParam().setUp);
  ASSERT_TRUE(run.WaitFor(PromptStart));
  ASSERT_TRUE(run.WaitingForKeys());
  const auto resized = Clock::now();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 30));
  ASSERT_TRUE(run.WaitingForKeys());
  // No wait for an answer that cannot come: once the width has held still.
  EXPECT_TRUE(WithinTheBound(resized, 0));
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor("kelet"));
  EXPECT_EQ(Questions(run.output), 0U) << Visible(run.output);
}

INSTANTIATE_TEST_SUITE_P(Terminals, NeverAsked,
                         testing::Values(NeverAskedCase{"KeysThroughCat", {.keysThroughCat = true}},
                                         NeverAskedCase{"NoSequences",
                                                        {.environment = {{"TERM", "dumb"}}}}),
                         RowName());

// With its output in a pipe the program writes plain lines: nothing is ever
// drawn again, so nothing is asked, whatever the keys' terminal does.
TEST(OutputToAPipe, IsNeverDrawnAgain) {
  TerminalRun run;
  run.Start({.outputToPipe = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  ASSERT_TRUE(run.WaitingForKeys());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 30));
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(PlainPause));
  EXPECT_EQ(run.output, PlainBanner() + Kelet);
}

// A continue that no stop came before, as by `kill -CONT`, changes nothing on
// the screen: nothing is written.
TEST(AContinueWithoutAStop, WritesNothing) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type("room.tx");
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + "room.tx"));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::string before = run.output;
  kill(run.pid, SIGCONT);
  ASSERT_TRUE(WaitUntil([&] { return !SignalPending(run.pid, SIGCONT); }, &run));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.size(), before.size()) << Visible(run.output.substr(before.size()));
}

// A stop while the answer is due waits for it too, however late within its
// bound, and keeps it for the program, so the shell never reads it as typed.
struct StopCase {
  const char* name;
  std::int64_t answerAfterMs;
};

class StoppedWhileAsking : public ShellJob, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedWhileAsking, KeepsTheAnswerFromTheShell) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  const std::string typedFirst = file.path.substr(0, file.path.size() - 4);
  run.Type(typedFirst);
  ASSERT_TRUE(run.WaitFor(typedFirst));
  ASSERT_TRUE(WaitingForKeys(program));
  const std::size_t before = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 60));
  ASSERT_TRUE(run.WaitFor(CursorQuestion, before));
  const auto asked = Clock::now();
  kill(program, SIGTSTP);
  std::this_thread::sleep_until(asked + std::chrono::milliseconds(GetParam().answerAfterMs));
  run.Type(ReWrappedAnswer);
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before));
  EXPECT_TRUE(WithinTheBound(asked, AnswerBoundMs));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.find("18R", before), std::string::npos) << "the shell read the answer";
  ASSERT_NO_FATAL_FAILURE(Continue());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, before));
  const std::size_t paused = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(paused);
}

// A terminal that never answers by the end of its bound, during a stop, is
// silent: continued, the program does not ask it again.
class StoppedWhileSilent : public ShellJob {};

TEST_F(StoppedWhileSilent, IsNotAskedAgainOnceContinued) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  ASSERT_TRUE(WaitingForKeys(program));
  run.Type(std::string(27, 'x'));
  ASSERT_TRUE(run.WaitFor(std::string(27, 'x')));
  ASSERT_TRUE(WaitingForKeys(program));
  const std::size_t before = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 60));
  ASSERT_TRUE(run.WaitFor(CursorQuestion, before));
  kill(program, SIGTSTP);
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before));
  ASSERT_NO_FATAL_FAILURE(Continue());
  // Read all the program writes while it comes back to its wait for keys.
  const auto waitsForKeys = [&] { return static_cast<bool>(WaitingForKeys(program, 0ms)); };
  ASSERT_TRUE(WaitUntil(waitsForKeys, &run));
  const std::size_t continued = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  ASSERT_TRUE(WaitUntil(waitsForKeys, &run));
  EXPECT_EQ(Questions(run.output.substr(continued)), 0U) << Visible(run.output.substr(continued));
}

INSTANTIATE_TEST_SUITE_P(Links, StoppedWhileAsking,
                         testing::Values(StopCase{"AtAHundredMs", 100},
                                         StopCase{"AtASecondAndAFifth", 1200},
                                         StopCase{"AtTwoSecondsAndAHalf", 2500}),
                         RowName());

}  // namespace

namespace {

// The program behind a link that holds every key, window change and byte of
// output back for `link`, as ssh from far away does, in tmux: a name that
// opens nothing, a resize, whose question is answered a round trip later,
// and then the way out. Nothing is left for whatever reads the terminal
// next, and the way out waits for the answer no longer than its bound.
enum class FarWayOut : std::uint8_t { Exit, StopAndContinue, Terminate };

struct FarCase {
  const char* name;
  FarWayOut wayOut;
};

class FarTerminal : public testing::TestWithParam<std::tuple<FarCase, int>> {
 protected:
  // Up to the question of the resize, with a name typed that opens nothing
  // and takes 77 columns, two rows at 60 re-wrapped and one cut, and with
  // `typedAfter` typed straight after the resize, on its heels down the link.
  static void AskFromAfar(const ScreenRun& screen, std::string_view typedAfter = "") {
    ASSERT_TRUE(screen.WaitForRow(PromptStart));
    const std::string name(27, 'x');
    screen.Type(name);
    ASSERT_TRUE(screen.WaitForText("neve: " + name));
    screen.Resize(60);
    screen.Type(typedAfter);
    // The question is the first output after the resize reached the
    // program: from then on its answer is due.
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<RelayEvent> events = screen.RelayEvents();
      const auto resized = std::find_if(events.begin(), events.end(), [](const RelayEvent& event) {
        return event.kind == RelayEvent::Kind::Resize && event.columns == 60;
      });
      return resized != events.end() &&
             std::any_of(resized, events.end(), [](const RelayEvent& event) {
               return event.kind == RelayEvent::Kind::Output;
             });
    }));
  }

  static void Report(const char* what, Clock::time_point since, std::chrono::milliseconds link) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    std::cout << "[ measure  ] " << what << " " << took.count() << " ms over " << link.count()
              << " ms one way\n";
  }
};

TEST_P(FarTerminal, LeavesNothingForTheShell) {
  const auto& [c, milliseconds] = GetParam();
  const std::chrono::milliseconds link(milliseconds);
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  if (c.wayOut == FarWayOut::StopAndContinue) {
    const ScreenRun screen(ShellFrom(file.dir), {.relay = link});
    ASSERT_TRUE(screen.WaitForRow(ShellPromptRow));
    screen.Type("'" + ProgramPath() + "'\r");
    ASSERT_NO_FATAL_FAILURE(AskFromAfar(screen));
    const auto stopped = Clock::now();
    kill(screen.ProgramId(), SIGTSTP);
    // The program cleared the screen, the shell's first prompt with it.
    ASSERT_TRUE(screen.WaitForRow(ShellPromptRow));
    Report("the stop waited and the shell came back after", stopped, link);
    screen.Type("fg\r");
    ASSERT_TRUE(screen.WaitForRow(PromptStart, 2));
    screen.Type("\r");
    ASSERT_TRUE(screen.WaitForText("->"));
    screen.Type("\r");
    // No line break after the pause: the shell's prompt follows the arrow.
    ASSERT_TRUE(screen.WaitForText("->" + std::string(ShellPromptRow)));
    const std::vector<std::string> rows = screen.Rows();
    // What an answer leaves where the shell reads it: its digits, then R.
    const std::regex answer("[0-9];?[0-9]*R");
    for (const std::string& row : rows) {
      EXPECT_FALSE(std::regex_search(row, answer)) << "the shell read an answer: " << row;
    }
    return;
  }
  // What is left is read until an answer could no longer come.
  const ScreenRun screen(
      ProgramThenWhatIsLeft(file.dir, "C", std::chrono::milliseconds(AnswerBoundMs) + 2 * link),
      {.relay = link});
  // The name's Enter and the pause's with the resize: the run ends while
  // the answer is still on its way.
  ASSERT_NO_FATAL_FAILURE(AskFromAfar(screen, c.wayOut == FarWayOut::Exit ? "\r\r" : ""));
  const auto out = Clock::now();
  if (c.wayOut == FarWayOut::Terminate) kill(screen.ProgramId(), SIGTERM);
  ASSERT_TRUE(screen.WaitForText("left:"));
  Report("the way out and the link back took", out, link);
  EXPECT_TRUE(WithinTheBound(out, AnswerBoundMs + 4 * std::int64_t{milliseconds}));
  ASSERT_TRUE(screen.WaitForText(":end"));
  EXPECT_EQ(RowsStartingWith(screen.Rows(), LeftNothing), 1U)
      << "left on the terminal: " << testing::PrintToString(screen.Rows());
}

INSTANTIATE_TEST_SUITE_P(
    Links, FarTerminal,
    testing::Combine(testing::Values(FarCase{"AnExit", FarWayOut::Exit},
                                     FarCase{"AStopAndFg", FarWayOut::StopAndContinue},
                                     FarCase{"ASigterm", FarWayOut::Terminate}),
                     testing::Values(0, 100, 250, 500, 1000)),
    [](const testing::TestParamInfo<std::tuple<FarCase, int>>& info) {
      return std::string(std::get<0>(info.param).name) + "Over" +
             std::to_string(std::get<1>(info.param)) + "Ms";
    });

}  // namespace
