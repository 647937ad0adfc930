// The console's own way out through std::terminate: a child process on a
// pseudo-terminal starts the console, then ends through std::terminate, and
// the terminal must be back in the mode it had before.
#include "console/terminal.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "program_run.h"
#include "row_name.h"

namespace {

struct TerminateCase {
  const char* name;
  bool fromAThread;  // an exception that leaves a thread, rather than a call
  // SIGABRT's handler reset after the start, as a library might: the
  // terminate path then has to put the mode back by itself.
  bool abortHandlerReset;
};

[[noreturn]] void RunChild(const TerminateCase& c) {
  const struct rlimit noCore { 0, 0 };
  setrlimit(RLIMIT_CORE, &noCore);
  StartConsole();
  if (c.abortHandlerReset) signal(SIGABRT, SIG_DFL);
  if (write(STDOUT_FILENO, "ready", 5) != 5) _exit(126);
  char go = 0;
  if (read(STDIN_FILENO, &go, 1) != 1) _exit(126);
  if (c.fromAThread) {
    std::thread([] { throw std::runtime_error("lost"); }).join();
  } else {
    std::terminate();
  }
  _exit(125);
}

class Terminate : public testing::TestWithParam<TerminateCase> {};

TEST_P(Terminate, PutsTheUsersModeBack) {
  const TerminateCase& c = GetParam();
  TerminalRun run;
  run.StartCalling([&c] { RunChild(c); });
  ASSERT_TRUE(run.WaitFor("ready"));
  EXPECT_FALSE(SameMode(run.modeBefore, run.ModeNow())) << "the console never left the user's mode";
  run.Type("g");
  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Terminate,
    testing::Values(TerminateCase{"Called", false, false},
                    TerminateCase{"ExceptionLeavesAThread", true, false},
                    TerminateCase{"CalledWithTheAbortHandlerReset", false, true},
                    TerminateCase{"ExceptionLeavesAThreadWithTheAbortHandlerReset", true, true}),
    RowName());

}  // namespace
