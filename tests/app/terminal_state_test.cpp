// The terminal stays the user's: every signal that ends the program puts the
// user's mode back first, a stopped program leaves the user's mode while it
// is stopped and takes single-key mode back when continued, and the
// interrupt key works wherever no key is being read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue.h"
#include "program_run.h"

namespace {

// Runs the program on the example up to its pause.
void StartInThePause(TerminalRun& run) {
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
}

std::string SignalName(int signalNumber) {
  if (signalNumber >= SIGRTMIN) return "RT" + std::to_string(signalNumber - SIGRTMIN);
  const char* name = sigabbrev_np(signalNumber);
  return name == nullptr ? std::to_string(signalNumber) : name;
}

// Every signal whose default action ends the process, the real-time ones by
// their two ends.
std::vector<int> DeadlySignals() {
  return {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
          SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
          SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN,  SIGRTMAX};
}

class DeadlySignal : public testing::TestWithParam<int> {};

// The user's mode comes back, and the parent sees the signal as the cause.
TEST_P(DeadlySignal, InThePauseRestoresTheModeAndDiesOfIt) {
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(StartInThePause(run));
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, GetParam());
  EXPECT_TRUE(KilledBy(run.WaitExit(), GetParam()));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, DeadlySignal, testing::ValuesIn(DeadlySignals()),
                         [](const testing::TestParamInfo<int>& info) {
                           return SignalName(info.param);
                         });

struct PromptSignalCase {
  const char* name;
  int signalNumber;
};

void PrintTo(const PromptSignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalAtThePrompt : public testing::TestWithParam<PromptSignalCase> {};

TEST_P(SignalAtThePrompt, RestoresTheModeAndDiesOfIt) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type("half a name");
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, GetParam().signalNumber);
  EXPECT_TRUE(KilledBy(run.WaitExit(), GetParam().signalNumber));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtThePrompt,
                         testing::Values(PromptSignalCase{"Term", SIGTERM},
                                         PromptSignalCase{"HangUp", SIGHUP},
                                         PromptSignalCase{"Segv", SIGSEGV},
                                         PromptSignalCase{"CpuLimit", SIGXCPU}),
                         [](const testing::TestParamInfo<PromptSignalCase>& info) {
                           return std::string(info.param.name);
                         });

// dash puts back no mode of its own when a job stops, so what the terminal
// holds while the program is stopped is what the program left.
class UnderAShell : public testing::Test {
 protected:
  void SetUp() override {
    run.StartShell();
    ASSERT_TRUE(run.WaitFor(ShellPrompt)) << testing::PrintToString(run.output);
    shellMode = run.ModeNow();
    run.Type(std::string(KAMRA_BINARY) + "\n");
    ASSERT_TRUE(run.WaitFor(Prompt)) << testing::PrintToString(run.output);
    program = run.ShellChild();
    ASSERT_GT(program, 0);
  }

  // Stops the program from outside, checks the shell has the user's mode,
  // and brings the program back with `fg`.
  void StopAndContinue(int stopSignal) {
    const std::size_t before = run.output.size();
    ASSERT_TRUE(run.WaitingForKeys());
    kill(program, stopSignal);
    ASSERT_TRUE(run.WaitFor(ShellPrompt, before)) << testing::PrintToString(run.output);
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow())) << "stopped in single-key mode";
    run.Type("fg\n");
    ASSERT_TRUE(WaitForSingleKeyMode(run, true)) << "continued without single-key mode";
  }

  void ExpectShellBackInItsMode(std::size_t from) {
    ASSERT_TRUE(run.WaitFor(ShellPrompt, from)) << testing::PrintToString(run.output);
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow()));
  }

  TerminalRun run;
  struct termios shellMode {};
  pid_t program = -1;
};

// Back in the foreground, the pause draws its prompt again on a fresh line.
TEST_F(UnderAShell, AProgramStoppedInThePauseEndsWithEnterOnceContinued) {
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  const std::size_t stopped = run.output.size();
  StopAndContinue(SIGTSTP);
  ASSERT_TRUE(run.WaitFor(Pause, stopped)) << testing::PrintToString(run.output);
  const std::size_t continued = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(continued);
}

// The prompt and the part of the name typed before the stop come back, and
// the name goes on from there.
TEST_F(UnderAShell, APromptStoppedWithHalfANameDrawsItAgainOnceContinued) {
  const std::string path = ExamplePath("room.txt");
  const std::string half = path.substr(0, path.size() - 5);
  run.Type(half);
  ASSERT_TRUE(run.WaitFor(half));
  const std::size_t stopped = run.output.size();
  StopAndContinue(SIGTSTP);
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + half, stopped))
      << testing::PrintToString(run.output);
  run.Type(path.substr(half.size()) + "\r");
  ASSERT_TRUE(run.WaitFor(Pause, stopped));
  EXPECT_NE(run.output.find("\r\n" + std::string(Prompt) + path + "\r\n" + Verdict("kelet") + Pause,
                            stopped),
            std::string::npos)
      << testing::PrintToString(run.output);
  const std::size_t paused = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(paused);
}

