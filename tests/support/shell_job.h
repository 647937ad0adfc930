// The program as a job of an interactive shell on a pseudo-terminal, for the
// tests of stops and continues: dash puts back no mode of its own when a job
// stops, so what the terminal holds while the program is stopped is what the
// program left.
#pragma once

#include <gtest/gtest.h>

#include <termios.h>

#include <csignal>
#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "single_key_mode.h"

class ShellJob : public testing::Test {
 protected:
  // Starts `dash -i`, then `command` as its foreground job, up to the prompt.
  void StartProgram(const std::string& command = ProgramPath()) {
    run.StartShell();
    ASSERT_TRUE(run.WaitFor(ShellPrompt));
    shellMode = run.ModeNow();
    run.Type(command + "\n");
    ASSERT_TRUE(run.WaitFor(Prompt));
    program = ProgramUnder(run.pid);
    ASSERT_GT(program, 0);
  }

  // Once the program sleeps where `asleep` says and the shell has nothing
  // unread, stops it from outside and waits for the shell's prompt. By
  // default the program itself, not only the shell, sleeps in a wait for
  // keys: any signal handler it ran has returned.
  void Stop(int stopSignal, bool (*asleep)(pid_t) = SleepsInAKeyWait) {
    const std::size_t before = run.output.size();
    ASSERT_TRUE(WaitUntil([&] { return asleep(program) && run.AllTypedRead(); }, &run))
        << "the program does not sleep where it should, state " << ProcessState(program);
    kill(program, stopSignal);
    ASSERT_TRUE(run.WaitFor(ShellPrompt, before));
  }

  // Brings the program back with `fg`, into its single-key mode with the
  // signal keys as `keys` says.
  void Continue(SignalKeys keys = SignalKeys::Off) {
    run.Type("fg\n");
    ASSERT_TRUE(WaitForSingleKeyMode(run, shellMode, keys)) << "continued without single-key mode";
  }

  // Stops the program, checks that the shell has the user's mode, and
  // brings the program back.
  void StopAndContinue(int stopSignal, bool (*asleep)(pid_t) = SleepsInAKeyWait,
                       SignalKeys keys = SignalKeys::Off) {
    ASSERT_NO_FATAL_FAILURE(Stop(stopSignal, asleep));
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow())) << "stopped in single-key mode";
    ASSERT_NO_FATAL_FAILURE(Continue(keys));
  }

  // The program still answers: the name typed now gives the verdict, and
  // Enter gives the terminal back to the shell in its mode.
  void ExpectAWorkingRun() {
    const std::size_t continued = run.output.size();
    const std::string path = ExamplePath("room.txt");
    run.Type(path + "\r");
    ASSERT_TRUE(run.WaitFor(Pause, continued));
    EXPECT_EQ(run.output.substr(run.output.find(path, continued)),
              path + "\r\n" + Verdict("kelet") + Pause);
    const std::size_t paused = run.output.size();
    run.Type("\r");
    ExpectShellBackInItsMode(paused);
  }

  // The shell's prompt after `from`, with the terminal in the shell's mode.
  void ExpectShellBackInItsMode(std::size_t from) {
    ASSERT_TRUE(run.WaitFor(ShellPrompt, from));
    EXPECT_TRUE(SameMode(shellMode, run.ModeNow())) << "the shell is not back in its mode";
  }

  TerminalRun run;
  // The shell's mode at its prompt, which the program starts in.
  struct termios shellMode {};
  pid_t program = -1;
};
