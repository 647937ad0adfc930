/*
 * Runs a command inside a private tmux server. Each ScreenRun starts a server on a socket of its
 * own with one detached window, and keeps the ids of the server and of the window's process. It
 * then types keys, resizes the window and captures its rows through short-lived tmux clients
 * started by Tmux. Captured rows feed the polling waits, WaitForRows and its two wrappers, and the
 * prompt helpers that rebuild a wrapped prompt line from its rows. The destructor kills the
 * server, reaps it, and kills what the window's command left behind.
 */
#include "screen_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "leftovers.h"
#include "program_run.h"

// The first exec lets env, and so the program, take sh's process, so the window's process is the
// program itself; the directory and the path are placed inside single quotes.
std::string ProgramFrom(const std::string& dir, std::string_view locale) {
  return "cd '" + dir + "' && exec env TERM=xterm LC_ALL=" + std::string(locale) + " '" +
         ProgramPath() + "'";
}

// dash takes sh's process the same way, and LC_ALL=C gives the shell the C locale whatever the
// test's own locale is.
std::string ShellFrom(const std::string& dir) {
  return "cd '" + dir + "' && exec env TERM=xterm LC_ALL=C PS1='" + std::string(ShellPrompt) +
         "' dash -i";
}

std::string ProgramThenWhatIsLeft(const std::string& dir, std::string_view locale,
                                  std::chrono::milliseconds quiet) {
  // Bytes left on the terminal come out of cat -v visibly, ESC as ^[; stty
  // counts the silence that ends them in tenths of a second.
  const std::string tenths = std::to_string(std::clamp<long>((quiet.count() + 99) / 100, 1, 255));
  // There is no exec before the program, so the shell goes on after it. printf marks where the
  // leftovers start. stty lets cat read whatever is pending and end after that many tenths of
  // silence. The final exec sleep keeps the window open so that it can be captured.
  return "cd '" + dir + "' && env TERM=xterm LC_ALL=" + std::string(locale) + " '" + ProgramPath() +
         "'; printf '\\nleft:'; stty -icanon min 0 time " + tenths + "; cat -v; " +
         "echo ':end'; exec sleep 600";
}

namespace {

// The cells a row of UTF-8 takes, where each character takes one.
std::size_t Cells(std::string_view row) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), one per character: "é",
  // stored as C3 A9, counts as 1.
  return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

}  // namespace

namespace {

// The rows of the prompt's line as last drawn: from the last row that
// begins with PromptStart up to the one before the next row that begins
// with `next`.
std::vector<std::string> PromptLineRows(const std::vector<std::string>& rows,
                                        std::string_view next) {
  std::vector<std::string> line;
  // Collection restarts at each row that begins with PromptStart. It stops for good at the first
  // later row that begins with `next`, which is left out; rows after that, later prompt rows
  // included, are not looked at.
  bool inside = false;
  for (const std::string& row : rows) {
    if (row.starts_with(PromptStart)) {
      inside = true;
      line.clear();
    }
    if (inside && row.starts_with(next)) break;
    if (inside) line.push_back(row);
  }
  return line;
}

}  // namespace

