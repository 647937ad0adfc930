#include "terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "compiled_locale.h"
#include "process_probe.h"
#include "run_outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a sleep in a wait for keys without end, with nothing left unread,
// must last before a wait for output gives up.
constexpr auto AsleepForGood = 500ms;

// Standard input becomes the output of `command`, which runs on the
// terminal beside the program: an endless `yes`, or `cat` of what is typed.
void InputFrom(const char* command) {
  int ends[2];
  if (pipe(ends) != 0) _exit(126);
  if (fork() == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execlp(command, command, static_cast<char*>(nullptr));
    _exit(127);
  }
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  close(ends[1]);
}

void BlockSignals(const std::vector<int>& signalNumbers) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signalNumber : signalNumbers) sigaddset(&blocked, signalNumber);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// In the child on the terminal: its standard streams, signals and
// environment as `setUp` says. `outputPipe` is the write end of standard
// output's pipe, if it has one.
void SetUpProgramsProcess(const RunSetUp& setUp, int outputPipe) {
  if (setUp.outputToPipe) dup2(outputPipe, STDOUT_FILENO);
  if (setUp.outputToDevTty) dup2(open("/dev/tty", O_WRONLY), STDOUT_FILENO);
  if (setUp.outputFile != nullptr) dup2(open(setUp.outputFile, O_WRONLY), STDOUT_FILENO);
  if (setUp.endlessInput) InputFrom("yes");
  if (setUp.keysThroughCat) InputFrom("cat");
  if (setUp.ignoreHangUp) signal(SIGHUP, SIG_IGN);
  if (setUp.nonBlockingInput) fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
  SetRunEnvironment(setUp.environment);
  if (setUp.systemLocalesHidden && !HideSystemLocales()) _exit(126);
  if (setUp.preload != nullptr) SetVariables(Preloading(setUp.preload));
  if (!setUp.blockedSignals.empty()) BlockSignals(setUp.blockedSignals);
}

// In the child: waits for the byte that Go() writes to `goPipe`.
void WaitForGo(const int goPipe[2]) {
  char byte = 0;
  close(goPipe[1]);
  if (read(goPipe[0], &byte, 1) != 1) _exit(126);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& holds, TerminalRun* reading,
               std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (holds()) return true;
    if (MsLeft(deadline) == 0) return false;
    const int step = std::min(MsLeft(deadline), 5);
    const int source = reading == nullptr
                           ? -1
                           : (reading->outputPipe >= 0 ? reading->outputPipe : reading->master);
    // At the end of the output a read returns at once; the wait sleeps all the same.
    if (source < 0 || !ReadSome(source, reading->output, step)) usleep(step * 1000);
  }
}

void TerminalRun::OpenTerminal() {
  struct winsize size {
    24, 80, 0, 0
  };
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
}

void TerminalRun::SetModeBefore(const RunSetUp& setUp) {
  if (!setUp.controlCharacters.empty() || setUp.changeMode != nullptr) {
    struct termios mode {};
    tcgetattr(slave, &mode);
    for (const auto& [index, character] : setUp.controlCharacters) mode.c_cc[index] = character;
    if (setUp.changeMode != nullptr) setUp.changeMode(mode);
    tcsetattr(slave, TCSANOW, &mode);
  }
  tcgetattr(slave, &modeBefore);
}

bool TerminalRun::ForkOnTerminal() {
  pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid != 0) return false;
  close(master);
  login_tty(dup(slave));
  return true;
}

void TerminalRun::StartCalling(const std::function<void()>& child) {
  OpenTerminal();
  tcgetattr(slave, &modeBefore);
  if (ForkOnTerminal()) {
    child();
    _exit(127);
  }
}

