#include "process_probe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "terminal_run.h"

namespace {

// How a call that waits for keys takes its time limit: a read has none, a
// ppoll or a select a pointer to one, null for no limit, and a poll
// milliseconds, negative for no limit.
enum class TimeLimit : std::uint8_t { None, Pointer, Milliseconds };

struct KeyWaitCall {
  long number;
  TimeLimit limit;
  std::size_t argument;  // which of the call's arguments holds the limit
};

// Every call in which a program waits for keys. Each architecture has its
// own numbers, and not every call on every one.
constexpr KeyWaitCall KeyWaitCalls[] = {
    {SYS_read, TimeLimit::None, 0},
    {SYS_ppoll, TimeLimit::Pointer, 2},
    {SYS_pselect6, TimeLimit::Pointer, 4},
#ifdef SYS_poll
    {SYS_poll, TimeLimit::Milliseconds, 2},
#endif
#ifdef SYS_select
    {SYS_select, TimeLimit::Pointer, 4},
#endif
#ifdef SYS_ppoll_time64
    {SYS_ppoll_time64, TimeLimit::Pointer, 2},
#endif
#ifdef SYS_pselect6_time64
    {SYS_pselect6_time64, TimeLimit::Pointer, 4},
#endif
};

// A system call as /proc shows it: its number and its six arguments.
struct SystemCall {
  long number = -1;
  std::array<unsigned long long, 6> arguments{};
};

// The call the process is in, read at once, so that the arguments are those
// of the call whose number is looked at; none while it runs ("running") or
// is in no call ("-1").
std::optional<SystemCall> CallOf(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string word;
  if (!(syscall >> word) || std::isdigit(static_cast<unsigned char>(word[0])) == 0) {
    return std::nullopt;
  }
  SystemCall call{std::stol(word)};
  for (unsigned long long& argument : call.arguments) {
    if (!(syscall >> word)) return std::nullopt;
    argument = std::stoull(word, nullptr, 0);
  }
  return call;
}

// The way the call waits for keys, or nothing for a call that is no such wait.
const KeyWaitCall* KeyWaitOf(long number) {
  const auto* found = std::find_if(std::begin(KeyWaitCalls), std::end(KeyWaitCalls),
                                   [&](const KeyWaitCall& wait) { return wait.number == number; });
  return found == std::end(KeyWaitCalls) ? nullptr : found;
}

bool WithoutTimeLimit(const KeyWaitCall& wait, const SystemCall& call) {
  const unsigned long long limit = call.arguments.at(wait.argument);
  switch (wait.limit) {
    case TimeLimit::None:
      return true;
    case TimeLimit::Pointer:
      return limit == 0;
    case TimeLimit::Milliseconds:
      return static_cast<int>(limit) < 0;
  }
  return false;
}

}  // namespace

namespace {

// The fields of /proc/PID/stat after the command's name, which may hold
// blanks and parentheses itself: the state first, then the parent.
std::istringstream StatusFields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = all.rfind(')');
  return std::istringstream(close == std::string::npos ? "" : all.substr(close + 1));
}

}  // namespace

char ProcessState(pid_t pid) {
  char state = '?';
  StatusFields(pid) >> state;
  return state;
}

pid_t ParentOf(pid_t pid) {
  char state = '?';
  pid_t parent = -1;
  StatusFields(pid) >> state >> parent;
  return parent;
}

bool WaitForState(pid_t pid, char state) {
  return WaitUntil([&] { return ProcessState(pid) == state; });
}

long SystemCallOf(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return syscall >> number ? number : -1;
}

bool SleepsInAKeyWait(pid_t pid) {
  return KeyWaitOf(SystemCallOf(pid)) != nullptr && ProcessState(pid) == 'S';
}

