#include "vterm_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "patient_wait.h"
#include "process_probe.h"
#include "screen_run.h"

// libvterm is fed from the pseudo-terminal by a thread of its own, as a
// terminal reads its program's output all the time: an answer to a report
// goes back at once, whatever the test is doing.
struct VtermRun::Terminal {
  int master = -1;
  pid_t pid = -1;
  std::string relayLog;
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
  mutable std::mutex lock;
  std::vector<std::string> history;  // rows scrolled off the top, oldest first
  std::atomic<bool> ending{false};
  std::thread reader;

  void Read() {
    while (!ending) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(master, chunk, sizeof chunk);
      // The pseudo-terminal's other side is gone once the command has ended.
      if (got <= 0 && errno != EINTR && errno != EAGAIN) return;
      if (got <= 0) continue;
      const std::lock_guard<std::mutex> held(lock);
      vterm_input_write(vterm, chunk, static_cast<std::size_t>(got));
    }
  }
};

namespace {

// What the terminal says back to the program: its answers to reports.
void Answer(const char* bytes, std::size_t length, void* user) {
  WriteAll(static_cast<VtermRun::Terminal*>(user)->master, {bytes, length});
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text of a row of cells, without its trailing blanks.
std::string TextOf(const VTermScreenCell* cells, int width,
                   const std::function<VTermScreenCell(int)>& cellAt = {}) {
  std::string text;
  for (int column = 0; column < width; ++column) {
    const VTermScreenCell cell = cells != nullptr ? cells[column] : cellAt(column);
    if (cell.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(text, cell.chars[i]);
    }
    if (cell.width == 2) ++column;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int KeepScrolledRow(int columns, const VTermScreenCell* cells, void* user) {
  static_cast<VtermRun::Terminal*>(user)->history.push_back(TextOf(cells, columns));
  return 1;
}

// Only the rows that scroll off are kept; every other callback is left out.
VTermScreenCallbacks KeepingHistory() {
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = KeepScrolledRow;
  return callbacks;
}

}  // namespace

bool VtermRun::Available() {
  return true;
}

VtermRun::VtermRun(const std::string& command, const ScreenSetUp& setUp)
    : terminal(std::make_unique<Terminal>()) {
  Terminal& t = *terminal;
  if (setUp.relay) t.relayLog = NextRelayLog();
  std::vector<std::string> arguments = WindowCommand(command, setUp, t.relayLog);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  struct winsize size {
    static_cast<unsigned short>(setUp.rows), static_cast<unsigned short>(setUp.columns), 0, 0
  };
  t.pid = forkpty(&t.master, nullptr, nullptr, &size);
  if (t.pid < 0) throw std::runtime_error("forkpty");
  if (t.pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  t.vterm = vterm_new(setUp.rows, setUp.columns);
  vterm_set_utf8(t.vterm, 1);
  vterm_output_set_callback(t.vterm, Answer, &t);
  t.screen = vterm_obtain_screen(t.vterm);
  static const VTermScreenCallbacks keepingHistory = KeepingHistory();
  vterm_screen_set_callbacks(t.screen, &keepingHistory, &t);
  vterm_screen_reset(t.screen, 1);
  t.reader = std::thread([&t] { t.Read(); });
}

// The command and whatever it started go, the program under a shell that
// goes on after it included.
VtermRun::~VtermRun() {
  Terminal& t = *terminal;
  KillAll(ProcessTree(t.pid));
  waitpid(t.pid, nullptr, 0);
  t.ending = true;
  t.reader.join();
  close(t.master);
  vterm_free(t.vterm);
  std::error_code error;
  if (!t.relayLog.empty()) std::filesystem::remove(t.relayLog, error);
}

void VtermRun::Type(std::string_view bytes) const {
  WriteAll(terminal->master, bytes);
}

void VtermRun::Resize(int columns, std::optional<int> rows) const {
  Terminal& t = *terminal;
  const std::lock_guard<std::mutex> held(t.lock);
  // What the program wrote before the resize reaches the terminal before it,
  // as it would have in a terminal that reads all the time; the reader thread
  // may not have come to it yet.
  for (pollfd ready{t.master, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
    char chunk[4096];
    const ssize_t got = read(t.master, chunk, sizeof chunk);
    if (got <= 0) break;
    vterm_input_write(t.vterm, chunk, static_cast<std::size_t>(got));
  }
  int height = 0;
  int width = 0;
  vterm_get_size(t.vterm, &height, &width);
  height = rows.value_or(height);
  vterm_set_size(t.vterm, height, columns);
  const struct winsize size {
    static_cast<unsigned short>(height), static_cast<unsigned short>(columns), 0, 0
  };
  ioctl(t.master, TIOCSWINSZ, &size);
}

void VtermRun::Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const {
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(apart);
    Resize(widths[i]);
  }
}

pid_t VtermRun::ProgramId() const {
  return ProgramUnder(terminal->pid);
}

std::vector<RelayEvent> VtermRun::RelayEvents() const {
  const std::string& log = terminal->relayLog;
  return log.empty() ? std::vector<RelayEvent>{} : ReadRelayLog(log);
}

std::vector<std::string> VtermRun::Rows() const {
  Terminal& t = *terminal;
  const std::lock_guard<std::mutex> held(t.lock);
  int height = 0;
  int width = 0;
  vterm_get_size(t.vterm, &height, &width);
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    rows.push_back(TextOf(nullptr, width, [&](int column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(t.screen, {row, column}, &cell);
      return cell;
    }));
  }
  return rows;
}

std::vector<std::string> VtermRun::RowsWithHistory() const {
  std::vector<std::string> rows = Rows();
  const std::lock_guard<std::mutex> held(terminal->lock);
  rows.insert(rows.begin(), terminal->history.begin(), terminal->history.end());
  return rows;
}

testing::AssertionResult VtermRun::WaitForText(std::string_view text) const {
  return WaitForRowHolding([this] { return Rows(); }, text);
}

testing::AssertionResult VtermRun::WaitForRow(std::string_view start, std::size_t count) const {
  return WaitForRowsStartingWith([this] { return Rows(); }, start, count);
}
