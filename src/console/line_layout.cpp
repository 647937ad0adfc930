#include "console/line_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

struct Cursor {
  std::size_t row = 0;
  std::size_t column = 0;
  // At the last column after writing there: the next character goes on the
  // next row, but the cursor has not moved there yet.
  bool wrapPending = false;
};

// Moves the cursor over a character `width` columns wide as a terminal with
// automatic margins does. A character wider than the window takes all of it.
void Advance(Cursor& at, std::size_t width, std::size_t columns) {
  width = std::min(width, columns);
  if (width == 0) return;
  if (at.wrapPending || at.column + width > columns) at = {at.row + 1, 0, false};
  at.column += width;
  if (at.column >= columns) at = {at.row, columns - 1, true};
}

// The columns a glyph may take: its own, or each that a terminal may give a
// character of unknown width.
struct Widths {
  std::array<std::uint8_t, 3> each;
  std::size_t count;
};

Widths PossibleWidths(const Glyph& glyph) {
  switch (glyph.kind) {
    case GlyphKind::Space:
      return {{1}, 1};
    case GlyphKind::UnknownWidth:
      return {{0, 1, 2}, 3};
    case GlyphKind::Printing:
    case GlyphKind::Tab:
    case GlyphKind::Joiner:
      break;
  }
  return {{glyph.width}, 1};
}

// A Tab's spaces are characters of their own, which wrap one by one.
void AdvanceOver(Cursor& at, const Glyph& glyph, std::size_t width, std::size_t columns) {
  if (glyph.kind != GlyphKind::Tab) {
    Advance(at, width, columns);
    return;
  }
  for (std::size_t i = 0; i < width; ++i) Advance(at, 1, columns);
}

Cursor AfterPrompt(std::size_t promptWidth, std::size_t columns) {
  Cursor at;
  for (std::size_t i = 0; i < promptWidth; ++i) Advance(at, 1, columns);
  return at;
}

// From a pending wrap the first space starts the next row.
std::uint8_t TabSpaces(const Cursor& at, std::size_t columns) {
  const std::size_t column = at.wrapPending ? 0 : at.column;
  return static_cast<std::uint8_t>(std::min(TabStop - column % TabStop, columns - column));
}

std::size_t EffectiveColumns(std::size_t columns) {
  return columns == 0 ? AssumedColumns : columns;
}

// The most columns the line can take, beyond which every width lays it out
// on one row alike.
std::size_t MostCells(const DrawnLine& line) {
  std::size_t cells = line.promptWidth;
  for (const Glyph& glyph : line.glyphs) {
    const Widths widths = PossibleWidths(glyph);
    cells += widths.each[widths.count - 1];
  }
  return cells;
}

// Erased characters that begin at a pending wrap, or reach onto another
// row, cover no columns of the cursor's row.
constexpr std::size_t NoColumn = SIZE_MAX;

// One way the terminal may hold the line: where its cursor is, whether BS
// SP BS takes back each glyph being erased, and the column they begin at.
struct Path {
  Cursor at;
  bool backspaceable = true;
  std::size_t erasedFrom = NoColumn;
};

// One column, or the spaces of a Tab, on the row where the cursor stands
// behind them before and after: BS SP BS erases each column. At the last
// column, or at the start of a wrapped row, the cursor is where the
// terminal's wrap leaves it, and most terminals take no BS back over the
// margin; a wide character and a mark are drawn again.
bool Backspaceable(const Glyph& glyph, std::size_t width, const Cursor& before,
                   const Cursor& after) {
  const bool columnByColumn = glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab ||
                              (glyph.kind == GlyphKind::Printing && width == 1);
  return columnByColumn && width > 0 && !before.wrapPending && !after.wrapPending &&
         before.row == after.row;
}

// The way after one more glyph `width` columns wide, which is the first of
// those being erased, or one of them.
Path Moved(const Path& path, const Glyph& glyph, std::size_t width, std::size_t columns,
           bool firstErased, bool erased) {
  Path moved = path;
  AdvanceOver(moved.at, glyph, width, columns);
  if (!erased) return moved;
  if (firstErased) moved.erasedFrom = path.at.wrapPending ? NoColumn : path.at.column;
  if (moved.at.row != path.at.row) moved.erasedFrom = NoColumn;
  moved.backspaceable = path.backspaceable && Backspaceable(glyph, width, path.at, moved.at);
  return moved;
}

// The rows a line can reach at `columns`: every glyph at its widest, and a
// column lost at the margin before each.
std::size_t MostRows(const DrawnLine& line, std::size_t columns) {
  return (MostCells(line) + line.glyphs.size()) / columns + 2;
}