// Stopped and continued while it waits for a writer to the named FIFO, the
// program has no line on the screen to draw again: the pause that follows is
// drawn once.
TEST_F(UnderAShell, AContinueWhileTheFileIsOpenedDrawsNothingMore) {
  const ScratchFile dir("");
  const std::string fifo = FifoIn(dir);
  run.Type(fifo + "\r");
  ASSERT_TRUE(run.WaitFor(fifo + "\r\n"));
  StopAndContinue(SIGTSTP);
  const std::size_t continued = run.output.size();
  close(open(fifo.c_str(), O_WRONLY));
  ASSERT_TRUE(run.WaitFor(ErrorLine("i/o error. halt.") + Pause, continued))
      << testing::PrintToString(run.output);
  const std::size_t paused = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(paused);
  EXPECT_EQ(run.output.find(Pause, run.output.find(Pause, continued) + 1), std::string::npos)
      << testing::PrintToString(run.output.substr(continued));
}

struct OtherJobCase {
  const char* name;
  // The mode the other job sets, from the shell's and from the program's own.
  struct termios (*mode)(const struct termios& shell, const struct termios& program);
};

void PrintTo(const OtherJobCase& c, std::ostream* os) {
  *os << c.name;
}

class OtherJobsMode : public UnderAShell, public testing::WithParamInterface<OtherJobCase> {};

// Stopped, then continued in the background: its read stops it again, and by
// then the terminal holds another job's mode, which must stay as it is, even
// where it differs from the program's own in one flag only. Brought back with
// fg, it draws its line again.
TEST_P(OtherJobsMode, StaysWhenTheProgramReadsFromTheBackground) {
  run.Type("roo");
  ASSERT_TRUE(run.WaitFor("roo"));
  ASSERT_TRUE(run.WaitingForKeys());
  const struct termios programMode = run.ModeNow();
  const std::size_t before = run.output.size();
  kill(program, SIGSTOP);
  ASSERT_TRUE(run.WaitFor(ShellPrompt, before)) << testing::PrintToString(run.output);
  const struct termios otherJob = GetParam().mode(shellMode, programMode);
  tcsetattr(run.slave, TCSANOW, &otherJob);
  run.Type("bg\n");
  ASSERT_TRUE(WaitForState(program, 'T')) << "not stopped by its read from the background";
  EXPECT_TRUE(SameMode(otherJob, run.ModeNow())) << "another job's mode was overwritten";
  const std::size_t stopped = run.output.size();
  run.Type("fg\n");
  ASSERT_TRUE(WaitForSingleKeyMode(run, true));
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + "roo", stopped))
      << testing::PrintToString(run.output);
  run.Type("\r");
  ASSERT_TRUE(run.WaitFor(Pause, stopped));
  const std::size_t paused = run.output.size();
  run.Type("\r");
  ExpectShellBackInItsMode(paused);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OtherJobsMode,
    testing::Values(OtherJobCase{"TheShellsWithAnotherKillKey",
                                 [](const struct termios& shell, const struct termios&) {
                                   struct termios mode = shell;
                                   mode.c_lflag &= ~static_cast<tcflag_t>(ECHOK);
                                   mode.c_cc[VKILL] = 0x18;
                                   return mode;
                                 }},
                    OtherJobCase{"TheProgramsWithEcho",
                                 [](const struct termios&, const struct termios& program) {
                                   struct termios mode = program;
                                   mode.c_lflag |= ECHO;
                                   return mode;
                                 }}),
    [](const testing::TestParamInfo<OtherJobCase>& info) { return std::string(info.param.name); });

TEST_F(UnderAShell, ANameTypedAfterAStopIsEchoedOnce) {
  StopAndContinue(SIGTTIN);
  const std::size_t continued = run.output.size();
  const std::string path = ExamplePath("room.txt");
  run.Type(path + "\r");
  ASSERT_TRUE(run.WaitFor(Pause, continued));
  EXPECT_EQ(run.output.substr(run.output.find(path, continued)),
            path + "\r\n" + Verdict("kelet") + Pause);
  run.Type("\r");
  ExpectShellBackInItsMode(continued);
}

