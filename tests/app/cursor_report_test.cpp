// The program asks the terminal where its cursor is, where the rows of its
// line cannot be known otherwise, on a terminal run by the test itself: the
// test answers as the terminal would, late, or not at all. The answer is
// waited for a bounded time, keys typed meanwhile are kept in order, and no
// answer is ever left for whatever reads the terminal next.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "console/cursor_question.h"
#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "shell_job.h"

namespace {

constexpr std::string_view Question = "\x1b[6n";

void Resize(const TerminalRun& run, unsigned short columns) {
  const struct winsize size { 24, columns, 0, 0 };
  ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &size), 0);
}

std::size_t Questions(std::string_view output) {
  std::size_t count = 0;
  for (std::size_t at = output.find(Question); at != std::string_view::npos;
       at = output.find(Question, at + 1)) {
    ++count;
  }
  return count;
}

int UnreadBytes(const TerminalRun& run) {
  int unread = -1;
  ioctl(run.slave, FIONREAD, &unread);
  return unread;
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

  // Up to the question that the narrowing asks.
  void NarrowUntilAsked(const RunSetUp& setUp = {}) {
    run.Start(setUp);
    ASSERT_TRUE(run.WaitFor(Prompt));
    ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
    run.Type(typedFirst);
    ASSERT_TRUE(run.WaitFor(shownFirst));
    ASSERT_TRUE(run.WaitingForKeys());
    beforeTheQuestion = run.output.size();
    ASSERT_NO_FATAL_FAILURE(Resize(run, 60));
    ASSERT_TRUE(run.WaitFor(Question, beforeTheQuestion));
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
  EXPECT_EQ(run.output.substr(beforeTheQuestion), std::string(Question) + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName(c.typedAfter));
}

// 77 columns: re-wrapped at 60 the cursor is at column 18 of the second row,
// cut it stays on the first, at the last column.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Answered,
    testing::Values(
        AnswerCase{
            .name = "ReWrapped", .answer = "\x1b[7;18R", .redrawn = LineDrawnAgain(1) + "{typed}"},
        AnswerCase{.name = "Cut", .answer = "\x1b[6;60R", .redrawn = LineDrawnAgain() + "{typed}"},
        AnswerCase{.name = "AsAPrivateReport",
                   .answer = "\x1b[?7;18R",
                   .redrawn = LineDrawnAgain(1) + "{typed}"},
        // Neither way puts the cursor there: a fresh line erases nothing.
        AnswerCase{.name = "AtAColumnNoWayFits",
                   .answer = "\x1b[7;30R",
                   .redrawn = "\r\n" + std::string(Prompt) + "{typed}"},
        // Keys typed before the answer are kept, and come after the redraw.
        AnswerCase{.name = "WithKeysTypedFirst",
                   .typedBeforeTheAnswer = "xy",
                   .answer = "\x1b[7;18R",
                   .redrawn = LineDrawnAgain(1) + "{typed}xy",
                   .typedAfter = "\x7f\x7f.txt"},
        // xterm's Shift-F3 has the shape of an answer at row 1, column 2: the
        // answer that follows is the one taken.
        AnswerCase{.name = "AfterAFunctionKeyOfItsShape",
                   .typedBeforeTheAnswer = "\x1b[1;2R",
                   .answer = "\x1b[7;18R",
                   .redrawn = LineDrawnAgain(1) + "{typed}"}),
    RowName());

// A terminal that never answers is waited for no longer than the bound, the
// keys typed meanwhile are kept, and it is not asked again. An answer that
// comes after all is dropped, never typed.
TEST_F(NarrowedLine, ASilentTerminalIsWaitedForOnceAndNoLonger) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  const auto asked = std::chrono::steady_clock::now();
  run.Type(".tx");
  ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst + ".tx", beforeTheQuestion));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(waited, std::chrono::milliseconds(FirstAnswerWaitMs) + 400ms);
  ASSERT_TRUE(run.WaitingForKeys());
  // Two rows at 60 and one at 100 would be asked about.
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst + ".tx", run.output.size() - 1));
  run.Type("\x1b[7;18R");
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(Questions(run.output), 1U);
  ASSERT_NO_FATAL_FAILURE(FinishTheName("t"));
}

