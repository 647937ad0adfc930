#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "compiled_locale.h"
#include "dialogue.h"

namespace {

using Clock = std::chrono::steady_clock;

void SetVariables(const Environment& variables) {
  for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
}

void SetEnvironment(const Environment& environment) {
  setenv("TERM", "xterm", 1);
  setenv("LC_ALL", "C", 1);
  unsetenv("NO_COLOR");
  SetVariables(environment);
}

// Standard input becomes the output of an endless `yes`.
void InputFromYes() {
  int ends[2];
  if (pipe(ends) != 0) _exit(126);
  if (fork() == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execlp("yes", "yes", static_cast<char*>(nullptr));
    _exit(127);
  }
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  close(ends[1]);
}

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Appends what `fd` has to `out`, waiting at most `ms`. False at end of file.
bool ReadSome(int fd, std::string& out, int ms) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, ms) <= 0) return true;
  char chunk[4096];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got > 0) out.append(chunk, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace

const std::string& ProgramPath() {
  static const std::string path = [] {
    const char* named = std::getenv("KAMRA_PROGRAM");
    return std::string(named != nullptr && *named != '\0' ? named : KAMRA_BINARY);
  }();
  return path;
}

void ExecProgram(const std::vector<std::string>& arguments, Sigpipe sigpipe) {
  // Crash tests must not leave core files behind.
  const struct rlimit noCore { 0, 0 };
  setrlimit(RLIMIT_CORE, &noCore);
  // The tests ignore SIGPIPE for their own writes, and a suite started in
  // the background by a shell without job control ignores SIGINT and
  // SIGQUIT; the program starts as a shell's foreground job would.
  for (const int signalNumber : {SIGPIPE, SIGINT, SIGQUIT}) signal(signalNumber, SIG_DFL);
  if (sigpipe == Sigpipe::Ignored) signal(SIGPIPE, SIG_IGN);
  const char* program = ProgramPath().c_str();
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program, argv.data());
  _exit(127);
}

Environment Preloading(const char* library) {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {{"LD_PRELOAD", library},
          {"ASAN_OPTIONS",
           std::string(options == nullptr ? "" : options) + ":verify_asan_link_order=0"}};
}

