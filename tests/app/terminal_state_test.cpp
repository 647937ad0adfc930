// The terminal stays the user's: every signal that ends the program puts the
// user's mode back first, a stopped program leaves the user's mode while it
// is stopped and takes single-key mode back when continued, and the
// interrupt key works wherever no key is being read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialogue.h"
#include "hold_after_restore.h"
#include "program_run.h"
#include "row_name.h"
#include "shell_job.h"
#include "single_key_mode.h"

namespace {

// Runs the program as `setUp` says on the example up to its pause.
void StartInThePause(TerminalRun& run, const RunSetUp& setUp = {}) {
  run.Start(setUp);
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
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

// Where a signal comes: at the prompt, with half a name typed, or in the pause.
enum class Place : std::uint8_t { Prompt, Pause };

struct SignalCase {
  std::string name;
  Place place;
  // A SIGCONT comes the moment the user's mode is back: it must not bring
  // single-key mode back before a deadly signal numbered above SIGCONT ends
  // the process, since Linux would deliver the pending SIGCONT first.
  bool continueOnRestore;
  int signalNumber;
};

std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases;
  const auto add = [&](const std::string& where, Place place, bool continueOnRestore,
                       const std::vector<int>& signalNumbers) {
    for (const int signalNumber : signalNumbers) {
      cases.push_back(
          {where + "_" + SignalName(signalNumber), place, continueOnRestore, signalNumber});
    }
  };
  add("InThePause", Place::Pause, false, DeadlySignals());
  add("AtThePrompt", Place::Prompt, false, {SIGTERM, SIGHUP, SIGSEGV, SIGXCPU});
  add("AtThePromptWithAContinueOnRestore", Place::Prompt, true,
      {SIGTERM, SIGXCPU, SIGPWR, SIGRTMIN});
  return cases;
}

class DeadlySignal : public testing::TestWithParam<SignalCase> {};

// The user's mode comes back, and the parent sees the signal as the cause.
TEST_P(DeadlySignal, RestoresTheModeAndDiesOfIt) {
  const SignalCase& c = GetParam();
  const RunSetUp setUp{.preload = c.continueOnRestore ? KAMRA_CONTINUE_ON_RESTORE : nullptr};
  TerminalRun run;
  if (c.place == Place::Pause) {
    ASSERT_NO_FATAL_FAILURE(StartInThePause(run, setUp));
  } else {
    run.Start(setUp);
    ASSERT_TRUE(run.WaitFor(Prompt));
    run.Type("half a name");
  }
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, c.signalNumber);
  EXPECT_TRUE(run.DiesOf(c.signalNumber));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, DeadlySignal, testing::ValuesIn(SignalCases()), RowName());

// The plain program as the shell's foreground job, at its prompt.
class UnderAShell : public ShellJob {
 protected:
  void SetUp() override { StartProgram(); }
};

// Back in the foreground, the pause draws its prompt again on a fresh line.
TEST_F(UnderAShell, AProgramStoppedInThePauseEndsWithEnterOnceContinued) {
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  const std::size_t stopped = run.output.size();
  ASSERT_NO_FATAL_FAILURE(StopAndContinue(SIGTSTP));
  ASSERT_TRUE(run.WaitFor(Pause, stopped));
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
  ASSERT_NO_FATAL_FAILURE(StopAndContinue(SIGTSTP));
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + half, stopped));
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
  ASSERT_NO_FATAL_FAILURE(StopAndContinue(SIGTSTP, SleepsInAnOpen, SignalKeys::On));
  const std::size_t continued = run.output.size();
  close(open(fifo.c_str(), O_WRONLY));
  ASSERT_TRUE(run.WaitFor(ErrorLine("i/o error. halt.") + Pause, continued));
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

class OtherJobsMode : public UnderAShell, public testing::WithParamInterface<OtherJobCase> {};

