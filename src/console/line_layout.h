// Where the typed name stands on the screen, worked out without asking the
// terminal anything: the prompt's width, the characters typed and the window's
// columns go in, and how to take characters back off the screen, or how to
// draw the line again when the screen changed, comes out. The line input
// keeps the keys and the writing; this is only geometry, so that a table of
// cases can pin it down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/screen_event.h"

// A window that reports no width (a serial console, `stty cols 0`) is laid
// out as this many columns, the usual default.
inline constexpr std::size_t AssumedColumns = 80;

enum class GlyphKind : std::uint8_t {
  Printing,  // takes `width` columns: 0 for a combining mark, 1, or 2 for a wide character
  Space,     // one column, and a blank for the word erase
  Tab,       // up to the next stop, and a blank for the word erase
  // The C library knows no width for it, and terminals draw it in none, one
  // or two columns: never erased by backspaces, and the rows of a line that
  // holds one are counted as few as they can be.
  UnknownWidth,
};

// One character of the name as the screen shows it.
struct Glyph {
  GlyphKind kind;
  std::uint8_t width;  // Printing only
  std::uint8_t bytes;  // how many bytes of the name it holds
};

// The line as it was drawn: a prompt of one-column characters, the glyphs
// after it, and the window's width it was laid out at (0: unknown).
struct DrawnLine {
  std::size_t promptWidth;
  std::span<const Glyph> glyphs;
  std::size_t columns;
};

// How to take the last characters off the screen. Backspaces alone (BS SP BS
// for each column) where every one of them is a single column with the
// cursor behind it on its own row before and after, and nothing of unknown
// width stands in the line; otherwise the cursor goes back to the prompt's
// start, `rowsUp` rows up, and the line is drawn again.
struct ErasePlan {
  bool redraw;
  std::size_t rowsUp;
  // The columns the erased characters were laid out in, one for each of
  // unknown width: the backspaces to send when the plan is plain, or when the
  // terminal takes no sequences.
  std::size_t columns;
  friend bool operator==(const ErasePlan&, const ErasePlan&) = default;
};

// The plan for erasing the last `count` glyphs of the line.
ErasePlan PlanErase(const DrawnLine& line, std::size_t count);

enum class Redraw : std::uint8_t {
  Nothing,    // the line stands where it was drawn, laid out as it is now
  InPlace,    // back `rowsUp` rows to its first one, cleared, and drawn over
  FreshLine,  // drawn again on the next line, since no one knows its rows now
};

struct RedrawPlan {
  Redraw how;
  std::size_t rowsUp;
  friend bool operator==(const RedrawPlan&, const RedrawPlan&) = default;
};

// What the line needs after `event`, with the window now `columns` wide (0:
// unknown). After a stop the shell has written below it: a fresh line. A
// width that stayed leaves every row where it was. A new width re-wraps the
// rows on some terminals (tmux, GNU screen, VTE) and not on others (xterm,
// the Linux console), so the line is drawn over itself only where it takes
// the same rows either way; one that fits on one row at both widths always
// does. A count of rows up is never more than the line can take, so a redraw
// never rises above the prompt's first row.
RedrawPlan PlanRedraw(const DrawnLine& line, std::size_t columns, ScreenEvent event);

// How many of the last glyphs the word erase takes: the blanks before the
// cursor, then the other characters before them, as the terminal's own line
// mode does.
std::size_t LastWordLength(std::span<const Glyph> glyphs);
