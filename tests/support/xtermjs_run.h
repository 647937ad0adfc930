// The program on a pseudo-terminal whose other side is xterm.js, the
// terminal engine of VS Code's terminal and of many web terminals, run
// headless by node (xtermjs_terminal.js). It re-wraps its rows on a resize,
// as tmux does, all but the row the cursor is on, which it cuts, as libvterm
// does; and where a character has filled the last column, it reports the
// cursor one column past the margin. The same calls as ScreenRun and
// VtermRun, so that one test runs in all three.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen_set_up.h"

struct XtermJsRun {
  // What this build lacks to run xterm.js: node, or the package that the
  // build installs; empty where it has both. A cross build has neither for
  // its architecture's tests, and their rows skip.
  static std::string Missing();
  static bool Available();

  // Starts `command` under sh in a terminal as `setUp` says, once xterm.js
  // is ready to answer it.
  explicit XtermJsRun(const std::string& command, const ScreenSetUp& setUp = {});
  XtermJsRun(const XtermJsRun&) = delete;
  XtermJsRun& operator=(const XtermJsRun&) = delete;
  ~XtermJsRun();

  // Sends the bytes as keys, exactly as they are.
  void Type(std::string_view bytes) const;
  // Makes the terminal `columns` wide, and `rows` high where given, and then
  // tells the kernel, as a terminal whose window is dragged does. The output
  // read before is rendered at the old size, and what comes after at the new.
  void Resize(int columns, std::optional<int> rows = {}) const;
  // The program's process, wherever it stands under the command; -1 while
  // there is none.
  [[nodiscard]] pid_t ProgramId() const;
  // The rows on the screen as the terminal holds them once it has rendered
  // all the output read so far, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // The rows scrolled off into the history, then Rows().
  [[nodiscard]] std::vector<std::string> RowsWithHistory() const;
  // Makes the terminal each of `widths` wide in turn, `apart` from each
  // other, as a drag or a maximise does.
  void Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const;
  // Waits until a row holds `text`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForText(std::string_view text) const;
  // Waits until `count` rows begin with `start`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForRow(std::string_view start,
                                                    std::size_t count = 1) const;
  // What the relay's log says so far; nothing where there is no relay.
  [[nodiscard]] std::vector<RelayEvent> RelayEvents() const;
  // Everything the terminal has said back to the program so far, its
  // answers to reports, one after another.
  [[nodiscard]] std::string Answers() const;

  struct Terminal;

 private:
  // The rows xterm.js gives for `question`, once all output before it is in.
  [[nodiscard]] std::vector<std::string> RowsAsked(const std::string& question) const;

 public:
  std::unique_ptr<Terminal> terminal;
};