namespace {

// The bytes waiting to be read on the process's standard input, or -1 where
// that cannot be told: it is closed, or neither a terminal nor a pipe.
int UnreadInput(pid_t pid) {
  const std::string input = "/proc/" + std::to_string(pid) + "/fd/0";
  const int fd = open(input.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int unread = -1;
  if (ioctl(fd, FIONREAD, &unread) != 0) unread = -1;
  close(fd);
  return unread;
}

// What a wait for keys depends on, as the process stands now.
struct KeyWaitLook {
  char state;
  std::optional<SystemCall> call;
  bool withoutTimeLimit;
  bool resizePending;
  int unread;

  [[nodiscard]] bool WaitsForKeys() const {
    return state == 'S' && withoutTimeLimit && !resizePending && unread <= 0;
  }
};

KeyWaitLook LookAt(pid_t pid) {
  const std::optional<SystemCall> call = CallOf(pid);
  const KeyWaitCall* wait = call ? KeyWaitOf(call->number) : nullptr;
  return {ProcessState(pid), call, wait != nullptr && WithoutTimeLimit(*wait, *call),
          SignalPending(pid, SIGWINCH), UnreadInput(pid)};
}

std::string Described(const KeyWaitLook& look) {
  std::string described = std::string("state ") + look.state;
  if (look.call) {
    described += ", in system call " + std::to_string(look.call->number) +
                 (KeyWaitOf(look.call->number) == nullptr ? ", which waits for no key"
                  : look.withoutTimeLimit                 ? " without a time limit"
                                                          : " with a time limit");
  }
  if (look.resizePending) described += ", SIGWINCH pending";
  if (look.unread > 0) described += ", " + std::to_string(look.unread) + " bytes unread";
  return described;
}

}  // namespace

testing::AssertionResult WaitingForKeys(pid_t pid, std::chrono::milliseconds limit) {
  if (WaitUntil([pid] { return LookAt(pid).WaitsForKeys(); }, nullptr, limit)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not waiting for keys: " << Described(LookAt(pid));
}

bool SleepsInAPollWithoutAMask(pid_t pid) {
  const std::optional<SystemCall> call = CallOf(pid);
  if (!call || ProcessState(pid) != 'S') return false;
#ifdef SYS_poll
  if (call->number == SYS_poll) return true;
#endif
  // Where the C library's poll is a ppoll, its mask, the fourth argument, is none.
  return call->number == SYS_ppoll && call->arguments[3] == 0;
}

bool SleepsInAnOpen(pid_t pid) {
  const long call = SystemCallOf(pid);
#ifdef SYS_open
  if (call == SYS_open) return ProcessState(pid) == 'S';
#endif
  return call == SYS_openat && ProcessState(pid) == 'S';
}

bool SleepsInAWrite(pid_t pid) {
  return SystemCallOf(pid) == SYS_write && ProcessState(pid) == 'S';
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& thread :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream listed(thread.path() / "children");
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  return children;
}

namespace {

bool RunsTheProgram(pid_t pid) {
  static const std::filesystem::path program = [] {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(ProgramPath(), error);
    return error ? std::filesystem::path(ProgramPath()) : canonical;
  }();
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == program;
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t top) {
  std::vector<pid_t> tree{top};
  for (std::size_t next = 0; next < tree.size(); ++next) {
    const std::vector<pid_t> children = ChildrenOf(tree[next]);
    tree.insert(tree.end(), children.begin(), children.end());
  }
  return tree;
}

pid_t ProgramUnder(pid_t top) {
  const std::vector<pid_t> tree = ProcessTree(top);
  const auto program = std::find_if(tree.begin(), tree.end(), RunsTheProgram);
  return program == tree.end() ? -1 : *program;
}

void KillAll(const std::vector<pid_t>& processes) {
  for (const pid_t pid : processes) {
    // To kill(), 0 and below name process groups, and -1 every process there is.
    if (pid > 0) kill(pid, SIGKILL);
  }
}

bool SignalPending(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::uint64_t bit = std::uint64_t{1} << (signalNumber - 1);
  for (std::string line; std::getline(status, line);) {
    // The thread's own pending signals, and the process's.
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(7), nullptr, 16) & bit) != 0) return true;
    }
  }
  return false;
}

long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}
