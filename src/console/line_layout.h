// Where the typed name stands on the screen, worked out without asking the
// terminal anything: the prompt's width, the characters typed and the window's
// columns go in, and how to take characters back off the screen comes out.
// The line input keeps the keys and the writing; this is only geometry, so
// that a table of cases can pin it down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A window that reports no width (a serial console, `stty cols 0`) is laid
// out as this many columns, the usual default.
inline constexpr std::size_t AssumedColumns = 80;

enum class GlyphKind : std::uint8_t {
  Printing,  // takes `width` columns: 0 for a combining mark, 1, or 2 for a wide character
  Space,     // one column, and a blank for the word erase
  Tab,       // up to the next stop, and a blank for the word erase
  // The C library knows no width for it, and terminals differ: laid out as
  // one column, but never erased by backspaces.
  UnknownWidth,
};

// One character of the name as the screen shows it.
struct Glyph {
  GlyphKind kind;
  std::uint8_t width;  // Printing only
  std::uint8_t bytes;  // how many bytes of the name it holds
};

// How to take the last characters off the screen. Backspaces alone (BS SP BS
// for each column) where every one of them is a single column with the
// cursor behind it on its own row before and after, and nothing of unknown
// width stands in the line; otherwise the cursor goes back to the prompt's
// start, `rowsUp` rows up, and the line is drawn again.
struct ErasePlan {
  bool redraw;
  std::size_t rowsUp;
  // The columns the erased characters were laid out in: the backspaces to
  // send when the plan is plain, or when the terminal takes no sequences.
  std::size_t columns;
  friend bool operator==(const ErasePlan&, const ErasePlan&) = default;
};

// The plan for erasing the last `count` of `glyphs`, drawn after a prompt of
// `promptWidth` one-column characters in a window of `columns` (0: unknown).
ErasePlan PlanErase(std::size_t promptWidth, std::span<const Glyph> glyphs, std::size_t count,
                    std::size_t columns);

// How many of the last glyphs the word erase takes: the blanks before the
// cursor, then the other characters before them, as the terminal's own line
// mode does.
std::size_t LastWordLength(std::span<const Glyph> glyphs);
