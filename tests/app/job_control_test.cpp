// Job control under a shell: while the program is stopped the terminal is in
// the shell's mode, however often it is stopped, and once continued in the
// foreground the program is back in single-key mode and goes on working,
// even when it was started with SIGCONT ignored.
#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "shell_job.h"
#include "single_key_mode.h"

namespace {

struct StopCase {
  const char* name;
  int stopSignal;
  std::string command = ProgramPath();
  // Typed at the prompt once continued, before the name.
  std::string typedOnceContinued{};
};

class StoppedTwice : public ShellJob, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedTwice, LeavesTheShellsModeEachTime) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam().command));
  for (int stop = 1; stop <= 2; ++stop) {
    ASSERT_NO_FATAL_FAILURE(Stop(GetParam().stopSignal));
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow())) << "stop " << stop << " in single-key mode";
    ASSERT_NO_FATAL_FAILURE(Continue());
  }
  run.Type(GetParam().typedOnceContinued);
  ExpectAWorkingRun();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedTwice,
    testing::Values(StopCase{"Tstp", SIGTSTP}, StopCase{"Ttin", SIGTTIN}, StopCase{"Ttou", SIGTTOU},
                    // No other handler runs inside the stop's own, not
                    // even a continue right after its restore.
                    StopCase{"TstpWithAContinueOnItsRestore", SIGTSTP,
                             CommandPreloading(KAMRA_CONTINUE_ON_RESTORE)},
                    // A launcher left them blocked: they stop it all the same.
                    StopCase{"TstpBlockedAtStart", SIGTSTP,
                             "env --block-signal=TSTP,TTIN,TTOU,CONT " + ProgramPath()},
                    // Back at the prompt, the signal keys are ordinary keys
                    // again: the interrupt key must not end the run.
                    StopCase{"TstpThenTheSignalKeysAtThePrompt", SIGTSTP, ProgramPath(),
                             "\x03\x1c\x1a"}),
    RowName());

struct ContinueCase {
  const char* name;
  std::string command;
};

class StoppedUncaught : public ShellJob, public testing::WithParamInterface<ContinueCase> {};

// SIGSTOP cannot be caught, so the program stops in single-key mode, and the
// shell then puts its own mode back, as bash and zsh do. Only the continue
// signal tells the program to take single-key mode back, and it must hear it
// even when it was started with that signal ignored.
TEST_P(StoppedUncaught, TakesSingleKeyModeBackWhenContinued) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam().command));
  ASSERT_NO_FATAL_FAILURE(Stop(SIGSTOP));
  ASSERT_EQ(tcsetattr(run.slave, TCSANOW, &shellMode), 0);
  ASSERT_NO_FATAL_FAILURE(Continue());
  ExpectAWorkingRun();
}

INSTANTIATE_TEST_SUITE_P(Starts, StoppedUncaught,
                         testing::Values(ContinueCase{"Plain", ProgramPath()},
                                         ContinueCase{"ContinueIgnored",
                                                      "env --ignore-signal=CONT " + ProgramPath()}),
                         RowName());

struct BackgroundCase {
  const char* name;
  std::string command;
  bool stoppedByItself;  // the program stops itself right before its first key wait
  int stopSignal = SIGSTOP;
};

class ContinuedInTheBackground : public ShellJob,
                                 public testing::WithParamInterface<BackgroundCase> {};

// A job continued with `bg` reads at once, so the terminal stops it until
// `fg` (the shell shows "Stopped (tty input)") instead of leaving it asleep,
// Running, in the background.
TEST_P(ContinuedInTheBackground, StopsForInputUntilFg) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam().command));
  if (!GetParam().stoppedByItself) {
    ASSERT_NO_FATAL_FAILURE(Stop(GetParam().stopSignal));
  } else {
    ASSERT_TRUE(WaitForState(program, 'T')) << "the preloaded stop did not come";
  }
  ASSERT_TRUE(run.WaitFor(ShellPrompt, run.output.find(Prompt)));
  const std::size_t before = run.output.size();
  run.Type("bg\n");
  // The shell sends the continue before its next prompt.
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before));
  ASSERT_TRUE(WaitForState(program, 'T'))
      << "waiting in the background, state " << ProcessState(program);
  ASSERT_NO_FATAL_FAILURE(Continue());
  ExpectAWorkingRun();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ContinuedInTheBackground,
    testing::Values(BackgroundCase{"AtThePrompt", ProgramPath(), false},
                    // The stop and the `bg` land right before the wait looks at the foreground.
                    BackgroundCase{"RightBeforeTheKeyWait",
                                   CommandPreloading(KAMRA_STOP_BEFORE_KEY_WAIT), true},
                    // Held back, SIGTTIN would turn the read into an error that ends the run.
                    BackgroundCase{"WithInputStopsBlockedAtStart",
                                   "env --block-signal=TTIN,CONT " + ProgramPath(), false},
                    // Stopped by its own handler, which the continue ends in the background.
                    BackgroundCase{"AfterATstp", ProgramPath(), false, SIGTSTP}),
    RowName());

}  // namespace

namespace {

// A program that leads its own session is in an orphaned process group,
// where the kernel drops a stop: the stop's handler has put the user's mode
// back, and must take single-key mode again at once, or the terminal would
// echo every key the program reads.
TEST(SessionLeader, KeepsSingleKeyModeWhenAStopIsDropped) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  const std::string path = ExamplePath("room.txt");
  const std::string half = path.substr(0, path.size() - 5);
  run.Type(half);
  ASSERT_TRUE(run.WaitFor(half));
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, SIGTSTP);
  ASSERT_TRUE(WaitUntil(
      [&] { return !SignalPending(run.pid, SIGTSTP) && SleepsInAKeyWait(run.pid); }, &run))
      << "the stop was not handled, state " << ProcessState(run.pid);
  EXPECT_TRUE(InSingleKeyMode(run.ModeNow(), run.modeBefore))
      << "the dropped stop left the user's mode";
  run.Type(path.substr(half.size()) + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  EXPECT_EQ(run.output, TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause);
}

}  // namespace
