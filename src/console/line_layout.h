// Where the typed name stands on the screen, worked out without the
// terminal, so that a table of cases can pin it down: the line as drawn and
// the window go in, and one plan for an erase or an event on the screen
// comes out, which may be to ask the terminal where its cursor is first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/cursor_question.h"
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
// after it, the window's width then (0: not reported), and whether the
// cursor has since been taken to the next row's start wherever the line
// fills its last row: by the line input, or by backspaces.
struct DrawnLine {
  std::size_t promptWidth;
  std::span<const Glyph> glyphs;
  std::size_t columns;
  bool movedOn;
};

// Gives each Tab the spaces to its next stop, with the line laid out at
// `columns` (0: AssumedColumns): no more than are left on the row, and a
// whole stop's worth at the start of a row.
void PlaceTabs(std::size_t promptWidth, std::span<Glyph> glyphs, std::size_t columns);

// Whether the line fills its last row in every way the terminal may hold
// it. The line input then moves the cursor on to the next row before it
// waits, as readline does: terminals disagree on where a cursor with a wrap
// pending stands (tmux tells of it one past the margin).
bool EndsAtTheMargin(const DrawnLine& line);

// What a change to the line asks of the screen.
enum class LineStep : std::uint8_t {
  Nothing,     // the line stands where it was drawn, as it is now
  Backspaces,  // BS SP BS for each of `columns`
  // Back `rowsUp` rows to the line's first one, cleared, and drawn over;
  // without control sequences, `columns` blanks cover what it no longer holds.
  InPlace,
  FreshLine,  // drawn again on the next line: no one knows its rows
  Ask,        // the rows differ by what the terminal did: ask where its cursor is
};

struct LinePlan {
  LineStep step;
  std::size_t rowsUp = 0;
  std::size_t columns = 0;
  friend bool operator==(const LinePlan&, const LinePlan&) = default;
};

// The window now: its width and the narrowest seen since the draw (0: not
// reported), and whether the terminal can be asked, which it then is after
// every new width: a window tells of its width late (tmux a quarter of a
// second after a drag, ssh a round trip after).
struct WindowNow {
  std::size_t columns;
  std::size_t narrowest;
  bool terminalCanTell = false;
};

// The plan for erasing the last `count` glyphs, still on the screen:
// backspaces where every way the terminal may hold the line lets them, else
// the line drawn again from the rows up that every way agrees on, or, once
// `told`, the ways whose cursor stands there. Never more rows up than a way
// of the line takes, so nothing above the prompt is erased.
LinePlan PlanErase(const DrawnLine& line, std::size_t count, const CursorAnswer* told = nullptr);

// What the line needs after `event`: a fresh line after a stop, nothing
// after a continue at the same width. After a resize, to the same width too,
// a terminal that re-wraps (tmux, GNU screen, VTE) lays the cells out anew,
// and one that cuts (xterm, the Linux console, libvterm) keeps the rows and
// drops what no longer fits; the rows up are decided as for an erase.
LinePlan PlanRedraw(const DrawnLine& line, const WindowNow& window, ScreenEvent event,
                    const CursorAnswer* told = nullptr);

// How many of the last glyphs the word erase takes: the blanks before the
// cursor, then the other characters before them, as the terminal's own line
// mode does.
std::size_t LastWordLength(std::span<const Glyph> glyphs);