// Every way the terminal may hold the line laid out at `columns`, the last
// `erased` glyphs looked at for backspaces. Ways that meet in one place and
// agree on the backspaces are one, which keeps the erased columns of the one
// that covers most: characters of unknown width cost a few places each,
// never a way for each combination of their widths.
std::vector<Path> PathsAt(const DrawnLine& line, std::size_t columns, std::size_t erased) {
  const std::size_t places = MostRows(line, columns) * columns * 4;
  // For each place, the glyph after which it was last found, and where.
  std::vector<std::size_t> foundAfter(places, SIZE_MAX);
  std::vector<std::size_t> foundAt(places, 0);
  std::vector<Path> paths{{AfterPrompt(line.promptWidth, columns)}};
  std::vector<Path> next;
  const std::size_t firstErased = line.glyphs.size() - erased;
  for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
    const Widths widths = PossibleWidths(line.glyphs[i]);
    next.clear();
    for (const Path& path : paths) {
      for (std::size_t w = 0; w < widths.count; ++w) {
        const Path moved = Moved(path, line.glyphs[i], widths.each[w], columns, i == firstErased,
                                 i >= firstErased);
        const std::size_t place =
            ((moved.at.row * columns + moved.at.column) * 2 + (moved.at.wrapPending ? 1 : 0)) * 2 +
            (moved.backspaceable ? 1 : 0);
        if (foundAfter[place] == i) {
          Path& same = next[foundAt[place]];
          same.erasedFrom = std::min(same.erasedFrom, moved.erasedFrom);
          continue;
        }
        foundAfter[place] = i;
        foundAt[place] = next.size();
        next.push_back(moved);
      }
    }
    std::swap(paths, next);
  }
  return paths;
}

// The widths the window may have: the one it reports, or where it reports
// none, any from AssumedColumns up to one that holds the whole line on a row.
std::vector<std::size_t> PossibleColumns(const DrawnLine& line, std::size_t columns) {
  if (columns != 0) return {columns};
  std::vector<std::size_t> all;
  for (std::size_t each = AssumedColumns; each <= std::max(AssumedColumns, MostCells(line) + 1);
       ++each) {
    all.push_back(each);
  }
  return all;
}

// Where the terminal's cursor may stand: the rows below the line's first
// row, the columns it may tell of there, and for an erase whether
// backspaces take the characters back and how many columns they cover.
struct Holding {
  std::size_t rowsUp;
  std::size_t firstColumn;
  std::size_t lastColumn;
  bool backspaceable = false;
  std::size_t erasedColumns = 0;
};

// A cursor with a wrap pending is told at the last column by most
// terminals, and one past it by tmux.
Holding HoldingAt(const Cursor& at) {
  return {at.row, at.column, at.column + (at.wrapPending ? 1 : 0)};
}

// The columns the erased glyphs cover on the cursor's row.
std::size_t ErasedColumns(const Path& path) {
  if (path.erasedFrom == NoColumn) return 0;
  return path.at.column + (path.at.wrapPending ? 1 : 0) - path.erasedFrom;
}

// The ways the line may stand, at each width the window may have.
using Layouts = std::vector<std::vector<Path>>;

Layouts LayoutsAt(const DrawnLine& line, std::size_t columns) {
  Layouts layouts;
  for (const std::size_t each : PossibleColumns(line, columns)) {
    layouts.push_back(PathsAt(line, each, 0));
  }
  return layouts;
}

std::vector<Holding> EraseHoldings(const DrawnLine& line, std::size_t count) {
  std::vector<Holding> holdings;
  for (const std::size_t columns : PossibleColumns(line, line.columns)) {
    for (const Path& path : PathsAt(line, columns, count)) {
      Holding holding = HoldingAt(path.at);
      holding.backspaceable = path.backspaceable;
      holding.erasedColumns = ErasedColumns(path);
      holdings.push_back(holding);
    }
  }
  return holdings;
}

// A terminal that re-wraps lays the cells out anew at the new width. Its
// cursor at a pending wrap may have gone on to the next row.
void AddRewrapped(std::vector<Holding>& holdings, const Layouts& now) {
  for (const std::vector<Path>& paths : now) {
    for (const Path& path : paths) {
      holdings.push_back(HoldingAt(path.at));
      if (path.at.wrapPending) holdings.push_back({path.at.row + 1, 0, 0});
    }
  }
}