void TerminalRun::Start(const RunSetUp& setUp) {
  OpenTerminal();
  SetModeBefore(setUp);
  int pipeEnds[2] = {-1, -1};
  int go[2] = {-1, -1};
  if (setUp.outputToPipe && pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  if (setUp.startOnGo && pipe(go) != 0) throw std::runtime_error("pipe");
  if (ForkOnTerminal()) {
    SetUpProgramsProcess(setUp, pipeEnds[1]);
    if (setUp.startOnGo) WaitForGo(go);
    ExecProgram(setUp.arguments);
  }
  if (setUp.outputToPipe) {
    close(pipeEnds[1]);
    outputPipe = pipeEnds[0];
  }
  if (setUp.startOnGo) {
    close(go[0]);
    goPipe = go[1];
  }
}

void TerminalRun::StartShell() {
  OpenTerminal();
  if (ForkOnTerminal()) {
    SetRunEnvironment({{"PS1", std::string(ShellPrompt)}});
    unsetenv("ENV");
    execlp("dash", "dash", "-i", static_cast<char*>(nullptr));
    _exit(127);
  }
}

void TerminalRun::Go() {
  const char byte = 'g';
  if (write(goPipe, &byte, 1) != 1) throw std::runtime_error("go");
  close(goPipe);
  goPipe = -1;
}

void TerminalRun::Type(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t put = write(master, bytes.data(), bytes.size());
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

int TerminalRun::OutputSource() const {
  return outputPipe >= 0 ? outputPipe : master;
}

void TerminalRun::ReadWhatIsThere() {
  for (;;) {
    pollfd ready{OutputSource(), POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !ReadSome(OutputSource(), output, 0)) return;
  }
}

bool TerminalRun::Ended() {
  int waitStatus = 0;
  if (!status && pid > 0 && waitpid(pid, &waitStatus, WNOHANG) == pid) status = waitStatus;
  return status.has_value();
}

bool TerminalRun::AllTypedRead() const {
  int unread = 0;
  return slave >= 0 && ioctl(slave, FIONREAD, &unread) == 0 && unread == 0;
}

std::string TerminalRun::HowItEnded() const {
  return status ? "it ended with " + DescribeStatus(*status) : "it is still running";
}

std::string TerminalRun::Written() const {
  return "it wrote " + std::to_string(output.size()) + " bytes:\n" + Visible(output);
}

testing::AssertionResult TerminalRun::WaitFor(std::string_view marker, std::size_t from,
                                              std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  const auto found = [&] { return output.find(marker, from) != std::string::npos; };
  const auto notFound = [&](std::string_view why) {
    return testing::AssertionFailure() << "no " << Visible(marker) << " after byte " << from << ": "
                                       << why << "; " << Written();
  };
  // A sleep without end must last before it counts: bytes just typed reach
  // the program's side of the terminal a moment after the write, by the
  // kernel's own worker, and a loaded machine can hold them back a while.
  constexpr Clock::time_point Awake = Clock::time_point::max();
  Clock::time_point asleepSince = Awake;
  while (!found()) {
    if (Ended()) {
      ReadWhatIsThere();
      if (found()) break;
      return notFound(HowItEnded());
    }
    if (!WaitingForKeys(0ms)) {
      asleepSince = Awake;
    } else if (asleepSince == Awake) {
      asleepSince = Clock::now();
    }
    if (asleepSince != Awake && Clock::now() - asleepSince >= AsleepForGood) {
      ReadWhatIsThere();
      if (found()) break;
      return notFound("it waits for a key with every typed key read");
    }
    if (MsLeft(deadline) == 0) {
      return notFound("nothing came for " + std::to_string(limit.count()) + " ms");
    }
    ReadSome(OutputSource(), output, std::min(MsLeft(deadline), 10));
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult TerminalRun::ExitsWith(int code, std::chrono::milliseconds limit) {
  testing::AssertionResult exited = ExitedWith(WaitExit(limit), code);
  if (!exited) exited << "; " << Written();
  return exited;
}

testing::AssertionResult TerminalRun::DiesOf(int signalNumber, std::chrono::milliseconds limit) {
  testing::AssertionResult killed = KilledBy(WaitExit(limit), signalNumber);
  if (!killed) killed << "; " << Written();
  return killed;
}

std::optional<int> TerminalRun::WaitExit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!Ended()) {
    if (MsLeft(deadline) == 0) return std::nullopt;
    ReadSome(OutputSource(), output, std::min(MsLeft(deadline), 20));
  }
  // Whatever the program wrote before it ended.
  ReadWhatIsThere();
  return status;
}

testing::AssertionResult TerminalRun::WaitingForKeys(std::chrono::milliseconds limit) {
  const auto waiting = [this] { return AllTypedRead() && ::WaitingForKeys(pid, 0ms); };
  if (WaitUntil(waiting, this, limit)) return testing::AssertionSuccess();
  testing::AssertionResult failure = ::WaitingForKeys(pid, 0ms);
  return testing::AssertionFailure()
         << (AllTypedRead() ? "" : "keys typed are left unread; ")
         << (failure ? "waiting for keys" : failure.message()) << "; " << Written();
}

struct termios TerminalRun::ModeNow() const {
  struct termios mode {};
  tcgetattr(slave, &mode);
  return mode;
}

void TerminalRun::HangUp() {
  close(master);
  master = -1;
  close(slave);
  slave = -1;
}

// Whatever the process started goes with it: a shell's jobs, the `yes` or
// `cat` that feeds the program.
TerminalRun::~TerminalRun() {
  if (pid > 0 && !status) {
    KillAll(ProcessTree(pid));
    waitpid(pid, nullptr, 0);
  }
  for (const int fd : {master, slave, outputPipe, goPipe}) {
    if (fd >= 0) close(fd);
  }
}
