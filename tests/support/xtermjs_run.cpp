#include "xtermjs_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "patient_wait.h"
#include "process_probe.h"
#include "screen_run.h"

namespace {

void SetFlags(int fd) {
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The arguments as exec takes them, which point into `arguments`.
std::vector<char*> Argv(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

void CloseIfOpen(int fd) {
  if (fd >= 0) close(fd);
}

// Writes what `fd` takes of `pending` now, and drops that from it. False
// once the other side is gone.
bool WriteSome(int fd, std::string& pending) {
  const ssize_t put = write(fd, pending.data(), pending.size());
  if (put >= 0) {
    pending.erase(0, static_cast<std::size_t>(put));
    return true;
  }
  return errno == EAGAIN || errno == EINTR;
}

}  // namespace

// xterm.js runs in node, which the thread here talks to: it passes the
// program's output on to it and its answers back to the program at once,
// as a terminal does whatever the test is doing, and brings in the rows the
// test asks for. Everything it sends node is queued, and written as node
// takes it, so that neither side ever waits for the other.
struct XtermJsRun::Terminal {
  pid_t command = -1;
  pid_t node = -1;
  int master = -1;
  int toNode = -1;         // node's standard input
  int fromNode = -1;       // node's standard output
  int wake[2] = {-1, -1};  // tells the thread of more to send, or that it is to end
  std::string relayLog;
  std::thread thread;
  std::mutex asking;  // one question for the rows at a time

  // What the test and the thread share.
  std::mutex lock;
  std::condition_variable told;
  int columns = 0;
  int rows = 0;
  std::string forNode;  // the messages that node has yet to take
  bool ready = false;
  bool nodeEnded = false;
  bool toldNodeEnded = false;
  bool ending = false;
  std::optional<std::vector<std::string>> shown;  // the rows asked for, once they come
  std::string answers;

  // The thread's own.
  std::string fromNodeUnread;
  std::string forProgram;  // answers that the pty has yet to take
  bool commandsSideOpen = true;

  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  void StartNode();
  void Wake() const;
  void Run();
  void ReadOutput();
  void ReadFromNode();
  bool TakeMessage();
  void Queue(const std::string& message);
};

namespace {

// The number in a header such as "rows 24".
std::size_t Count(const std::string& header, std::string_view word) {
  return std::stoul(header.substr(word.size()));
}

}  // namespace

void XtermJsRun::Terminal::StartNode() {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> arguments{KAMRA_NODE, KAMRA_XTERMJS_TERMINAL, KAMRA_XTERMJS_PACKAGE,
                                     std::to_string(columns), std::to_string(rows)};
  const std::vector<char*> argv = Argv(arguments);
  const int failed = posix_spawn(&node, KAMRA_NODE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  toNode = in[1];
  fromNode = out[0];
  if (failed != 0) {
    node = -1;
    throw std::runtime_error("cannot start " KAMRA_NODE);
  }
  SetFlags(toNode);
  SetFlags(fromNode);
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
}

void XtermJsRun::Terminal::Wake() const {
  const char one = 1;
  // A full pipe has woken the thread already.
  [[maybe_unused]] const ssize_t put = write(wake[1], &one, 1);
}

void XtermJsRun::Terminal::Queue(const std::string& message) {
  forNode += message;
  Wake();
}

void XtermJsRun::Terminal::Run() {
  // A node that has ended makes a write to it fail, rather than end the
  // test program with SIGPIPE.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (;;) {
    int program = -1;
    bool toSend = false;
    {
      const std::lock_guard<std::mutex> held(lock);
      if (ending) return;
      if (commandsSideOpen) program = master;
      toSend = !forNode.empty() && !nodeEnded;
    }
    const auto programEvents = static_cast<short>(POLLIN | (forProgram.empty() ? 0 : POLLOUT));
    pollfd watched[]{{wake[0], POLLIN, 0},
                     {nodeEnded ? -1 : fromNode, POLLIN, 0},
                     {toSend ? toNode : -1, POLLOUT, 0},
                     {program, programEvents, 0}};
    if (poll(watched, std::size(watched), -1) < 0) continue;
    if (watched[0].revents != 0) {
      char drained[64];
      while (read(wake[0], drained, sizeof drained) > 0) {
      }
    }
    if (watched[1].revents != 0) ReadFromNode();
    if (watched[2].revents != 0) {
      const std::lock_guard<std::mutex> held(lock);
      if (!WriteSome(toNode, forNode)) {
        nodeEnded = true;
        told.notify_all();
      }
    }
    if ((watched[3].revents & POLLOUT) != 0) WriteSome(master, forProgram);
    if ((watched[3].revents & ~POLLOUT) != 0) ReadOutput();
  }
}

// The program's output goes to node in the order it came, between the
// resizes and the questions for the rows that came between it.
// Read with the lock held, so that a resize that reads what is left first
// keeps the order.
void XtermJsRun::Terminal::ReadOutput() {
  const std::lock_guard<std::mutex> held(lock);
  std::string output;
  const bool open = ReadSome(master, output, 0);
  if (!output.empty()) forNode += "output " + std::to_string(output.size()) + "\n" + output;
  if (!open) commandsSideOpen = false;
}

void XtermJsRun::Terminal::ReadFromNode() {
  const bool open = ReadSome(fromNode, fromNodeUnread, 0);
  while (TakeMessage()) {
  }
  if (!open) {
    const std::lock_guard<std::mutex> held(lock);
    nodeEnded = true;
    told.notify_all();
  }
}

// Takes the first message that node has sent, once it has all come.
bool XtermJsRun::Terminal::TakeMessage() {
  const std::size_t end = fromNodeUnread.find('\n');
  if (end == std::string::npos) return false;
  const std::string header = fromNodeUnread.substr(0, end);
  std::size_t size = end + 1;
  std::optional<std::vector<std::string>> rowsShown;
  std::string answer;
  if (header.starts_with("answer ")) {
    const std::size_t length = Count(header, "answer ");
    if (fromNodeUnread.size() < size + length) return false;
    answer = fromNodeUnread.substr(size, length);
    size += length;
  } else if (header.starts_with("rows ")) {
    rowsShown.emplace();
    for (std::size_t row = Count(header, "rows "); row > 0; --row) {
      const std::size_t rowEnd = fromNodeUnread.find('\n', size);
      if (rowEnd == std::string::npos) return false;
      rowsShown->push_back(fromNodeUnread.substr(size, rowEnd - size));
      size = rowEnd + 1;
    }
  }
  fromNodeUnread.erase(0, size);
  forProgram += answer;
  const std::lock_guard<std::mutex> held(lock);
  answers += answer;
  if (header == "ready") ready = true;
  if (rowsShown) shown = std::move(rowsShown);
  told.notify_all();
  return true;
}

// The command and whatever it started go, the program under a shell that
// goes on after it included; then the thread, then node.
XtermJsRun::Terminal::~Terminal() {
  if (command > 0) {
    KillAll(ProcessTree(command));
    waitpid(command, nullptr, 0);
  }
  if (thread.joinable()) {
    {
      const std::lock_guard<std::mutex> held(lock);
      ending = true;
    }
    Wake();
    thread.join();
  }
  if (node > 0) {
    kill(node, SIGKILL);
    waitpid(node, nullptr, 0);
  }
  for (const int fd : {master, toNode, fromNode, wake[0], wake[1]}) CloseIfOpen(fd);
  std::error_code error;
  if (!relayLog.empty()) std::filesystem::remove(relayLog, error);
}

std::string XtermJsRun::Missing() {
  if (!std::string_view(KAMRA_XTERMJS_MISSING).empty()) return KAMRA_XTERMJS_MISSING;
  if (access(KAMRA_NODE, X_OK) != 0) return "no node at " KAMRA_NODE;
  if (access(KAMRA_XTERMJS_PACKAGE "/package.json", R_OK) != 0) {
    return "no @xterm/headless in " KAMRA_XTERMJS_PACKAGE;
  }
  return {};
}

bool XtermJsRun::Available() {
  return Missing().empty();
}

XtermJsRun::XtermJsRun(const std::string& command, const ScreenSetUp& setUp)
    : terminal(std::make_unique<Terminal>()) {
  Terminal& t = *terminal;
  if (!Available()) throw std::logic_error(Missing());
  t.columns = setUp.columns;
  t.rows = setUp.rows;
  t.StartNode();
  t.thread = std::thread([&t] { t.Run(); });
  {
    // The program asks the terminal about itself as it starts, and takes a
    // terminal that answers late for one that never does.
    std::unique_lock<std::mutex> held(t.lock);
    if (!t.told.wait_for(held, PatientWait, [&t] { return t.ready || t.nodeEnded; }) || !t.ready) {
      throw std::runtime_error("xterm.js did not start");
    }
  }
  if (setUp.relay) t.relayLog = NextRelayLog();
  std::vector<std::string> arguments = WindowCommand(command, setUp, t.relayLog);
  std::vector<char*> argv = Argv(arguments);
  struct winsize size {
    static_cast<unsigned short>(setUp.rows), static_cast<unsigned short>(setUp.columns), 0, 0
  };
  int master = -1;
  t.command = forkpty(&master, nullptr, nullptr, &size);
  if (t.command < 0) throw std::runtime_error("forkpty");
  if (t.command == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  SetFlags(master);
  const std::lock_guard<std::mutex> held(t.lock);
  t.master = master;
  t.Wake();
}

XtermJsRun::~XtermJsRun() = default;

void XtermJsRun::Type(std::string_view bytes) const {
  WriteAll(terminal->master, bytes);
}

void XtermJsRun::Resize(int columns, std::optional<int> rows) const {
  Terminal& t = *terminal;
  struct winsize size {};
  {
    const std::lock_guard<std::mutex> held(t.lock);
    // What the program wrote before the resize reaches the terminal before
    // it, as it would in a terminal that reads all the time; the thread may
    // not have come to it yet.
    for (std::string output; t.commandsSideOpen && ReadSome(t.master, output, 0) && !output.empty();
         output.clear()) {
      t.forNode += "output " + std::to_string(output.size()) + "\n" + output;
    }
    t.columns = columns;
    t.rows = rows.value_or(t.rows);
    t.Queue("resize " + std::to_string(t.columns) + " " + std::to_string(t.rows) + "\n");
    size.ws_row = static_cast<unsigned short>(t.rows);
    size.ws_col = static_cast<unsigned short>(t.columns);
  }
  ioctl(t.master, TIOCSWINSZ, &size);
}

pid_t XtermJsRun::ProgramId() const {
  return ProgramUnder(terminal->command);
}

std::vector<std::string> XtermJsRun::Rows() const {
  return RowsAsked("rows?\n");
}

std::vector<std::string> XtermJsRun::RowsWithHistory() const {
  return RowsAsked("history?\n");
}

void XtermJsRun::Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const {
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(apart);
    Resize(widths[i]);
  }
}

std::vector<std::string> XtermJsRun::RowsAsked(const std::string& question) const {
  Terminal& t = *terminal;
  const std::lock_guard<std::mutex> oneQuestion(t.asking);
  std::unique_lock<std::mutex> held(t.lock);
  t.shown.reset();
  t.Queue(question);
  t.told.wait_for(held, PatientWait, [&t] { return t.shown.has_value() || t.nodeEnded; });
  if (t.shown) return *std::move(t.shown);
  if (!t.toldNodeEnded) {
    t.toldNodeEnded = true;
    ADD_FAILURE() << (t.nodeEnded ? "xterm.js has ended" : "xterm.js did not show its rows");
  }
  return {};
}

testing::AssertionResult XtermJsRun::WaitForText(std::string_view text) const {
  return WaitForRowHolding([this] { return Rows(); }, text);
}

testing::AssertionResult XtermJsRun::WaitForRow(std::string_view start, std::size_t count) const {
  return WaitForRowsStartingWith([this] { return Rows(); }, start, count);
}

std::vector<RelayEvent> XtermJsRun::RelayEvents() const {
  const std::string& log = terminal->relayLog;
  return log.empty() ? std::vector<RelayEvent>{} : ReadRelayLog(log);
}

std::string XtermJsRun::Answers() const {
  Terminal& t = *terminal;
  const std::lock_guard<std::mutex> held(t.lock);
  return t.answers;
}
