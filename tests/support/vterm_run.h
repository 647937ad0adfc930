// The program on a pseudo-terminal whose other side is libvterm, the
// terminal engine of Neovim's and Emacs's terminals. Where tmux re-wraps the
// rows on a resize, libvterm cuts them, as xterm and the Linux console do;
// it answers the program's reports as any terminal does, at once, and gives
// its screen as rows. The same calls as ScreenRun, so that one test runs in
// both.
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

struct VtermRun {
  // Whether this build has libvterm: cross builds have none for their
  // architecture, and their tests skip.
  static bool Available();

  // Starts `command` under sh in a terminal as `setUp` says.
  explicit VtermRun(const std::string& command, const ScreenSetUp& setUp = {});
  VtermRun(const VtermRun&) = delete;
  VtermRun& operator=(const VtermRun&) = delete;
  ~VtermRun();

  // Sends the bytes as keys, exactly as they are.
  void Type(std::string_view bytes) const;
  // Makes the terminal `columns` wide, and `rows` high where given, and then
  // tells the kernel, as a terminal whose window is dragged does.
  void Resize(int columns, std::optional<int> rows = {}) const;
  // Makes the terminal each of `widths` wide in turn, `apart` from each
  // other, as a drag or a maximise does.
  void Drag(const std::vector<int>& widths, std::chrono::milliseconds apart) const;
  // The program's process, wherever it stands under the command; -1 while
  // there is none.
  [[nodiscard]] pid_t ProgramId() const;
  // The rows as the terminal holds them now, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // The rows that scrolled off the top, then Rows().
  [[nodiscard]] std::vector<std::string> RowsWithHistory() const;
  // Waits until a row holds `text`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForText(std::string_view text) const;
  // Waits until `count` rows begin with `start`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForRow(std::string_view start,
                                                    std::size_t count = 1) const;
  // What the relay's log says so far; nothing where there is no relay.
  [[nodiscard]] std::vector<RelayEvent> RelayEvents() const;

  struct Terminal;
  std::unique_ptr<Terminal> terminal;
};
