// The line on the screen that keys are read for, the name at the prompt or
// the pause's Enter, in one place: what ends it, and what an event on the
// screen asks of it.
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
  // The window's width when the line was last drawn, and the narrowest it
  // was seen to be since.
  std::size_t drawnColumns = 0;
  std::size_t narrowestColumns = 0;
};

// The line as the layout sees it on the screen.
DrawnLine Drawn(const ScreenLine& line);

// Draws the line for the first time, at the cursor. An event on the screen
// before this asks for nothing more.
void DrawLine(ScreenLine& line);

// Goes back `rowsUp` rows to the line's start, clears the screen from there
// and draws the line over it. Without control sequences only the cursor's
// own row can be drawn over, `blanks` spaces covering what the line no
// longer holds; a line that would have to climb a row goes on a fresh line.
void DrawLineAgain(ScreenLine& line, std::size_t rowsUp, std::size_t blanks = 0);

// Draws the line again as `event` on the screen asks, by the plan the layout
// gives, where the line is shown.
void AnswerScreenEvent(ScreenLine& line, ScreenEvent event);

// Draws the line again on the next line, below what the screen holds.
void DrawOnAFreshLine(ScreenLine& line);

// Asks the terminal where its cursor is, for a plan that needs to know; an
// answer that cannot be had is an answer too, of no column. None when the
// window changed before the answer came: the plan is for a width gone.
std::optional<CursorAnswer> AskWhereTheCursorIs();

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
