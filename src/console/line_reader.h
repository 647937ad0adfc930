// The line on the screen that keys are read for, the name at the prompt or
// the pause's Enter, in one place: what ends it, what a change to it asks of
// the screen, and the one place that asks the terminal where its cursor is
// when the layout cannot tell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/line_layout.h"
#include "console/screen_event.h"

// How long the window's width must hold still before the line is drawn
// again for it. A drag or a maximise sends a storm of widths, and over ssh
// the program reads each one late: a redraw for a width already gone would
// climb rows that are not the line's. Keys typed meanwhile wait, in order.
inline constexpr std::int64_t SettleMs = 150;

enum class LineEnds : std::uint8_t {
  // Enter or LF (Ctrl-J); piped, a line ends at LF, CR LF or CR.
  Name,
  // Enter alone, and LF only where the terminal's own line mode made it
  // (EndsPause says when).
  Pause,
};

struct ScreenLine {
  LineEnds ends;
  // The prompt, of one-column characters, and what writes it.
  std::size_t promptWidth;
  std::function<void()> drawPrompt;
  // On the output terminal, where it is drawn again when the screen asks.
  bool shown;
  // What is typed after the prompt is shown too.
  bool echoed;
  // What is typed, and its characters as the screen shows them.
  std::string text{};
  std::vector<Glyph> glyphs{};
  // The window's width when the line was last drawn, and whether the cursor
  // has been moved on from the margin since.
  std::size_t drawnColumns = 0;
  bool movedOn = false;
};

// The line as the layout sees it on the screen.
DrawnLine Drawn(const ScreenLine& line);

// Draws the line for the first time, at the cursor. An event on the screen
// before this asks for nothing more.
void DrawLine(ScreenLine& line);

// What happened to the line: `event` came, or else its last `erased`
// characters are to be taken off the screen.
struct LineChange {
  std::optional<ScreenEvent> event{};
  std::size_t erased = 0;
};

// The plan for the line after `change`, with the line as it stands drawn.
// A resize is planned once the window has held still for SettleMs; where the
// layout cannot tell the rows, the terminal is asked where its cursor is,
// and a window that changes before the answer comes turns the change into a
// resize, for the newest width. A stop and `fg` meanwhile puts the line on a
// fresh line.
LinePlan PlanWithTheTerminal(ScreenLine& line, LineChange change);

// Carries out the plan, with the line as it now is.
void ShowPlan(ScreenLine& line, const LinePlan& plan);

// What the line's next key does.
enum class LineKeyKind : std::uint8_t {
  Typed,       // a key for the line, in `key`
  LineEnded,   // a key that ends the line, or for the pause the end of input
  InputEnded,  // the input ended before the line did
};

struct LineKey {
  LineKeyKind kind;
  Key key{};
};

// The next key of the line. An event on the screen is answered here, by the
// plan the layout gives.
LineKey ReadLineKey(ScreenLine& line);
