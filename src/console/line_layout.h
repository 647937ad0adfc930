// Where the typed name stands on the screen, worked out without the
// terminal: the prompt's width, the characters as they were drawn and the
// window's columns go in, and how to take characters back off the screen, or
// how to draw the line again when the screen changed, comes out. Where the
// rows cannot be known from that alone, the plan is to ask the terminal
// where its cursor is, and the answer goes in too. The line input keeps the
// keys, the writing and the asking; this is only geometry, so that a table
// of cases can pin it down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/screen_event.h"

// A window that reports no width (a serial console, `stty cols 0`) is taken
// to be at least this wide; its Tabs are drawn as at this width.
inline constexpr std::size_t AssumedColumns = 80;

// A Tab is drawn as the spaces to the next multiple of this column, as
// readline draws it, so the terminal's own tab stops never matter and the
// cells it holds are the ones the program wrote.
inline constexpr std::size_t TabStop = 8;

enum class GlyphKind : std::uint8_t {
  Printing,  // `width` columns: 0 for a mark, 1, or 2 for a wide character
  Space,     // one column, and a blank for the word erase
  Tab,       // `width` spaces, as PlaceTabs says, and a blank for the word erase
  // No width is known for it, and terminals draw it in none, one or two
  // columns: never erased by backspaces, and laid out in each of them.
  UnknownWidth,
  // U+200D: no column; the character after it may be drawn joined to the
  // one before, so its width is not known.
  Joiner,
};

// One character of the name as the screen shows it.
struct Glyph {
  GlyphKind kind;
  std::uint8_t width;      // Printing and Tab
  std::uint8_t byteCount;  // how many bytes of the name it holds
};

// The line as it was drawn: a prompt of one-column characters, the glyphs
// after it, and the window's width it was laid out at (0: not reported).
struct DrawnLine {
  std::size_t promptWidth;
  std::span<const Glyph> glyphs;
  std::size_t columns;
};

// Gives each Tab the spaces to its next stop, with the line laid out at
// `columns` (0: AssumedColumns): no more than are left on the row, and a
// whole stop's worth at the start of a row.
void PlaceTabs(std::size_t promptWidth, std::span<Glyph> glyphs, std::size_t columns);

// What the terminal said of its cursor, once it was asked: the column, from
// 0, or nothing where no answer came or none could be asked for.
struct CursorAnswer {
  bool asked = false;
  std::optional<std::size_t> column{};
};

enum class EraseBy : std::uint8_t {
  Backspaces,  // BS SP BS for each column
  Redraw,      // back `rowsUp` rows to the line's first one, cleared, and drawn over
  FreshLine,   // drawn again on the next line: no one knows its rows
  Asking,      // the rows differ by what the terminal did: ask where its cursor is
};

struct ErasePlan {
  EraseBy how;
  std::size_t rowsUp;
  // The columns from where the rest of the line ends to where the cursor
  // is: the backspaces to send, or the blanks that cover the erased
  // characters where a redraw cannot clear the screen.
  std::size_t columns;
  friend bool operator==(const ErasePlan&, const ErasePlan&) = default;
};

// The plan for erasing the last `count` glyphs of the line, which still
// stand on the screen. Backspaces where every way the terminal may hold the
// line lets them; otherwise a redraw from the rows up that every way agrees
// on, or, where they do not, from the rows of the ways whose cursor stands
// at the column the terminal told, once asked. Never more rows up than the
// line takes, so nothing above the prompt is erased.
ErasePlan PlanErase(const DrawnLine& line, std::size_t count, const CursorAnswer& cursor = {});

enum class Redraw : std::uint8_t {
  Nothing,    // the line stands where it was drawn, laid out as it is now
  InPlace,    // back `rowsUp` rows to its first one, cleared, and drawn over
  FreshLine,  // drawn again on the next line, since no one knows its rows now
  Asking,     // the rows differ by what the terminal did: ask where its cursor is
};

struct RedrawPlan {
  Redraw how;
  std::size_t rowsUp;
  friend bool operator==(const RedrawPlan&, const RedrawPlan&) = default;
};

// The window now: its width, and the narrowest it was seen to be since the
// line was drawn (0: not reported).
struct WindowNow {
  std::size_t columns;
  std::size_t narrowest;
};

// What the line needs after `event`. After a stop the shell has written
// below it: a fresh line. A continue with no stop and no new width leaves
// it alone. A resize may have changed what the terminal holds whether the
// width is new or back where it was: a terminal that re-wraps (tmux, GNU
// screen, VTE) lays the cells out anew at the new width, and one that cuts
// (xterm, the Linux console, libvterm) keeps the rows and drops what no
// longer fits. The line is drawn over itself from the rows up that every
// way the terminal may hold it agrees on, or that the ways agree on whose
// cursor stands at the column the terminal told, once asked; otherwise on
// a fresh line.
RedrawPlan PlanRedraw(const DrawnLine& line, const WindowNow& window, ScreenEvent event,
                      const CursorAnswer& cursor = {});

// How many of the last glyphs the word erase takes: the blanks before the
// cursor, then the other characters before them, as the terminal's own line
// mode does.
std::size_t LastWordLength(std::span<const Glyph> glyphs);
