#include "console/line_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Where the cursor stands; a column of `columns` is past the last one, with a
// wrap pending: the next character goes on the next row.
struct Cursor {
  std::size_t row = 0;
  std::size_t column = 0;
};

// Moves the cursor over a character `width` columns wide as a terminal with
// automatic margins does. A character wider than the window takes all of it.
void Advance(Cursor& at, std::size_t width, std::size_t columns) {
  width = std::min(width, columns);
  if (width == 0) return;
  if (at.column + width > columns) at = {at.row + 1, 0};
  at.column += width;
}

bool Pending(const Cursor& at, std::size_t columns) {
  return at.column == columns;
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
  const std::size_t characters = glyph.kind == GlyphKind::Tab ? width : 1;
  for (std::size_t i = 0; i < characters; ++i) {
    Advance(at, glyph.kind == GlyphKind::Tab ? 1 : width, columns);
  }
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

// Where a glyph `width` columns wide begins: on the next row where it does
// not fit on the cursor's, or the cursor waits past the margin.
Cursor StartOf(const Cursor& at, std::size_t width, std::size_t columns) {
  if (width > 0 && at.column + std::min(width, columns) > columns) return {at.row + 1, 0};
  return at;
}

// One column, or the spaces of a Tab, on the row where the cursor stands
// behind them: BS SP BS erases each column. Most terminals take no BS back
// over the margin, and a wide character and a mark are drawn again.
bool Backspaceable(const Glyph& glyph, std::size_t width, const Cursor& start, const Cursor& after,
                   std::size_t columns) {
  const bool columnByColumn = glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab ||
                              (glyph.kind == GlyphKind::Printing && width == 1);
  return columnByColumn && width > 0 && !Pending(after, columns) && start.row == after.row;
}

// The way after one more glyph `width` columns wide, which is the first of
// those being erased, or one of them.
Path Moved(const Path& path, const Glyph& glyph, std::size_t width, std::size_t columns,
           bool firstErased, bool erased) {
  Path moved = path;
  AdvanceOver(moved.at, glyph, width, columns);
  if (!erased) return moved;
  const Cursor start = StartOf(path.at, glyph.kind == GlyphKind::Tab ? 1 : width, columns);
  if (firstErased) {
    moved.erasedFrom = start.row == moved.at.row ? start.column : NoColumn;
  } else if (moved.at.row != path.at.row) {
    moved.erasedFrom = NoColumn;
  }
  moved.backspaceable = path.backspaceable && Backspaceable(glyph, width, start, moved.at, columns);
  return moved;
}

bool AllPending(const std::vector<Path>& paths, std::size_t columns) {
  return std::all_of(paths.begin(), paths.end(),
                     [&](const Path& path) { return Pending(path.at, columns); });
}

// Every way the terminal may hold the line laid out at `columns`, the last
// `erased` glyphs looked at for backspaces; where `movedOn`, a way past the
// margin stands at the next row's start. Ways that meet in one place and
// agree on the backspaces are one, keeping the most erased columns: unknown
// widths cost a few places each, not a way for each mix of widths.
std::vector<Path> PathsAt(const DrawnLine& line, std::size_t columns, std::size_t erased,
                          bool movedOn) {
  const std::size_t places =
      ((MostCells(line) + line.glyphs.size()) / columns + 3) * (columns + 1) * 2;
  // For each place, the glyph after which it was last found, and where.
  std::vector<std::size_t> foundAfter(places, SIZE_MAX);
  std::vector<std::size_t> foundAt(places, 0);
  std::vector<Path> paths{{}};
  for (std::size_t i = 0; i < line.promptWidth; ++i) Advance(paths[0].at, 1, columns);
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
            ((moved.at.row * (columns + 1) + moved.at.column) * 2) + (moved.backspaceable ? 1 : 0);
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
  for (Path& path : paths) {
    if (!movedOn || !Pending(path.at, columns)) continue;
    path.at = {path.at.row + 1, 0};
    path.erasedFrom = NoColumn;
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

// The line input knows where a row fills only at a width the window reports.
bool MovedOn(const DrawnLine& line) {
  return line.movedOn && line.columns != 0;
}

// Where the terminal's cursor may stand: rows below the line's first, the
// columns it may tell of there, and for an erase, whether backspaces take
// the characters back and how many columns they cover.
struct Holding {
  std::size_t rowsUp;
  std::size_t firstColumn;
  std::size_t lastColumn;
  bool backspaceable = false;
  std::size_t erasedColumns = 0;
};

// A cursor with a wrap pending is told at the last column by most
// terminals, and one past it by tmux.
Holding HoldingAt(const Cursor& at, std::size_t columns) {
  if (Pending(at, columns)) return {at.row, columns - 1, columns};
  return {at.row, at.column, at.column};
}

std::vector<Holding> EraseHoldings(const DrawnLine& line, std::size_t count) {
  std::vector<Holding> holdings;
  for (const std::size_t columns : PossibleColumns(line, line.columns)) {
    for (const Path& path : PathsAt(line, columns, count, MovedOn(line))) {
      Holding holding = HoldingAt(path.at, columns);
      holding.backspaceable = path.backspaceable;
      if (path.erasedFrom != NoColumn) holding.erasedColumns = path.at.column - path.erasedFrom;
      holdings.push_back(holding);
    }
  }
  return holdings;
}

// A terminal that re-wraps lays the cells out anew at the new width, with
// its cursor behind them. Where they fill the last row, it may stand past
// the margin or at the start of the next row.
void AddRewrapped(std::vector<Holding>& holdings, const DrawnLine& line, std::size_t now) {
  for (const std::size_t columns : PossibleColumns(line, now)) {
    for (const Path& path : PathsAt(line, columns, 0, false)) {
      holdings.push_back(HoldingAt(path.at, columns));
      if (Pending(path.at, columns)) holdings.push_back({path.at.row + 1, 0, 0});
    }
  }
}

// A terminal that cuts keeps the rows as drawn and drops the cells past its
// width: its cursor stands no further right than the narrowest width seen.
// A width back where it was, or not reported, says nothing of the widths in
// between: the cursor may stand at any column up to where it was.
void AddCut(std::vector<Holding>& holdings, const DrawnLine& line, const WindowNow& window) {
  const bool widthsUnseen = window.columns == line.columns || window.columns == 0;
  const std::size_t narrowest = window.narrowest == 0 ? window.columns : window.narrowest;
  for (const std::size_t columns : PossibleColumns(line, line.columns)) {
    for (const Path& path : PathsAt(line, columns, 0, MovedOn(line))) {
      // One past the margin stays one past it, as tmux and xterm.js tell it.
      Holding holding = HoldingAt(path.at, columns);
      if (narrowest != 0 && narrowest <= holding.lastColumn) {
        holding.firstColumn = std::min(holding.firstColumn, narrowest - 1);
        holding.lastColumn = Pending(path.at, columns) ? narrowest : narrowest - 1;
      }
      if (widthsUnseen) holding.firstColumn = 0;
      holdings.push_back(holding);
    }
  }
}

// The plan that every holding agrees on: backspaces where each allows them,
// or else the same rows up.
std::optional<LinePlan> Agreed(const std::vector<Holding>& holdings) {
  if (holdings.empty()) return std::nullopt;
  std::size_t columns = 0;
  for (const Holding& holding : holdings) columns = std::max(columns, holding.erasedColumns);
  if (std::all_of(holdings.begin(), holdings.end(),
                  [](const Holding& holding) { return holding.backspaceable; })) {
    return LinePlan{LineStep::Backspaces, 0, columns};
  }
  const std::size_t rows = holdings.front().rowsUp;
  if (std::all_of(holdings.begin(), holdings.end(),
                  [rows](const Holding& holding) { return holding.rowsUp == rows; })) {
    return LinePlan{LineStep::InPlace, rows, columns};
  }
  return std::nullopt;
}

// The one ladder of every plan: what all the ways agree on; else, until the
// terminal is asked, the question; then what the ways agree on whose cursor
// stands where the terminal told; else a fresh line.
LinePlan Decide(std::vector<Holding> holdings, const CursorAnswer* told) {
  if (const std::optional<LinePlan> plan = Agreed(holdings)) return *plan;
  if (told == nullptr) return {LineStep::Ask};
  std::erase_if(holdings, [&](const Holding& holding) {
    return !told->column || *told->column < holding.firstColumn ||
           *told->column > holding.lastColumn;
  });
  if (const std::optional<LinePlan> plan = Agreed(holdings)) return *plan;
  return {LineStep::FreshLine};
}

bool IsBlank(const Glyph& glyph) {
  return glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Tab;
}

}  // namespace

void PlaceTabs(std::size_t promptWidth, std::span<Glyph> glyphs, std::size_t columns) {
  if (columns == 0) columns = AssumedColumns;
  Cursor at;
  for (std::size_t i = 0; i < promptWidth; ++i) Advance(at, 1, columns);
  // After a character of unknown width a Tab's spaces are a guess, and cells
  // like any other once drawn. From a pending wrap they start a row.
  for (Glyph& glyph : glyphs) {
    if (glyph.kind == GlyphKind::Tab) {
      const std::size_t column = Pending(at, columns) ? 0 : at.column;
      glyph.width =
          static_cast<std::uint8_t>(std::min(TabStop - column % TabStop, columns - column));
    }
    const Widths widths = PossibleWidths(glyph);
    AdvanceOver(at, glyph, widths.each[widths.count == 1 ? 0 : 1], columns);
  }
}

bool EndsAtTheMargin(const DrawnLine& line) {
  return line.columns != 0 && AllPending(PathsAt(line, line.columns, 0, false), line.columns);
}

LinePlan PlanErase(const DrawnLine& line, std::size_t count, const CursorAnswer* told) {
  return Decide(EraseHoldings(line, std::min(count, line.glyphs.size())), told);
}

LinePlan PlanRedraw(const DrawnLine& line, const WindowNow& window, ScreenEvent event,
                    const CursorAnswer* told) {
  if (event == ScreenEvent::ContinuedAfterStop) return {LineStep::FreshLine};
  if (event == ScreenEvent::Continued && window.columns == line.columns) return {LineStep::Nothing};
  if (told == nullptr && window.terminalCanTell && window.columns != line.columns) {
    return {LineStep::Ask};
  }
  std::vector<Holding> holdings;
  AddRewrapped(holdings, line, window.columns);
  AddCut(holdings, line, window);
  return Decide(std::move(holdings), told);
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
