// The program inside tmux, a real terminal emulator, for what the user sees
// once the terminal has rendered the bytes: tabs, wide characters, the wrap.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"

// The prompt, which the name typed follows on its row.
inline const std::string Typed = std::string(Prompt);
// A row's trailing blanks are not kept, the prompt's own included.
inline const std::string PromptRow = std::string(Prompt.substr(0, Prompt.size() - 1));

// The command that starts the program from `dir`, with TERM=xterm and
// LC_ALL=`locale`, in place of the shell, so that the window's process is
// the program's.
std::string ProgramFrom(const std::string& dir, std::string_view locale);

struct ScreenRun {
  std::string server;  // a tmux server of the run's own

  // Starts `command` under sh in an 80-column window.
  explicit ScreenRun(const std::string& command);
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;
  ~ScreenRun();

  // Sends the bytes as keys, exactly as they are.
  void Type(std::string_view bytes) const;
  // Makes the window `columns` wide and `rows` high, as a user dragging its
  // edge would.
  void Resize(int columns, int rows = 24) const;
  // The process that the window's command runs in: the program, where the
  // command ends by exec'ing it.
  [[nodiscard]] pid_t ProcessId() const;
  // The window's rows as rendered, without trailing blanks.
  [[nodiscard]] std::vector<std::string> Rows() const;
  // Waits until a row holds `text`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForText(std::string_view text) const;
  // Waits until `count` rows begin with `start`; a failure shows the screen.
  [[nodiscard]] testing::AssertionResult WaitForRow(std::string_view start,
                                                    std::size_t count = 1) const;
};

// How many of the rows begin with `start`.
std::size_t RowsStartingWith(const std::vector<std::string>& rows, std::string_view start);

// The rows from the last one that begins with `first` up to the one before
// the row that begins with `next`, joined by line feeds: the line as last drawn.
std::string RowsBetween(const std::vector<std::string>& rows, std::string_view first,
                        std::string_view next);