std::string CommandPreloading(const char* library) {
  std::string command = "env";
  for (const auto& [name, value] : Preloading(library)) {
    command.append(" '").append(name).append("=").append(value).append("'");
  }
  return command + " '" + ProgramPath() + "'";
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = all.rfind(')');
  return close == std::string::npos || close + 2 >= all.size() ? '?' : all[close + 2];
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
  // Each architecture has its own numbers, and not every call on every one.
  static const std::set<long> keyWaits = {
      SYS_read,
      SYS_ppoll,
      SYS_pselect6,
#ifdef SYS_poll
      SYS_poll,
#endif
#ifdef SYS_select
      SYS_select,
#endif
#ifdef SYS_ppoll_time64
      SYS_ppoll_time64,
#endif
#ifdef SYS_pselect6_time64
      SYS_pselect6_time64,
#endif
  };
  return keyWaits.contains(SystemCallOf(pid)) && ProcessState(pid) == 'S';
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

bool SleepsInAKeyWaitForEver(pid_t pid) {
  // The call's number, then its arguments, as /proc shows them; read once,
  // so that the arguments are those of the call whose number is looked at.
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::vector<unsigned long long> call;
  // A process that runs shows "running", and one in no call "-1".
  for (std::string word; call.size() < 6 && syscall >> word && std::isdigit(word[0]) != 0;) {
    call.push_back(std::stoull(word, nullptr, 0));
  }
  if (call.size() < 6) return false;
  const auto number = static_cast<long>(call[0]);
  // Every call that the lines below accept is a wait for keys: only the
  // sleep is left to ask.
  if (ProcessState(pid) != 'S') return false;
  // ppoll's and pselect's time limits are pointers: none is no limit.
  if (number == SYS_ppoll) return call[3] == 0;
  if (number == SYS_pselect6) return call[5] == 0;
#ifdef SYS_ppoll_time64
  if (number == SYS_ppoll_time64) return call[3] == 0;
#endif
#ifdef SYS_poll
  if (number == SYS_poll) return static_cast<int>(call[3]) < 0;
#endif
#ifdef SYS_select
  if (number == SYS_select) return call[5] == 0;
#endif
  return number == SYS_read;
}

long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}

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
  if (!setUp.controlCharacters.empty() || setUp.changeMode != nullptr) {
    struct termios mode {};
    tcgetattr(slave, &mode);
    for (const auto& [index, character] : setUp.controlCharacters) mode.c_cc[index] = character;
    if (setUp.changeMode != nullptr) setUp.changeMode(mode);
    tcsetattr(slave, TCSANOW, &mode);
  }
  tcgetattr(slave, &modeBefore);
  int pipeEnds[2] = {-1, -1};
  int go[2] = {-1, -1};
  if (setUp.outputToPipe && pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  if (setUp.startOnGo && pipe(go) != 0) throw std::runtime_error("pipe");
  if (ForkOnTerminal()) {
    if (setUp.outputToPipe) dup2(pipeEnds[1], STDOUT_FILENO);
    if (setUp.outputToDevTty) dup2(open("/dev/tty", O_WRONLY), STDOUT_FILENO);
    if (setUp.outputFile != nullptr) dup2(open(setUp.outputFile, O_WRONLY), STDOUT_FILENO);
    if (setUp.endlessInput) InputFromYes();
    if (setUp.ignoreHangUp) signal(SIGHUP, SIG_IGN);
    if (setUp.nonBlockingInput) fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
    SetEnvironment(setUp.environment);
    if (setUp.systemLocalesHidden && !HideSystemLocales()) _exit(126);
    if (setUp.preload != nullptr) SetVariables(Preloading(setUp.preload));
    if (!setUp.blockedSignals.empty()) {
      sigset_t blocked;
      sigemptyset(&blocked);
      for (const int signalNumber : setUp.blockedSignals) sigaddset(&blocked, signalNumber);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
    if (setUp.startOnGo) {
      char byte = 0;
      close(go[1]);
      if (read(go[0], &byte, 1) != 1) _exit(126);
    }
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
    SetEnvironment({{"PS1", std::string(ShellPrompt)}});
    unsetenv("ENV");
    execlp("dash", "dash", "-i", static_cast<char*>(nullptr));
    _exit(127);
  }
}

pid_t TerminalRun::ShellChild() const {
  const std::string shell = std::to_string(pid);
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t child = -1;
  children >> child;
  return child;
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

namespace {

// How long a sleep in a wait for keys without end, with nothing left unread,
// must last before a wait for output gives up.
constexpr auto AsleepForGood = 500ms;

}  // namespace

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

bool TerminalRun::WaitsForKeysForEver() const {
  return AllTypedRead() && SleepsInAKeyWaitForEver(pid);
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
    if (!WaitsForKeysForEver()) {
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
  const bool waiting =
      WaitUntil([this] { return AllTypedRead() && ProcessState(pid) == 'S'; }, this, limit);
  if (waiting) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "not waiting for keys, state " << ProcessState(pid) << "; " << Written();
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

TerminalRun::~TerminalRun() {
  if (pid > 0 && !status) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  for (const int fd : {master, slave, outputPipe, goPipe}) {
    if (fd >= 0) close(fd);
  }
}

namespace {

// Makes the pipe as small as a pipe can be, leaves it non-blocking for its
// writer too, and fills it: the bytes put in.
std::size_t FillNonBlocking(int writeEnd) {
  fcntl(writeEnd, F_SETPIPE_SZ, 4096);
  fcntl(writeEnd, F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  while (write(writeEnd, "f", 1) == 1) ++filled;
  return filled;
}

// In the child: standard output where `output` says, when that is not a
// pipe to the test.
void SetUpUnwritableOutput(StandardOutput output) {
  if (output == StandardOutput::Closed) close(STDOUT_FILENO);
  if (output == StandardOutput::DevFull) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
  }
  if (output == StandardOutput::PipeClosedByReader) {
    int ends[2];
    if (pipe(ends) != 0) _exit(126);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
  }
}

bool OutputToTheTest(StandardOutput output) {
  return output == StandardOutput::Pipe || output == StandardOutput::FullNonBlockingPipe;
}

// A pipe that the test reads, and where its bytes go.
struct Source {
  int fd;
  std::string* bytes;
};

// Reads what the sources hold, waiting at most `ms` for any of them; a
// source at its end is closed and taken out.
void ReadSources(std::vector<Source>& sources, int ms) {
  std::vector<pollfd> ready;
  ready.reserve(sources.size());
  for (const Source& source : sources) ready.push_back({source.fd, POLLIN, 0});
  if (poll(ready.data(), ready.size(), ms) <= 0) return;
  for (std::size_t i = sources.size(); i-- > 0;) {
    if (ready[i].revents != 0 && !ReadSome(sources[i].fd, *sources[i].bytes, 0)) {
      close(sources[i].fd);
      sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace

PipeResult RunWithPipes(std::string_view input, const PipedSetUp& setUp) {
  int toChild[2];
  int fromChild[2];
  int errors[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0 || pipe(errors) != 0) {
    throw std::runtime_error("pipe");
  }
  const bool slow = setUp.input == StandardInput::SlowNonBlockingPipe;
  if (slow) fcntl(toChild[0], F_SETFL, O_NONBLOCK);
  const std::size_t filled =
      setUp.output == StandardOutput::FullNonBlockingPipe ? FillNonBlocking(fromChild[1]) : 0;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], STDIN_FILENO);
    if (OutputToTheTest(setUp.output)) dup2(fromChild[1], STDOUT_FILENO);
    if (setUp.errorsRead) dup2(errors[1], STDERR_FILENO);
    for (const int fd :
         {toChild[0], toChild[1], fromChild[0], fromChild[1], errors[0], errors[1]}) {
      close(fd);
    }
    if (setUp.input == StandardInput::Closed || setUp.input == StandardInput::DevNull) {
      close(STDIN_FILENO);
    }
    if (setUp.input == StandardInput::DevNull) open("/dev/null", O_RDONLY);
    SetUpUnwritableOutput(setUp.output);
    SetEnvironment({});
    ExecProgram(setUp.arguments, setUp.sigpipe);
  }
  const int shared = setUp.input == StandardInput::SharedPipe ? toChild[0] : -1;
  if (shared < 0) close(toChild[0]);
  close(fromChild[1]);
  close(errors[1]);
  PipeResult result;
  std::vector<Source> sources;
  if (OutputToTheTest(setUp.output)) {
    sources.push_back({fromChild[0], &result.output});
  } else {
    close(fromChild[0]);
  }
  if (setUp.errorsRead) {
    sources.push_back({errors[0], &result.errors});
  } else {
    close(errors[0]);
  }
  signal(SIGPIPE, SIG_IGN);
  // The program may stop reading early; the rest of the input is simply unread.
  std::size_t sent = 0;
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);
  const auto deadline = Clock::now() + PatientWait;
  bool reaped = false;
  while (!reaped && MsLeft(deadline) > 0) {
    // A slow writer waits until the program sleeps at the prompt, so a
    // program that took the empty pipe for the end of input is shown up.
    const bool waitingForInput =
        result.output.find(Prompt) != std::string::npos && ProcessState(pid) == 'S';
    if (sent < input.size() && (!slow || waitingForInput)) {
      const ssize_t put = write(toChild[1], input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put < 0 && errno == EPIPE) sent = input.size();
    }
    if (sent == input.size() && toChild[1] >= 0) {
      close(toChild[1]);
      toChild[1] = -1;
    }
    // A full pipe is drained only once the program sleeps waiting to write.
    if (result.output.size() < filled && ProcessState(pid) != 'S') {
      usleep(1000);
      continue;
    }
    ReadSources(sources, 10);
    // Once all it wrote is read, the program is waited for.
    reaped = sources.empty() && waitpid(pid, &result.status, WNOHANG) == pid;
  }
  result.output.erase(0, filled);
  if (toChild[1] >= 0) close(toChild[1]);
  for (const Source& source : sources) close(source.fd);
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &result.status, 0);
  }
  if (shared >= 0) {
    // Every writer has gone, so the read ends where the unread bytes do.
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(shared, chunk, sizeof chunk)) > 0) {
      result.unread.append(chunk, static_cast<std::size_t>(got));
    }
    close(shared);
  }
  return result;
}