// A terminal that cuts keeps the rows as drawn and drops the cells past its
// width, so its cursor stands no further right than the narrowest width the
// window had. A width that is back where it was, or not reported, says
// nothing of the widths in between: the cursor may stand at any column up
// to where it was.
void AddCut(std::vector<Holding>& holdings, const Layouts& drawn, const DrawnLine& line,
            const WindowNow& window) {
  const bool widthsUnseen = window.columns == line.columns || window.columns == 0;
  const std::size_t narrowest = window.narrowest == 0 ? window.columns : window.narrowest;
  for (const std::vector<Path>& paths : drawn) {
    for (const Path& path : paths) {
      Holding holding = HoldingAt(path.at);
      if (narrowest != 0 && narrowest <= holding.lastColumn) {
        holding.lastColumn = std::min(holding.lastColumn, narrowest - 1);
        holding.firstColumn = holding.lastColumn;
      }
      if (widthsUnseen) holding.firstColumn = 0;
      holdings.push_back(holding);
    }
  }
}

// The rows up that every holding agrees on, if they do.
std::optional<std::size_t> AgreedRows(const std::vector<Holding>& holdings) {
  if (holdings.empty()) return std::nullopt;
  const std::size_t rows = holdings.front().rowsUp;
  const bool agreed = std::all_of(holdings.begin(), holdings.end(), [rows](const Holding& holding) {
    return holding.rowsUp == rows;
  });
  return agreed ? std::optional(rows) : std::nullopt;
}

// The holdings whose cursor stands where the terminal told.
std::vector<Holding> Told(std::vector<Holding> holdings, const CursorAnswer& cursor) {
  std::erase_if(holdings, [&](const Holding& holding) {
    return !cursor.column || *cursor.column < holding.firstColumn ||
           *cursor.column > holding.lastColumn;
  });
  return holdings;
}

std::optional<ErasePlan> AgreedErase(const std::vector<Holding>& holdings) {
  if (holdings.empty()) return std::nullopt;
  std::size_t columns = 0;
  for (const Holding& holding : holdings) columns = std::max(columns, holding.erasedColumns);
  if (std::all_of(holdings.begin(), holdings.end(),
                  [](const Holding& holding) { return holding.backspaceable; })) {
    return ErasePlan{EraseBy::Backspaces, 0, columns};
  }
  if (const std::optional<std::size_t> rows = AgreedRows(holdings)) {
    return ErasePlan{EraseBy::Redraw, *rows, columns};
  }
  return std::nullopt;
}

bool IsBlank(const Glyph& glyph) {
  return glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab;
}

}  // namespace

void PlaceTabs(std::size_t promptWidth, std::span<Glyph> glyphs, std::size_t columns) {
  columns = EffectiveColumns(columns);
  Cursor at = AfterPrompt(promptWidth, columns);
  // The spaces of a Tab after a character of unknown width are a guess at
  // its column; they are cells like any other once drawn.
  for (Glyph& glyph : glyphs) {
    if (glyph.kind == GlyphKind::Tab) glyph.width = TabSpaces(at, columns);
    const Widths widths = PossibleWidths(glyph);
    AdvanceOver(at, glyph, widths.each[widths.count == 1 ? 0 : 1], columns);
  }
}

ErasePlan PlanErase(const DrawnLine& line, std::size_t count, const CursorAnswer& cursor) {
  const std::vector<Holding> holdings = EraseHoldings(line, std::min(count, line.glyphs.size()));
  if (const std::optional<ErasePlan> plan = AgreedErase(holdings)) return *plan;
  if (!cursor.asked) return {EraseBy::Asking, 0, 0};
  if (const std::optional<ErasePlan> plan = AgreedErase(Told(holdings, cursor))) return *plan;
  return {EraseBy::FreshLine, 0, 0};
}

RedrawPlan PlanRedraw(const DrawnLine& line, const WindowNow& window, ScreenEvent event,
                      const CursorAnswer& cursor) {
  if (event == ScreenEvent::ContinuedAfterStop) return {Redraw::FreshLine, 0};
  if (event == ScreenEvent::Continued && window.columns == line.columns) {
    return {Redraw::Nothing, 0};
  }
  // At a width back where it was, both ways start from the same layouts.
  const Layouts drawn = LayoutsAt(line, line.columns);
  const Layouts now = window.columns == line.columns ? drawn : LayoutsAt(line, window.columns);
  std::vector<Holding> holdings;
  AddRewrapped(holdings, now);
  AddCut(holdings, drawn, line, window);
  if (const std::optional<std::size_t> rows = AgreedRows(holdings)) {
    return {Redraw::InPlace, *rows};
  }
  if (!cursor.asked) return {Redraw::Asking, 0};
  if (const std::optional<std::size_t> rows = AgreedRows(Told(holdings, cursor))) {
    return {Redraw::InPlace, *rows};
  }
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
