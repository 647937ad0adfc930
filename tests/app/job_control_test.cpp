// Job control under a shell: while the program is stopped the terminal is in
// the shell's mode, however often it is stopped, and once continued in the
// foreground the program is back in single-key mode and goes on working,
// even when it was started with SIGCONT ignored.
#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>

#include "dialogue.h"
#include "program_run.h"

namespace {

// The system calls in which the program sleeps while it waits for a key.
const std::set<long> KeyWaits = {0 /* read */, 7 /* poll */, 23 /* select */, 270 /* pselect6 */,
                                 271 /* ppoll */};

// The program itself, not only the shell, sleeps in a wait for keys: any
// signal handler it ran has returned.
bool ProgramWaitsForKeys(TerminalRun& run, pid_t program) {
  for (int tries = 0; tries < 2000; ++tries) {
    std::ifstream syscall("/proc/" + std::to_string(program) + "/syscall");
    long number = -1;
    if (syscall >> number && KeyWaits.contains(number) && run.WaitingForKeys(0ms)) return true;
    run.WaitFor("\x01never", 0, 5ms);
  }
  return false;
}

// dash puts back no mode of its own when a job stops, so what the terminal
// holds while the program is stopped is what the program left.
class ShellJob : public testing::Test {
 protected:
  void StartProgram(const std::string& command) {
    run.StartShell();
    ASSERT_TRUE(run.WaitFor(ShellPrompt)) << testing::PrintToString(run.output);
    shellMode = run.ModeNow();
    run.Type(command + "\n");
    ASSERT_TRUE(run.WaitFor(Prompt)) << testing::PrintToString(run.output);
    program = run.ShellChild();
    ASSERT_GT(program, 0);
  }

  void Stop(int stopSignal) {
    const std::size_t before = run.output.size();
    ASSERT_TRUE(ProgramWaitsForKeys(run, program));
    kill(program, stopSignal);
    ASSERT_TRUE(run.WaitFor(ShellPrompt, before)) << testing::PrintToString(run.output);
  }

  void Continue() {
    run.Type("fg\n");
    ASSERT_TRUE(WaitForSingleKeyMode(run, true)) << "continued without single-key mode";
  }

  // The program still answers: the name typed now gives the verdict, and
  // Enter gives the terminal back to the shell in its mode.
  void ExpectAWorkingRun() {
    const std::size_t continued = run.output.size();
    const std::string path = ExamplePath("room.txt");
    run.Type(path + "\r");
    ASSERT_TRUE(run.WaitFor(Pause, continued)) << testing::PrintToString(run.output);
    EXPECT_EQ(run.output.substr(run.output.find(path, continued)),
              path + "\r\n" + Verdict("kelet") + Pause);
    const std::size_t paused = run.output.size();
    run.Type("\r");
    ASSERT_TRUE(run.WaitFor(ShellPrompt, paused)) << testing::PrintToString(run.output);
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow()));
  }

  TerminalRun run;
  struct termios shellMode {};
  pid_t program = -1;
};

// A library preloaded into the program, ahead of the sanitizers' runtime.
std::string Preloading(const char* library) {
  return std::string("env LD_PRELOAD=") + library +
         " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " + KAMRA_BINARY;
}

struct StopCase {
  const char* name;
  int stopSignal;
  std::string command = KAMRA_BINARY;
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StoppedTwice : public ShellJob, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedTwice, LeavesTheShellsModeEachTime) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam().command));
  for (int stop = 1; stop <= 2; ++stop) {
    ASSERT_NO_FATAL_FAILURE(Stop(GetParam().stopSignal));
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow())) << "stop " << stop << " in single-key mode";
    ASSERT_NO_FATAL_FAILURE(Continue());
  }
  ExpectAWorkingRun();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedTwice,
    testing::Values(StopCase{"Tstp", SIGTSTP}, StopCase{"Ttin", SIGTTIN}, StopCase{"Ttou", SIGTTOU},
                    // No other handler runs inside the stop's own, not
                    // even a continue right after its restore.
                    StopCase{"TstpWithAContinueOnItsRestore", SIGTSTP,
                             Preloading(KAMRA_CONTINUE_ON_RESTORE)},
                    // A launcher left them blocked: they stop it all the same.
                    StopCase{"TstpBlockedAtStart", SIGTSTP,
                             "env --block-signal=TSTP,TTIN,TTOU,CONT " KAMRA_BINARY}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct ContinueCase {
  const char* name;
  const char* command;
};

void PrintTo(const ContinueCase& c, std::ostream* os) {
  *os << c.name;
}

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

INSTANTIATE_TEST_SUITE_P(
    Starts, StoppedUncaught,
    testing::Values(ContinueCase{"Plain", KAMRA_BINARY},
                    ContinueCase{"ContinueIgnored", "env --ignore-signal=CONT " KAMRA_BINARY}),
    [](const testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.name); });

struct BackgroundCase {
  const char* name;
  std::string command;
  bool stoppedByItself;  // the program stops itself right before its first key wait
};

void PrintTo(const BackgroundCase& c, std::ostream* os) {
  *os << c.name;
}

class ContinuedInTheBackground : public ShellJob,
                                 public testing::WithParamInterface<BackgroundCase> {};

// A job continued with `bg` reads at once, so the terminal stops it until
// `fg` (the shell shows "Stopped (tty input)") instead of leaving it asleep,
// Running, in the background.
TEST_P(ContinuedInTheBackground, StopsForInputUntilFg) {
  ASSERT_NO_FATAL_FAILURE(StartProgram(GetParam().command));
  if (!GetParam().stoppedByItself) {
    ASSERT_NO_FATAL_FAILURE(Stop(SIGSTOP));
  } else {
    ASSERT_TRUE(WaitForState(program, 'T')) << "the preloaded stop did not come";
  }
  ASSERT_TRUE(run.WaitFor(ShellPrompt, run.output.find(Prompt)))
      << testing::PrintToString(run.output);
  const std::size_t before = run.output.size();
  run.Type("bg\n");
  // The shell sends the continue before its next prompt.
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before)) << testing::PrintToString(run.output);
  ASSERT_TRUE(WaitForState(program, 'T'))
      << "waiting in the background, state " << ProcessState(program);
  ASSERT_NO_FATAL_FAILURE(Continue());
  ExpectAWorkingRun();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ContinuedInTheBackground,
    testing::Values(BackgroundCase{"AtThePrompt", KAMRA_BINARY, false},
                    // The stop and the `bg` land right before the wait looks at the foreground.
                    BackgroundCase{"RightBeforeTheKeyWait", Preloading(KAMRA_STOP_BEFORE_KEY_WAIT),
                                   true},
                    // Held back, SIGTTIN would turn the read into an error that ends the run.
                    BackgroundCase{"WithInputStopsBlockedAtStart",
                                   "env --block-signal=TTIN,CONT " KAMRA_BINARY, false}),
    [](const testing::TestParamInfo<BackgroundCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