// A further width change before the answer asks again: the answer to the
// first question is dropped, and the second one's decides.
TEST_F(NarrowedLine, AWidthChangeDuringTheWaitAsksAgain) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 58));
  ASSERT_TRUE(run.WaitFor(std::string(Question) + std::string(Question), beforeTheQuestion));
  // At 60 columns the first, at 58 the second: re-wrapped both times.
  run.Type("\x1b[7;18R\x1b[7;20R");
  const std::string redrawn = LineDrawnAgain(1) + typedFirst;
  ASSERT_TRUE(run.WaitFor(redrawn, beforeTheQuestion));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(beforeTheQuestion),
            std::string(Question) + std::string(Question) + redrawn);
  ASSERT_NO_FATAL_FAILURE(FinishTheName());
}

// The answer to a question that timed out comes only as the program ends: it
// is read on the way out, not left for the shell.
TEST_F(NarrowedLine, AnAnswerStillDueIsReadOnTheWayOut) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  ASSERT_TRUE(run.WaitFor("\r\n" + shownFirst, beforeTheQuestion));
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause));
  run.Type("\r\x1b[7;18R");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(UnreadBytes(run), 0) << "the answer was left on the terminal";
}

// A signal that ends the program while it waits for the answer: the answer
// is read before the terminal is given back, and the program dies of it.
TEST_F(NarrowedLine, ADeadlySignalReadsTheAnswerFirst) {
  ASSERT_NO_FATAL_FAILURE(NarrowUntilAsked());
  kill(run.pid, SIGTERM);
  // The handler's own wait for the answer.
  ASSERT_TRUE(WaitUntil([&] { return SleepsInAPollWithoutAMask(run.pid); }));
  run.Type("\x1b[7;18R");
  EXPECT_TRUE(run.DiesOf(SIGTERM));
  EXPECT_EQ(UnreadBytes(run), 0) << "the answer was left on the terminal";
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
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
  ASSERT_TRUE(run.WaitFor(Prompt.substr(0, 20)));
  ASSERT_TRUE(run.WaitingForKeys());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 30));
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor("kelet"));
  EXPECT_EQ(Questions(run.output), 0U) << Visible(run.output);
}

INSTANTIATE_TEST_SUITE_P(Terminals, NeverAsked,
                         testing::Values(NeverAskedCase{"KeysThroughCat", {.keysThroughCat = true}},
                                         NeverAskedCase{"NoSequences",
                                                        {.environment = {{"TERM", "dumb"}}}},
                                         NeverAskedCase{"OutputToAPipe", {.outputToPipe = true}}),
                         RowName());

// A stop while the answer is due waits for it too, and keeps it for the
// program, so the shell never reads it as typed.
class StoppedWhileAsking : public ShellJob {};

TEST_F(StoppedWhileAsking, KeepsTheAnswerFromTheShell) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Resize(run, 100));
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  const std::string typedFirst = file.path.substr(0, file.path.size() - 4);
  run.Type(typedFirst);
  ASSERT_TRUE(run.WaitFor(typedFirst));
  ASSERT_TRUE(WaitingForKeys(program));
  const std::size_t before = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Resize(run, 60));
  ASSERT_TRUE(run.WaitFor(Question, before));
  kill(program, SIGTSTP);
  ASSERT_TRUE(WaitUntil([&] { return SleepsInAPollWithoutAMask(program); }));
  run.Type("\x1b[7;18R");
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.find("7;18R", before), std::string::npos) << "the shell read the answer";
  ASSERT_NO_FATAL_FAILURE(Continue());
  run.Type(".txt\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause, before));
  const std::size_t paused = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(paused);
}

}  // namespace