TEST(InterruptKey, EndsARunWhoseInputIsEndless) {
  TerminalRun run;
  run.Start({.endlessInput = true});
  // The name is "y", which does not open, and the pause then reads `yes` for ever.
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
  run.Type("\x03");
  EXPECT_TRUE(KilledBy(run.WaitExit(), SIGINT));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

TEST(InterruptKey, EndsAWaitForAFifoWithoutWriter) {
  const ScratchFile dir("");
  const std::string fifo = FifoIn(dir);
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(fifo + "\r");
  // The line break after the name shows before the open that blocks.
  ASSERT_TRUE(run.WaitFor(fifo + "\r\n")) << testing::PrintToString(run.output);
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type("\x03");
  EXPECT_TRUE(KilledBy(run.WaitExit(), SIGINT));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

TEST(InterruptKey, IsAnOrdinaryByteInThePause) {
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(StartInThePause(run));
  run.Type("\x03\x1c\x1a");
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_FALSE(run.WaitExit(0ms)) << "a signal key ended the pause";
  run.Type("\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
}

// A SIGCONT that comes the moment the user's mode is back must not bring
// single-key mode back with it: not after the last restore, and not before a
// deadly signal numbered above SIGCONT ends the process, since Linux would
// deliver the pending SIGCONT first.
TEST(ContinueRightAfterTheRestore, LeavesTheUserModeAtTheEnd) {
  TerminalRun run;
  run.Start({.continueOnRestore = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
  run.Type("\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "ended in single-key mode";
}

class ContinueRightAfterTheRestoreOfADeadlySignal : public testing::TestWithParam<int> {};

TEST_P(ContinueRightAfterTheRestoreOfADeadlySignal, LeavesTheUserMode) {
  TerminalRun run;
  run.Start({.continueOnRestore = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, GetParam());
  EXPECT_TRUE(KilledBy(run.WaitExit(), GetParam()));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "died in single-key mode";
}

INSTANTIATE_TEST_SUITE_P(Signals, ContinueRightAfterTheRestoreOfADeadlySignal,
                         testing::Values(SIGTERM, SIGXCPU, SIGPWR, SIGRTMIN),
                         [](const testing::TestParamInfo<int>& info) {
                           return SignalName(info.param);
                         });

void StripAndCheckParity(struct termios& mode) {
  mode.c_iflag |= ISTRIP | INPCK;
}

// A 7E1 serial line's framing stays as it was, which a pseudo-terminal shows
// of it: its driver forces eight bits without parity, but keeps the
// stripping and the input parity checks.
TEST(SingleKeyMode, KeepsTheLinesFraming) {
  TerminalRun run;
  run.Start({.changeMode = StripAndCheckParity});
  ASSERT_TRUE(run.WaitFor(Prompt));
  ASSERT_TRUE(WaitForSingleKeyMode(run, true));
  const struct termios during = run.ModeNow();
  EXPECT_EQ(during.c_iflag & (ISTRIP | INPCK), ISTRIP | INPCK) << "stripping or parity check off";
  EXPECT_EQ(during.c_cflag, run.modeBefore.c_cflag);
  run.Type(ExamplePath("room.txt") + "\r\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

// Whether the program sleeps in a write(2).
bool SleepsInAWrite(pid_t pid) {
  for (int tries = 0; tries < 2000; ++tries) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (syscall >> number && number == SYS_write && ProcessState(pid) == 'S') return true;
    usleep(5000);
  }
  return false;
}

// The output is refused, and the line that says so goes to a terminal held
// by XOFF: that write blocks, and the signals that end a program must still
// end it there.
TEST(RefusedOutput, TheErrorLineToAHeldTerminalCanBeInterrupted) {
  TerminalRun run;
  run.Start({.outputFile = "/dev/full", .startOnGo = true});
  ASSERT_EQ(tcflow(run.slave, TCOOFF), 0);
  run.Go();
  ASSERT_TRUE(SleepsInAWrite(run.pid)) << "the error line was not held";
  kill(run.pid, SIGTERM);
  const std::optional<int> status = run.WaitExit(2s);
  tcflow(run.slave, TCOON);
  EXPECT_TRUE(KilledBy(status, SIGTERM)) << "SIGTERM did not end it";
}

// The sanitizers' leak check runs at the exit, after the last restore; a
// hang-up or a stream of continues must not leave the process there, spinning
// with the signals that would end it held back. Without the sanitizers this
// checks the plain exit.
class ExitWithLeakCheck : public testing::Test {
 protected:
  void SetUp() override {
    run.Start({.environment = {{"ASAN_OPTIONS", "detect_leaks=1"}}});
    ASSERT_TRUE(run.WaitFor(Prompt));
  }
  TerminalRun run;
};

TEST_F(ExitWithLeakCheck, EndsUnderAStreamOfContinues) {
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
  std::atomic<bool> done = false;
  std::thread stream([&] {
    while (!done) kill(run.pid, SIGCONT);
  });
  run.Type("\r");
  std::optional<int> status = run.WaitExit(5s);
  if (!status) {
    kill(run.pid, SIGTERM);
    status = run.WaitExit(1s);
  }
  done = true;
  stream.join();
  ASSERT_TRUE(status) << "neither the exit nor SIGTERM ended it";
  EXPECT_TRUE(ExitedWith(status, 0) || KilledBy(status, SIGTERM));
}

TEST_F(ExitWithLeakCheck, EndsWhenTheTerminalHangsUp) {
  ASSERT_TRUE(run.WaitingForKeys());
  run.HangUp();
  const std::optional<int> status = run.WaitExit(5s);
  ASSERT_TRUE(status) << "still running after the hang-up";
  EXPECT_TRUE(KilledBy(status, SIGHUP) || ExitedWith(status, 0));
}

}  // namespace
