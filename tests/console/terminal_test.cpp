// The console's own way out through std::terminate: a child process on a
// pseudo-terminal starts the console, then ends through std::terminate, and
// the terminal must be back in the mode it had before.
#include "console/terminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "program_run.h"

namespace {

struct TerminateCase {
  const char* name;
  bool fromAThread;  // an exception that leaves a thread, rather than a call
  // SIGABRT's handler reset after the start, as a library might: the
  // terminate path then has to put the mode back by itself.
  bool abortHandlerReset;
};

void PrintTo(const TerminateCase& c, std::ostream* os) {
  *os << c.name;
}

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

bool WaitForReady(int master) {
  std::string seen;
  while (seen.find("ready") == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return false;
    char chunk[64];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

class Terminate : public testing::TestWithParam<TerminateCase> {};

TEST_P(Terminate, PutsTheUsersModeBack) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios before {};
  tcgetattr(slave, &before);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    login_tty(dup(slave));
    RunChild(GetParam());
  }
  ASSERT_TRUE(WaitForReady(master));
  struct termios during {};
  tcgetattr(slave, &during);
  EXPECT_FALSE(SameMode(before, during)) << "the console never left the user's mode";
  ASSERT_EQ(write(master, "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  struct termios after {};
  tcgetattr(slave, &after);
  EXPECT_TRUE(SameMode(before, after)) << "terminal mode not restored";
  close(master);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Terminate,
    testing::Values(TerminateCase{"Called", false, false},
                    TerminateCase{"ExceptionLeavesAThread", true, false},
                    TerminateCase{"CalledWithTheAbortHandlerReset", false, true},
                    TerminateCase{"ExceptionLeavesAThreadWithTheAbortHandlerReset", true, true}),
    [](const testing::TestParamInfo<TerminateCase>& info) { return std::string(info.param.name); });

}  // namespace
