// The program inside tmux, a real terminal emulator, for what the user sees
// once the terminal has rendered the bytes: tabs, wide characters, the wrap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScreenRun {
  std::string server;  // a tmux server of the run's own

  // Starts `command` under sh in an 80-column window.
  explicit ScreenRun(const std::string& command);
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;
  ~ScreenRun();

  // Sends the bytes as keys, exactly as they are.
  void Type(std::string_view bytes) const;
  // Makes the window `columns` wide, as a user dragging its edge would.
  void Resize(int columns) const;
  // The window's rows as rendered, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // Waits until `count` rows begin with `start`.
  [[nodiscard]] bool WaitForRow(std::string_view start, std::size_t count = 1) const;
};

// The rows from the last one that begins with `first` up to the one before
// the row that begins with `next`, joined by line feeds: the line as last drawn.
std::string RowsBetween(const std::vector<std::string>& rows, std::string_view first,
                        std::string_view next);
