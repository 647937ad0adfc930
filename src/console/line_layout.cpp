#include "console/line_layout.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t TabStop = 8;

struct Cursor {
  std::size_t row = 0;
  std::size_t column = 0;
  // At the last column after writing there: the next character goes on the
  // next row, but the cursor has not moved there yet.
  bool wrapPending = false;
};

std::size_t WidthOf(const Glyph& glyph) {
  return glyph.kind == GlyphKind::Printing ? glyph.width : 1;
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
std::size_t Advance(Cursor& at, const Glyph& glyph, std::size_t columns) {
  if (glyph.kind == GlyphKind::Tab) return AdvanceOverTab(at, columns);
  const std::size_t width = std::min(WidthOf(glyph), columns);
  if (width == 0) return 0;
  if (at.wrapPending || at.column + width > columns) at = {at.row + 1, 0, false};
  at.column += width;
  if (at.column >= columns) at = {at.row, columns - 1, true};
  return width;
}

// Where the cursor was before a glyph, where the glyph begins, where it
// leaves the cursor, and the columns it took.
struct Placed {
  Cursor before;
  Cursor start;
  Cursor end;
  std::size_t advance;
};

// One column wide, with the cursor behind it on the same row before and
// after: BS SP BS erases it. A glyph at the last column, or the first of a
// wrapped row, leaves the cursor where the terminal's wrap would not.
bool ErasedByBackspace(const Placed& placed) {
  return placed.advance == 1 && !placed.before.wrapPending && !placed.end.wrapPending &&
         placed.end.row == placed.start.row;
}

std::vector<Placed> Layout(std::size_t promptWidth, std::span<const Glyph> glyphs,
                           std::size_t columns, Cursor& at) {
  constexpr Glyph PromptCharacter{GlyphKind::Printing, 1, 1};
  for (std::size_t i = 0; i < promptWidth; ++i) Advance(at, PromptCharacter, columns);
  std::vector<Placed> placed;
  placed.reserve(glyphs.size());
  for (const Glyph& glyph : glyphs) {
    const Cursor before = at;
    Cursor start = before;
    const std::size_t advance = Advance(at, glyph, columns);
    if (start.wrapPending && advance > 0) start = {start.row + 1, 0, false};
    placed.push_back({before, start, at, advance});
  }
  return placed;
}

bool IsBlank(const Glyph& glyph) {
  return glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab;
}

}  // namespace

ErasePlan PlanErase(std::size_t promptWidth, std::span<const Glyph> glyphs, std::size_t count,
                    std::size_t columns) {
  Cursor end;
  const std::vector<Placed> placed =
      Layout(promptWidth, glyphs, columns == 0 ? AssumedColumns : columns, end);
  count = std::min(count, glyphs.size());
  // Behind a character of unknown width every column is a guess.
  bool plain = std::none_of(glyphs.begin(), glyphs.end(), [](const Glyph& glyph) {
    return glyph.kind == GlyphKind::UnknownWidth;
  });
  std::size_t erasedColumns = 0;
  for (std::size_t i = placed.size() - count; i < placed.size(); ++i) {
    plain = plain && ErasedByBackspace(placed[i]);
    erasedColumns += placed[i].advance;
  }
  return {!plain, plain ? 0 : end.row, erasedColumns};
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