bool InSingleKeyMode(const struct termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO)) == 0;
}

testing::AssertionResult WaitForSingleKeyMode(TerminalRun& run, bool wanted) {
  if (WaitUntil([&] { return InSingleKeyMode(run.ModeNow()) == wanted; }, &run)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << (wanted ? "never in single-key mode; " : "never out of single-key mode; ")
         << run.Written();
}

std::string Visible(std::string_view bytes) {
  std::string shown = "\"";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '\n') {
      shown += "\\n\n";  // a line end also breaks the line shown, for the eye
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\\' || byte == '"') {
      shown += std::string("\\") + byte;
    } else if (code < 0x20 || code >= 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    } else {
      shown += byte;
    }
  }
  return shown + "\"";
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* name = sigabbrev_np(WTERMSIG(status));
    return std::string("signal SIG") + (name == nullptr ? std::to_string(WTERMSIG(status)) : name);
  }
  return "wait status " + std::to_string(status);
}

testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == code) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended with exit status " << code << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}

testing::AssertionResult KilledBy(const std::optional<int>& status, int signalNumber) {
  if (status && WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended by signal " << signalNumber << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}

bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

ScratchFile::ScratchFile(std::string_view contents, std::string_view name) {
  char pattern[] = "/tmp/kamra-test-XXXXXX";
  dir = mkdtemp(pattern);
  path = dir + "/" + std::string(name);
  std::ofstream(path, std::ios::binary)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

ScratchFile::~ScratchFile() {
  std::filesystem::remove_all(dir);
}

std::string PathPaddedTo(const ScratchFile& file, std::size_t length) {
  const std::string name = file.path.substr(file.dir.size() + 1);
  const std::size_t slashes = length > file.path.size() ? length - file.path.size() + 1 : 1;
  return file.dir + std::string(slashes, '/') + name;
}

std::string FifoIn(const ScratchFile& dir) {
  std::string fifo = dir.dir + "/fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  return fifo;
}

std::string ExamplePath(std::string_view name) {
  return std::string(KAMRA_EXAMPLES) + "/" + std::string(name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithRoomPath(std::string_view text) {
  return ReplaceAll(text, "{room}", ExamplePath("room.txt"));
}
