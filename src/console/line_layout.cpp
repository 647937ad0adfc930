#include "console/line_layout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t TabStop = 8;

// The columns a character of unknown width is laid out in: as one column for
// the backspaces that erase it where no sequence can, and as none and as two
// for the fewest and the most rows the line can take.
constexpr std::size_t GuessedWidth = 1;
constexpr std::size_t NarrowestWidth = 0;
constexpr std::size_t WidestWidth = 2;

struct Cursor {
  std::size_t row = 0;
  std::size_t column = 0;
  // At the last column after writing there: the next character goes on the
  // next row, but the cursor has not moved there yet.
  bool wrapPending = false;
};

std::size_t EffectiveColumns(std::size_t columns) {
  return columns == 0 ? AssumedColumns : columns;
}

std::size_t WidthOf(const Glyph& glyph, std::size_t unknownWidth) {
  if (glyph.kind == GlyphKind::Printing) return glyph.width;
  return glyph.kind == GlyphKind::UnknownWidth ? unknownWidth : 1;
}

// A Tab moves to the next stop, but never past the last column, and not at
// all while a wrap is pending: it writes nothing that could wrap.
std::size_t AdvanceOverTab(Cursor& at, std::size_t columns) {
  if (at.wrapPending) return 0;
  const std::size_t next = std::min((at.column / TabStop + 1) * TabStop, columns - 1);
  const std::size_t advance = next - at.column;
  at.column = next;
  return advance;
}

// Moves the cursor over one glyph as a terminal with automatic margins does,
// and gives the columns the glyph took. A character wider than the window
// takes all of it.
std::size_t Advance(Cursor& at, const Glyph& glyph, std::size_t columns, std::size_t unknownWidth) {
  if (glyph.kind == GlyphKind::Tab) return AdvanceOverTab(at, columns);
  const std::size_t width = std::min(WidthOf(glyph, unknownWidth), columns);
  if (width == 0) return 0;
  if (at.wrapPending || at.column + width > columns) at = {at.row + 1, 0, false};
  at.column += width;
  if (at.column >= columns) at = {at.row, columns - 1, true};
  return width;
}

// Where the cursor was before a glyph, where the glyph leaves it, and the
// columns it took.
struct Placed {
  Cursor before;
  Cursor end;
  std::size_t advance;
};

// One column wide, with the cursor behind it on its row before and after:
// BS SP BS erases it. A glyph at the last column, or the first of a wrapped
// row, leaves the cursor where the terminal's wrap would not. A glyph of one
// column that begins with no wrap pending cannot leave its row.
bool ErasedByBackspace(const Placed& placed) {
  return placed.advance == 1 && !placed.before.wrapPending && !placed.end.wrapPending;
}

Cursor AfterPrompt(std::size_t promptWidth, std::size_t columns) {
  constexpr Glyph PromptCharacter{GlyphKind::Printing, 1, 1};
  Cursor at;
  for (std::size_t i = 0; i < promptWidth; ++i) Advance(at, PromptCharacter, columns, 0);
  return at;
}

std::vector<Placed> Layout(const DrawnLine& line, std::size_t columns, std::size_t unknownWidth) {
  Cursor at = AfterPrompt(line.promptWidth, columns);
  std::vector<Placed> placed;
  placed.reserve(line.glyphs.size());
  for (const Glyph& glyph : line.glyphs) {
    const Cursor before = at;
    const std::size_t advance = Advance(at, glyph, columns, unknownWidth);
    placed.push_back({before, at, advance});
  }
  return placed;
}

// Where the cursor stands once the line is drawn.
Cursor EndOf(const DrawnLine& line, std::size_t columns, std::size_t unknownWidth) {
  Cursor at = AfterPrompt(line.promptWidth, columns);
  for (const Glyph& glyph : line.glyphs) Advance(at, glyph, columns, unknownWidth);
  return at;
}

// The rows below the first that the line takes at that width, where every
// terminal takes as many: not when a character of unknown width might change
// them, nor when the cursor waits at the margin, where a terminal that
// re-wraps may put it on either row.
std::optional<std::size_t> CertainRows(const DrawnLine& line, std::size_t columns) {
  const Cursor fewest = EndOf(line, columns, NarrowestWidth);
  const Cursor most = EndOf(line, columns, WidestWidth);
  if (fewest.row != most.row || fewest.wrapPending || most.wrapPending) return std::nullopt;
  return fewest.row;
}

bool IsBlank(const Glyph& glyph) {
  return glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab;
}

}  // namespace

ErasePlan PlanErase(const DrawnLine& line, std::size_t count) {
  const std::size_t columns = EffectiveColumns(line.columns);
  const std::vector<Placed> placed = Layout(line, columns, GuessedWidth);
  count = std::min(count, placed.size());
  // Behind a character of unknown width every column is a guess.
  bool plain = std::none_of(line.glyphs.begin(), line.glyphs.end(), [](const Glyph& glyph) {
    return glyph.kind == GlyphKind::UnknownWidth;
  });
  std::size_t erasedColumns = 0;
  for (std::size_t i = placed.size() - count; i < placed.size(); ++i) {
    plain = plain && ErasedByBackspace(placed[i]);
    erasedColumns += placed[i].advance;
  }
  if (plain) return {false, 0, erasedColumns};
  return {true, EndOf(line, columns, NarrowestWidth).row, erasedColumns};
}

RedrawPlan PlanRedraw(const DrawnLine& line, std::size_t columns, ScreenEvent event) {
  if (event == ScreenEvent::ContinuedAfterStop) return {Redraw::FreshLine, 0};
  const std::size_t drawnAt = EffectiveColumns(line.columns);
  const std::size_t now = EffectiveColumns(columns);
  if (drawnAt == now) return {Redraw::Nothing, 0};
  const std::optional<std::size_t> rowsBefore = CertainRows(line, drawnAt);
  const std::optional<std::size_t> rowsNow = CertainRows(line, now);
  if (rowsBefore && rowsNow && *rowsBefore == *rowsNow) return {Redraw::InPlace, *rowsNow};
  return {Redraw::FreshLine, 0};
}

std::size_t LastWordLength(std::span<const Glyph> glyphs) {
  std::size_t count = 0;
  const auto take = [&](bool blank) {
    while (count < glyphs.size() && IsBlank(glyphs[glyphs.size() - 1 - count]) == blank) ++count;
  };
  take(true);
  take(false);
  return count;
}