// Stopped, then continued in the background: its read stops it again, and by
// then the terminal holds another job's mode, which must stay as it is, even
// where it differs from the program's own in one flag only. Brought back with
// fg, it draws its line again, once: the continue in the background took no
// single-key mode back, and so drew nothing.
TEST_P(OtherJobsMode, StaysWhenTheProgramReadsFromTheBackground) {
  run.Type("roo");
  ASSERT_TRUE(run.WaitFor("roo"));
  ASSERT_TRUE(WaitingForKeys(program));
  const struct termios programMode = run.ModeNow();
  ASSERT_NO_FATAL_FAILURE(Stop(SIGSTOP));
  const struct termios otherJob = GetParam().mode(shellMode, programMode);
  tcsetattr(run.slave, TCSANOW, &otherJob);
  const std::size_t continued = run.output.size();
  run.Type("bg\n");
  // The shell sends the continue before its next prompt; until then the
  // program is still stopped by SIGSTOP.
  ASSERT_TRUE(run.WaitFor(ShellPrompt, continued));
  ASSERT_TRUE(WaitForState(program, 'T')) << "not stopped by its read from the background";
  EXPECT_TRUE(SameMode(otherJob, run.ModeNow())) << "another job's mode was overwritten";
  const std::size_t stopped = run.output.size();
  ASSERT_NO_FATAL_FAILURE(Continue());
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + "roo", stopped));
  const std::string afterTheStop = run.output.substr(continued);
  EXPECT_EQ(afterTheStop.find(Prompt), afterTheStop.rfind(Prompt))
      << "the line was drawn more than once: " << testing::PrintToString(afterTheStop);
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
    RowName());

TEST_F(UnderAShell, ANameTypedAfterAStopIsEchoedOnce) {
  ASSERT_NO_FATAL_FAILURE(StopAndContinue(SIGTTIN));
  ExpectAWorkingRun();
}

TEST(InterruptKey, EndsARunWhoseInputIsEndless) {
  TerminalRun run;
  run.Start({.endlessInput = true});
  // The name is "y", which does not open, and the pause then reads `yes` for ever.
  ASSERT_TRUE(run.WaitFor(Pause));
  run.Type("\x03");
  EXPECT_TRUE(run.DiesOf(SIGINT));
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
  ASSERT_TRUE(run.WaitFor(fifo + "\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return run.AllTypedRead() && SleepsInAnOpen(run.pid); }, &run));
  run.Type("\x03");
  EXPECT_TRUE(run.DiesOf(SIGINT));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

TEST(InterruptKey, IsAnOrdinaryByteInThePause) {
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(StartInThePause(run));
  run.Type("\x03\x1c\x1a");
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_FALSE(run.WaitExit(0ms)) << "a signal key ended the pause";
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
}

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
  ASSERT_TRUE(WaitForSingleKeyMode(run, run.modeBefore));
  const struct termios during = run.ModeNow();
  EXPECT_EQ(during.c_iflag & (ISTRIP | INPCK), ISTRIP | INPCK) << "stripping or parity check off";
  EXPECT_EQ(during.c_cflag, run.modeBefore.c_cflag);
  run.Type(ExamplePath("room.txt") + "\r\r");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

// The output is refused, and the line that says so goes to a terminal held
// by XOFF: that write blocks, and the signals that end a program must still
// end it there.
TEST(RefusedOutput, TheErrorLineToAHeldTerminalCanBeInterrupted) {
  TerminalRun run;
  run.Start({.outputFile = "/dev/full", .startOnGo = true});
  ASSERT_EQ(tcflow(run.slave, TCOOFF), 0);
  run.Go();
  ASSERT_TRUE(WaitUntil([&] { return SleepsInAWrite(run.pid); })) << "the error line was not held";
  kill(run.pid, SIGTERM);
  const std::optional<int> status = run.WaitExit(2s);
  tcflow(run.slave, TCOON);
  EXPECT_TRUE(KilledBy(status, SIGTERM)) << "SIGTERM did not end it";
}

// A stream of continues up to the last restore, then the leak check at the
// exit, which the program must reach and leave of itself. The program is held
// right after that restore until the stream has stopped: the leak check
// stops the process's threads with SIGSTOP, which the kernel drops when a
// SIGCONT is sent after it, and the check would wait for that stop for ever.
TEST(ExitWithLeakCheck, EndsUnderAStreamOfContinues) {
  int hold[2];
  ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
  fcntl(hold[0], F_SETFD, 0);  // the program gets the reading end alone
  Environment environment = LeakCheckAtExit;
  environment.emplace_back(HoldAfterRestore, std::to_string(hold[0]));
  TerminalRun run;
  ASSERT_NO_FATAL_FAILURE(
      StartInThePause(run, {.preload = KAMRA_CONTINUE_ON_RESTORE, .environment = environment}));
  close(hold[0]);
  std::atomic<bool> streaming = true;
  std::thread stream([&] {
    while (streaming) kill(run.pid, SIGCONT);
  });
  run.Type("\r");
  const bool restored = WaitUntil([&] { return SameMode(run.modeBefore, run.ModeNow()); }, &run);
  streaming = false;
  stream.join();
  const char go = 'g';
  EXPECT_EQ(write(hold[1], &go, 1), 1);
  close(hold[1]);
  EXPECT_TRUE(restored) << "the user's mode is not back";
  EXPECT_TRUE(run.ExitsWith(0));
}

}  // namespace
