// The program inside tmux, a real terminal emulator, for what the user sees
// once the terminal has rendered the bytes: tabs, wide characters, the wrap.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"
#include "screen_set_up.h"

// A row's trailing blanks are not kept, the prompt's own included.
inline const std::string PromptRow = std::string(Prompt.substr(0, Prompt.size() - 1));
// How a row that begins a prompt line begins, in a window narrower than the
// prompt too.
inline constexpr std::string_view PromptStart = Prompt.substr(0, 20);

// U+0378 is unassigned: no C library knows a width for it, and tmux draws
// it in none.
inline constexpr std::string_view UnknownWidthCharacter = "\xcd\xb8";

// The command that starts `dash -i` in `dir`, with ShellPrompt, in place of
// sh; and that prompt's row, whose trailing blank is not kept.
std::string ShellFrom(const std::string& dir);
inline constexpr std::string_view ShellPromptRow = ShellPrompt.substr(0, ShellPrompt.size() - 1);

// The command that starts the program from `dir`, with TERM=xterm and
// LC_ALL=`locale`, in place of the shell, so that the window's process is
// the program's.
std::string ProgramFrom(const std::string& dir, std::string_view locale);

// The same, not in place of the shell: once the program has exited, the
// shell shows what it left unread on the terminal, between "left:" and
// ":end" (LeftNothing when nothing), and stays.
// `quiet` is how long the terminal must stay silent before what is left is
// taken to be all: behind a far link, an answer may still be on its way.
std::string ProgramThenWhatIsLeft(const std::string& dir, std::string_view locale,
                                  std::chrono::milliseconds quiet = std::chrono::milliseconds(100));
inline constexpr std::string_view LeftNothing = "left::end";

// The prompt's line as last drawn, from the last row that begins with
// PromptStart up to the one before the next row that begins with `next`: as
// a terminal `columns` wide shows it, its rows joined into one line;
std::string ShownLine(const std::vector<std::string>& rows, std::size_t columns,
                      std::string_view next);
// and as its rows hold it, joined by line feeds.
std::string PromptRows(const std::vector<std::string>& rows, std::string_view next);

// The program in a tmux window as `ScreenSetUp` says: its size, and
// whether its terminal is far away, behind the relay.
struct ScreenRun {
  // Starts `command` under sh in a window as `setUp` says.
  explicit ScreenRun(const std::string& command, const ScreenSetUp& setUp = {});
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;
  ~ScreenRun();

  // Sends the bytes as keys, exactly as they are.
  void Type(std::string_view bytes) const;
  // Makes the window `columns` wide, and `rows` high where given, as a user
  // dragging its edge would. Returns once the window has the new size, which
  // reaches a command behind the relay only later.
  void Resize(int columns, std::optional<int> rows = {}) const;
  // Makes the window each of `widths` wide in turn, `apart` from each other,
  // as a drag or a maximise does, without waiting for the window to have
  // each; returns once it has the last.
  void Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const;
  // The program's process, wherever it stands in the window: the command,
  // its child or, behind the relay, the relay's; -1 while there is none.
  [[nodiscard]] pid_t ProgramId() const;
  // The window's rows as rendered, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // The rows that scrolled off into the window's history, then Rows(): what
  // the user can still scroll back to. tmux pushes rows above the cursor into
  // its history where a line it re-wraps takes more rows.
  [[nodiscard]] std::vector<std::string> RowsWithHistory() const;
  // Waits until a row holds `text`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForText(std::string_view text) const;
  // Waits until `count` rows begin with `start`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForRow(std::string_view start,
                                                    std::size_t count = 1) const;
  // What the relay's log says so far; nothing where there is no relay.
  [[nodiscard]] std::vector<RelayEvent> RelayEvents() const;

  std::string socket;  // of a tmux server of the run's own
  pid_t serverId = -1;
  // The process that the window's command runs in: the relay, where it is there.
  pid_t windowId = -1;
  std::string relayLog;
};

// Asks `holds` of the rows `rowsNow` gives every 20 ms, for PatientWait at
// most; a failure shows the screen and what was `wanted`. The waits of every
// terminal a test renders in.
testing::AssertionResult WaitForRows(
    const std::function<std::vector<std::string>()>& rowsNow,
    const std::function<bool(const std::vector<std::string>&)>& holds, const std::string& wanted);
// Until `count` rows begin with `start`, or a row holds `text`.
testing::AssertionResult WaitForRowsStartingWith(
    const std::function<std::vector<std::string>()>& rowsNow, std::string_view start,
    std::size_t count);
testing::AssertionResult WaitForRowHolding(const std::function<std::vector<std::string>()>& rowsNow,
                                           std::string_view text);

// One prompt line on the screen, right below the banner's last line and the
// empty line after it: no copy left behind, and nothing above erased.
testing::AssertionResult OnePromptLineBelowTheBanner(const std::vector<std::string>& rows);

// How many of the rows begin with `start`.
std::size_t RowsStartingWith(const std::vector<std::string>& rows, std::string_view start);