std::string ShownLine(const std::vector<std::string>& rows, std::size_t columns,
                      std::string_view next) {
  std::string shown;
  for (const std::string& row : PromptLineRows(rows, next)) {
    // Before each following row is added, the text so far is padded to a whole number of rows,
    // putting back the blanks that a wrapped row lost in capture. With 80 columns and 83 cells so
    // far, (80 - 83 % 80) % 80 = 77 blanks bring it to 160; a text already at 160 cells gets 0.
    if (!shown.empty()) shown.append((columns - Cells(shown) % columns) % columns, ' ');
    shown += row;
  }
  // When the text is empty or all blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and
  // the whole string is erased.
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

std::string PromptRows(const std::vector<std::string>& rows, std::string_view next) {
  std::string joined;
  for (const std::string& row : PromptLineRows(rows, next)) {
    joined += (joined.empty() ? "" : "\n") + row;
  }
  return joined;
}

namespace {

// Runs tmux with `arguments` for the server at `socket` and gives its output.
std::string Tmux(const std::string& socket, std::vector<std::string> arguments) {
  // -f /dev/null keeps any user configuration out, and -S points every client at this run's own
  // server.
  arguments.insert(arguments.begin(), {"tmux", "-S", socket, "-f", "/dev/null"});
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, stdout becomes the pipe. Both pipe ends are then closed so that the parent's
    // read sees end of file once tmux exits. Exit status 127 marks an exec that failed.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end of file.
  close(out[1]);
  std::string output;
  char chunk[4096];
  ssize_t got = 0;
  // Reads up to end of file before waiting, so a large capture cannot fill the pipe and stall
  // tmux.
  while ((got = read(out[0], chunk, sizeof chunk)) > 0) {
    output.append(chunk, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a failed exec (127) or an abnormal end throws. Any other nonzero exit of tmux returns
  // whatever tmux printed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) throw std::runtime_error("no tmux");
  return output;
}

// A socket of its own for each server, in the test program's scratch folder.
std::string NextSocket() {
  // Counts servers per test process, giving the socket names tmux-1, tmux-2 and so on.
  static int servers = 0;
  return ScratchFolder() + "/tmux-" + std::to_string(++servers);
}

// Whether the process has ended, reaping it where this program is its
// parent: the subreaper of tmux's server, which leaves its client.
bool Ended(pid_t pid) {
  // WNOHANG reaps only a child that has ended. For a process that is not a child, waitpid fails
  // and ProcessState decides; 'Z', 'X' and '?' count as ended.
  if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
  const char state = ProcessState(pid);
  return state == 'Z' || state == 'X' || state == '?';
}

}  // namespace

ScreenRun::ScreenRun(const std::string& command, const ScreenSetUp& setUp)
    : socket(NextSocket()), relayLog(setUp.relay ? NextRelayLog() : "") {
  // -d starts the session detached, so no client terminal is needed. The size given here is the
  // window's size at the start.
  std::vector<std::string> arguments{
      "new-session", "-d", "-x", std::to_string(setUp.columns), "-y", std::to_string(setUp.rows)};
  for (std::string& argument : WindowCommand(command, setUp, relayLog)) {
    arguments.push_back(std::move(argument));
  }
  Tmux(socket, arguments);
  // Prints the server's pid and the pid of the pane's process. Unless both parse as positive
  // numbers, the command ended before the pane could be read. The socket is removed here because a
  // constructor that throws runs no destructor.
  std::istringstream ids(Tmux(socket, {"display-message", "-p", "#{pid} #{pane_pid}"}));
  if (!(ids >> serverId >> windowId) || serverId <= 0 || windowId <= 0) {
    std::filesystem::remove(socket);
    throw std::runtime_error("the window's command ended at once: " + command);
  }
}

// The server hangs the window's terminal up, which its command may outlive,
// and leaves its socket behind.
ScreenRun::~ScreenRun() {
  // Unless the window's command has ended, and the server with it.
  const std::vector<pid_t> window =
      ParentOf(windowId) == serverId ? ProcessTree(windowId) : std::vector<pid_t>{};
  // An error from kill-server is swallowed, since the server may already be gone and an exception
  // must not leave a destructor.
  try {
    Tmux(socket, {"kill-server"});
  } catch (const std::exception&) {
  }
  // A server that has not ended within WaitUntil's wait is killed and waited for once more.
  if (!WaitUntil([this] { return Ended(serverId); })) {
    KillAll({serverId});
    WaitUntil([this] { return Ended(serverId); });
  }
  // The window's processes, gathered before the server was killed, are killed now, because the
  // hang-up need not end them.
  KillAll(window);
  // The error_code overloads keep removal from throwing when a file is already gone.
  std::error_code error;
  std::filesystem::remove(socket, error);
  if (!relayLog.empty()) std::filesystem::remove(relayLog, error);
}

// tmux sets the window's new size on its terminal a moment after the
// command returns; keys typed before that would meet the old width.
void ScreenRun::Resize(int columns, std::optional<int> rows) const {
  // /proc/<pid>/fd/0 of the window's process is its terminal. O_NOCTTY keeps it from becoming this
  // process's controlling terminal.
  const std::string terminal = "/proc/" + std::to_string(windowId) + "/fd/0";
  const int fd = open(terminal.c_str(), O_RDONLY | O_NOCTTY);
  struct winsize size {};
  // The current size supplies the height to keep when `rows` is not given.
  ioctl(fd, TIOCGWINSZ, &size);
  const int height = rows.value_or(size.ws_row);
  Tmux(socket, {"resize-window", "-x", std::to_string(columns), "-y", std::to_string(height)});
  WaitUntil([&] {
    return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col == columns && size.ws_row == height;
  });
  close(fd);
}

void ScreenRun::Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const {
  // Every width but the last is set without waiting, with `apart` after each; the last goes
  // through Resize, which waits for it. With {100, 120, 90} the window ends 90 wide at the height
  // it had.
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
    Tmux(socket, {"resize-window", "-x", std::to_string(widths[i])});
    std::this_thread::sleep_for(apart);
  }
  if (!widths.empty()) Resize(widths.back());
}

pid_t ScreenRun::ProgramId() const {
  return ProgramUnder(windowId);
}

std::vector<RelayEvent> ScreenRun::RelayEvents() const {
  // With no relay the path is empty, so no file is read.
  return relayLog.empty() ? std::vector<RelayEvent>{} : ReadRelayLog(relayLog);
}

void ScreenRun::Type(std::string_view bytes) const {
  // With -H each byte is sent as a hex key, so control bytes and non-ASCII bytes reach the
  // terminal unchanged: "a\r" is sent as 61 0d.
  std::vector<std::string> keys{"send-keys", "-H"};
  for (const char byte : bytes) {
    char hex[3];
    // Two hex digits and the terminator.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    keys.emplace_back(hex);
  }
  Tmux(socket, keys);
}

namespace {

std::vector<std::string> RowsOf(const std::string& captured) {
  std::istringstream screen(captured);
  std::vector<std::string> rows;
  for (std::string row; std::getline(screen, row);) {
    // Trailing blanks are dropped, but a blank row stays as an empty row, so row positions match
    // the screen.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::vector<std::string> ScreenRun::Rows() const {
  // -p prints the visible pane.
  return RowsOf(Tmux(socket, {"capture-pane", "-p"}));
}

std::vector<std::string> ScreenRun::RowsWithHistory() const {
  // -S - starts the capture at the beginning of the history.
  return RowsOf(Tmux(socket, {"capture-pane", "-p", "-S", "-"}));
}

testing::AssertionResult OnePromptLineBelowTheBanner(const std::vector<std::string>& rows) {
  // Points at the banner's last line, or at end() when it is absent; then rows.end() - credit is 0
  // and the check below fails.
  const auto credit = std::find(rows.begin(), rows.end(), BannerLastLine);
  // Exactly one prompt row passes; zero rows also fail, under the same message.
  if (RowsStartingWith(rows, PromptStart) != 1) {
    return testing::AssertionFailure()
           << "a copy of the prompt line: " << testing::PrintToString(rows);
  }
  // The banner's line needs two rows after it: an empty one, then the prompt row.
  if (rows.end() - credit < 3 || !credit[1].empty() || !credit[2].starts_with(PromptStart)) {
    return testing::AssertionFailure()
           << "the banner did not stand: " << testing::PrintToString(rows);
  }
  return testing::AssertionSuccess();
}

std::size_t RowsStartingWith(const std::vector<std::string>& rows, std::string_view start) {
  return static_cast<std::size_t>(std::count_if(
      rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(start); }));
}

testing::AssertionResult WaitForRows(
    const std::function<std::vector<std::string>()>& rowsNow,
    const std::function<bool(const std::vector<std::string>&)>& holds, const std::string& wanted) {
  // Each look at tmux's screen starts a tmux client: a look every 20 ms.
  constexpr int StepMs = 20;
  // The deadline is fixed once, so the whole wait lasts PatientWait however long each capture
  // takes.
  const auto deadline = std::chrono::steady_clock::now() + PatientWait;
  // Rows are taken before the first check, so a condition that already holds returns at once
  // without sleeping.
  std::vector<std::string> rows = rowsNow();
  while (!holds(rows)) {
    if (MsLeft(deadline) == 0) {
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "no " << wanted << " on the screen:\n";
      // The failure shows the last rows taken, each prefixed with "| ", which is the screen the
      // check last failed on.
      for (const std::string& row : rows) failure << "| " << row << "\n";
      return failure;
    }
    // Sleeps no longer than the time left, so the last look falls at the deadline and not up to 20
    // ms past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(MsLeft(deadline), StepMs)));
    rows = rowsNow();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult WaitForRowsStartingWith(
    const std::function<std::vector<std::string>()>& rowsNow, std::string_view start,
    std::size_t count) {
  // `count` is a lower bound: more matching rows pass too.
  return WaitForRows(
      rowsNow,
      [&](const std::vector<std::string>& rows) { return RowsStartingWith(rows, start) >= count; },
      std::to_string(count) + " rows beginning with \"" + std::string(start) + "\"");
}

testing::AssertionResult WaitForRowHolding(const std::function<std::vector<std::string>()>& rowsNow,
                                           std::string_view text) {
  return WaitForRows(
      rowsNow,
      [&](const std::vector<std::string>& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
          // The text may sit anywhere in a row, not only at its start.
          return row.find(text) != std::string::npos;
        });
      },
      "row holding \"" + std::string(text) + "\"");
}

testing::AssertionResult ScreenRun::WaitForRow(std::string_view start, std::size_t count) const {
  // The lambda captures this, so each poll captures the window as it is at that moment.
  return WaitForRowsStartingWith([this] { return Rows(); }, start, count);
}

testing::AssertionResult ScreenRun::WaitForText(std::string_view text) const {
  return WaitForRowHolding([this] { return Rows(); }, text);
}
