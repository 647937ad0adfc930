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
  // The window's rows as rendered, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // Waits until a row begins with `start`.
  [[nodiscard]] bool WaitForRow(std::string_view start) const;
};

// The rows from the one that begins with `first` up to the one before the
// row that begins with `next`, joined by line feeds.
std::string RowsBetween(const std::vector<std::string>& rows, std::string_view first,
                        std::string_view next);
