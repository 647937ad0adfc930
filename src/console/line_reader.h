// The keys of one line on the screen, the name at the prompt or the pause's
// Enter, read in one place: what ends the line, and when the line is drawn
// again on a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "console/keys.h"

enum class LineEnds : std::uint8_t {
  // Enter or LF (Ctrl-J); piped, a line ends at LF, CR LF or CR.
  Name,
  // Enter alone. LF only where the terminal's line mode turned Enter into it:
  // the terminal was left in that mode, or the key was typed before the switch.
  Pause,
};

struct ScreenLine {
  LineEnds ends;
  // Writes the whole line from its start.
  std::function<void()> draw;
  // Drawn again on a fresh line after a stop and a continue in the foreground,
  // which may have left anything on the screen.
  bool drawnAgainAfterStop;
  // Drawn again on a fresh line when the window's width changes, since its
  // rows are no longer where they were laid out. A terminal that re-wraps
  // its lines to the new width (tmux, GNU screen, VTE) has moved the old
  // rows, and one that does not (xterm, the Linux console) has left them as
  // they were: no count of rows up is right for both. So the old copy stays
  // where it is, and every later erase counts from the new one, laid out at
  // the width it was drawn at.
  bool drawnAgainAfterResize;
};

// Draws the line for the first time. A continue or a resize before this asks
// for nothing more.
void DrawLine(const ScreenLine& line);

// The next key of the line. Enter, as a Byte key of 13, stands for every key
// that ends it; empty when input has ended. Never gives Continued or Resized:
// those draw the line again here, as the line asks.
std::optional<Key> ReadLineKey(const ScreenLine& line);
