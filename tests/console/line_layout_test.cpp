// The geometry of the typed name: where each character lands in a window of a
// given width, and whether erasing the last ones can be done by backspaces or
// needs the line drawn again from the prompt's start.
#include "console/line_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "row_name.h"

namespace {

constexpr std::size_t PromptWidth = 50;

// One glyph per letter: a printing character of one column, W a wide one, 0 a
// combining mark, ? one of unknown width, a space and a Tab.
std::vector<Glyph> Glyphs(std::string_view letters) {
  std::vector<Glyph> glyphs;
  for (const char letter : letters) {
    switch (letter) {
      case 'W':
        glyphs.push_back({GlyphKind::Printing, 2, 3});
        break;
      case '0':
        glyphs.push_back({GlyphKind::Printing, 0, 2});
        break;
      case '?':
        glyphs.push_back({GlyphKind::UnknownWidth, 0, 3});
        break;
      case ' ':
        glyphs.push_back({GlyphKind::Space, 1, 1});
        break;
      case '\t':
        glyphs.push_back({GlyphKind::Tab, 0, 1});
        break;
      default:
        glyphs.push_back({GlyphKind::Printing, 1, 1});
    }
  }
  return glyphs;
}

std::string Times(std::size_t count, char letter) {
  std::string letters(count, letter);
  return letters;
}

constexpr LinePlan Backspaces(std::size_t columns) {
  return {LineStep::Backspaces, 0, columns};
}
constexpr LinePlan InPlace(std::size_t rowsUp, std::size_t columns = 0) {
  return {LineStep::InPlace, rowsUp, columns};
}
constexpr LinePlan Nothing{LineStep::Nothing};
constexpr LinePlan FreshLine{LineStep::FreshLine};
constexpr LinePlan Ask{LineStep::Ask};

// Where the terminal told its cursor stands, from 0; and that it told nothing.
constexpr CursorAnswer Told(std::size_t column) {
  return {column};
}
constexpr CursorAnswer NoAnswer{};

// The line's glyphs with their Tabs as they were drawn at `columns`.
std::vector<Glyph> DrawnGlyphs(std::size_t promptWidth, std::string_view letters,
                               std::size_t columns) {
  std::vector<Glyph> glyphs = Glyphs(letters);
  PlaceTabs(promptWidth, glyphs, columns);
  return glyphs;
}

}  // namespace

void PrintTo(const LinePlan& plan, std::ostream* os) {
  constexpr const char* Steps[] = {"nothing", "backspaces", "in place", "fresh line", "ask"};
  *os << Steps[static_cast<int>(plan.step)] << ", " << plan.rowsUp << " rows up, " << plan.columns
      << " columns";
}

namespace {

struct EraseCase {
  const char* name;
  std::size_t promptWidth = PromptWidth;
  std::string typed;
  std::size_t erased = 1;
  std::size_t columns = 80;
  // The line input moved the cursor on from the margin, as it does before
  // it waits where the terminal takes control sequences.
  bool movedOn = true;
  std::optional<CursorAnswer> cursor{};
  LinePlan plan;
};

class LineLayout : public testing::TestWithParam<EraseCase> {};

TEST_P(LineLayout, PlansTheErase) {
  const EraseCase& c = GetParam();
  const std::vector<Glyph> glyphs = DrawnGlyphs(c.promptWidth, c.typed, c.columns);
  EXPECT_EQ(PlanErase({c.promptWidth, glyphs, c.columns, c.movedOn}, c.erased,
                      c.cursor ? &*c.cursor : nullptr),
            c.plan);
}

// The prompt takes 50 of 80 columns: the 30th character of a name fills the
// row, after which the cursor is moved on to the next, and the 31st starts
// that one.
INSTANTIATE_TEST_SUITE_P(
    Erases, LineLayout,
    testing::Values(
        EraseCase{.name = "OneColumnByBackspace", .typed = "abc", .plan = Backspaces(1)},
        EraseCase{
            .name = "SeveralByBackspace", .typed = "ab cd", .erased = 4, .plan = Backspaces(4)},
        EraseCase{.name = "NothingErased", .typed = "ab", .erased = 0, .plan = Backspaces(0)},
        // A Tab is the spaces it was drawn as, to the next stop of 8.
        EraseCase{.name = "ATabToItsStop", .promptWidth = 3, .typed = "\t", .plan = Backspaces(5)},
        EraseCase{
            .name = "ATabRightOnAStop", .promptWidth = 8, .typed = "\t", .plan = Backspaces(8)},
        // The spaces stop at the margin, and the cursor is moved on from there.
        EraseCase{.name = "ATabAtTheMargin", .promptWidth = 78, .typed = "\t", .plan = InPlace(1)},
        EraseCase{
            .name = "ATabAtTheLastColumn", .typed = Times(29, 'a') + "\t", .plan = InPlace(1)},
        // After a full row a Tab takes a whole stop on the next one.
        EraseCase{
            .name = "ATabAfterAFullRow", .typed = Times(30, 'a') + "\t", .plan = Backspaces(8)},
        EraseCase{
            .name = "ATabInANarrowWindow", .typed = "a\t", .columns = 40, .plan = Backspaces(5)},
        EraseCase{.name = "TheLastColumn", .typed = Times(30, 'a'), .plan = InPlace(1)},
        // The cursor was moved on to the next row, where BS goes back.
        EraseCase{.name = "TheStartOfAWrappedRow", .typed = Times(31, 'a'), .plan = Backspaces(1)},
        EraseCase{.name = "TheSecondOfAWrappedRow", .typed = Times(32, 'a'), .plan = Backspaces(1)},
        // The row after the wrap starts at column 0, so 80 more fill it again.
        EraseCase{.name = "TheEndOfTheSecondRow", .typed = Times(110, 'a'), .plan = InPlace(2)},
        EraseCase{.name = "TheStartOfTheThirdRow", .typed = Times(111, 'a'), .plan = Backspaces(1)},
        // Typed ahead, or without control sequences, the cursor waits at
        // the margin to wrap.
        EraseCase{.name = "TheLastColumnNotMovedOn",
                  .typed = Times(30, 'a'),
                  .movedOn = false,
                  .plan = InPlace(0, 1)},
        EraseCase{.name = "TheStartOfAWrappedRowNotMovedOn",
                  .typed = Times(31, 'a'),
                  .movedOn = false,
                  .plan = Backspaces(1)},
        EraseCase{.name = "AWideCharacter", .typed = "aW", .plan = InPlace(0, 2)},
        // One column is left at the margin: the wide character wraps whole.
        EraseCase{.name = "AWideCharacterAtTheLastColumn",
                  .typed = Times(29, 'a') + "W",
                  .plan = InPlace(1, 2)},
        EraseCase{.name = "ACombiningMark", .typed = "a0", .plan = InPlace(0)},
        EraseCase{.name = "ACharacterAfterACombiningMark", .typed = "a0b", .plan = Backspaces(1)},
        // A mark after a full row takes no column at the start of the next.
        EraseCase{.name = "ACharacterAfterAMarkAfterAFullRow",
                  .typed = Times(30, 'a') + "0b",
                  .plan = Backspaces(1)},
        // Told at the last column, the cursor waits at the margin or stands
        // there: not all the ways that fit can be backspaced.
        EraseCase{.name = "AnUnknownWidthThatMayFillTheRowToldItsLastColumn",
                  .typed = Times(28, 'a') + "?b",
                  .movedOn = false,
                  .cursor = Told(79),
                  .plan = InPlace(0, 1)},
        // Backspaces took the cursor back to the start of the row, where the
        // ways that fill the row before it stand too.
        EraseCase{.name = "AnUnknownWidthThatMayFillTheRowBackspacedTo",
                  .typed = Times(28, 'a') + "?b",
                  .cursor = Told(0),
                  .plan = InPlace(1)},
        // In none, one or two columns: drawn over as many as it can take.
        EraseCase{.name = "AnUnknownWidth", .typed = "a?", .plan = InPlace(0, 2)},
        // Wherever it ends, the letters after it stand on its row.
        EraseCase{.name = "ACharacterAfterAnUnknownWidth", .typed = "?ab", .plan = Backspaces(1)},
        // Its Tab was drawn as the spaces of one column, and stays so.
        EraseCase{.name = "ATabAfterAnUnknownWidth", .typed = "?\t", .plan = Backspaces(5)},
        EraseCase{.name = "UnknownWidthsOnTheSecondRow",
                  .typed = Times(31, 'a') + Times(30, '?'),
                  .plan = InPlace(1, 2)},
        // None or two columns each: the line may end on any of three rows.
        EraseCase{.name = "ManyUnknownWidthsThenAName",
                  .typed = Times(70, '?') + "room.txt",
                  .plan = Ask},
        // Told where the cursor is, only the ways that end there count.
        EraseCase{.name = "ManyUnknownWidthsToldTheColumn",
                  .typed = Times(70, '?') + "room.txt",
                  .cursor = Told(66),
                  .plan = Backspaces(1)},
        EraseCase{.name = "ManyUnknownWidthsToldOnlyTheSecondRowFits",
                  .typed = Times(70, '?') + "room.txt?",
                  .cursor = Told(50),
                  .plan = InPlace(1, 2)},
        EraseCase{.name = "ManyUnknownWidthsToldAColumnOfTwoRows",
                  .typed = Times(70, '?') + "room.txt?",
                  .cursor = Told(66),
                  .plan = FreshLine},
        EraseCase{.name = "ManyUnknownWidthsAndNoAnswer",
                  .typed = Times(70, '?') + "room.txt",
                  .cursor = NoAnswer,
                  .plan = FreshLine},
        // Where only some of the ways fill the row, the cursor is not moved
        // on: those wait at the margin, told there or one past it.
        EraseCase{.name = "AnUnknownWidthThatMayFillTheRow",
                  .typed = Times(28, 'a') + "?b",
                  .movedOn = false,
                  .cursor = Told(80),
                  .plan = InPlace(0, 1)},
        // Drawn as two spaces from column 78; after two characters of two
        // columns it starts the next row, after one it reaches onto it: its
        // spaces are then on two rows, and none of the cursor's can be
        // blanked.
        EraseCase{.name = "ATabReachingOntoTheNextRow",
                  .typed = Times(26, 'a') + "??\t",
                  .cursor = Told(1),
                  .plan = InPlace(1)},
        // A window that tells no width is at least 80 columns wide.
        EraseCase{.name = "NoWidthByBackspace", .typed = "ab", .columns = 0, .plan = Backspaces(1)},
        EraseCase{
            .name = "NoWidthNearTheMargin", .typed = Times(31, 'a'), .columns = 0, .plan = Ask},
        // Not at 80: at 81 it waits at the margin, wider it stands on one row.
        EraseCase{.name = "NoWidthToldItIsWide",
                  .typed = Times(31, 'a'),
                  .columns = 0,
                  .cursor = Told(81),
                  .plan = InPlace(0, 1)},
        EraseCase{.name = "NoWidthToldItIsEighty",
                  .typed = Times(31, 'a'),
                  .columns = 0,
                  .cursor = Told(1),
                  .plan = Backspaces(1)},
        // Up to two columns each: told beyond 80, the window is as wide as
        // the widest of them make the line.
        EraseCase{.name = "NoWidthToldPastEightyByUnknownWidths",
                  .typed = Times(20, '?') + "ab",
                  .columns = 0,
                  .cursor = Told(85),
                  .plan = InPlace(0, 1)},
        // Each row is full at once: the cursor is moved on after every character.
        EraseCase{.name = "OneColumn", .typed = "a", .columns = 1, .plan = InPlace(51)},
        EraseCase{.name = "OneColumnTab", .typed = "a\t", .columns = 1, .plan = InPlace(52)},
        EraseCase{.name = "TwoColumnsWide", .typed = "W", .columns = 2, .plan = InPlace(26)},
        EraseCase{.name = "OneColumnWide", .typed = "W", .columns = 1, .plan = InPlace(51)},
        EraseCase{
            .name = "NarrowerThanThePrompt", .typed = "ab", .columns = 40, .plan = Backspaces(1)},
        // The same line drawn at two widths: a Tab at column 79 is one space,
        // which fills the row at 80 columns and not at 100.
        EraseCase{.name = "DrawnAtEighty",
                  .typed = Times(29, 'a') + "\tb",
                  .erased = 2,
                  .plan = InPlace(1)},
        EraseCase{.name = "DrawnAtAHundred",
                  .typed = Times(29, 'a') + "\tb",
                  .erased = 2,
                  .columns = 100,
                  .plan = Backspaces(2)}),
    RowName());

}  // namespace

namespace {

struct RedrawCase {
  const char* name;
  std::size_t promptWidth = PromptWidth;
  std::string typed = "room.tx";
  std::size_t drawnAt = 80;
  std::size_t columnsNow = 80;
  // The narrowest width seen since the line was drawn; 0: none narrower.
  std::size_t narrowest = 0;
  ScreenEvent event = ScreenEvent::Resized;
  // The terminal can be asked, as it then is after every new width.
  bool terminalCanTell = false;
  bool movedOn = true;
  std::optional<CursorAnswer> cursor{};
  LinePlan plan;
};

class LineRedraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(LineRedraw, PlansTheRedraw) {
  const RedrawCase& c = GetParam();
  const std::vector<Glyph> glyphs = DrawnGlyphs(c.promptWidth, c.typed, c.drawnAt);
  const std::size_t narrowest = c.narrowest != 0 ? c.narrowest : std::min(c.drawnAt, c.columnsNow);
  EXPECT_EQ(PlanRedraw({c.promptWidth, glyphs, c.drawnAt, c.movedOn},
                       {c.columnsNow, narrowest, c.terminalCanTell}, c.event,
                       c.cursor ? &*c.cursor : nullptr),
            c.plan);
}

// "room.tx" after the prompt takes 57 columns. A terminal that re-wraps lays
// the cells out anew; one that cuts keeps the rows and its cursor no
// further right than the window.
INSTANTIATE_TEST_SUITE_P(
    Events, LineRedraw,
    testing::Values(
        // A resize may have taken the width away and back: the line is drawn
        // over itself, where the cells a cut took come back.
        RedrawCase{.name = "TheHeightAlone", .plan = InPlace(0)},
        RedrawCase{.name = "BackFromANarrowerWidth", .narrowest = 40, .plan = InPlace(0)},
        RedrawCase{
            .name = "AContinueWithoutAStop", .event = ScreenEvent::Continued, .plan = Nothing},
        RedrawCase{.name = "AContinueAtANewWidth",
                   .columnsNow = 100,
                   .event = ScreenEvent::Continued,
                   .plan = InPlace(0)},
        // The shell has written below the line.
        RedrawCase{.name = "AContinueAfterAStop",
                   .event = ScreenEvent::ContinuedAfterStop,
                   .plan = FreshLine},
        RedrawCase{.name = "AContinueAfterAStopAtANewWidth",
                   .columnsNow = 100,
                   .event = ScreenEvent::ContinuedAfterStop,
                   .plan = FreshLine},
        RedrawCase{.name = "OneRowWidened", .columnsNow = 100, .plan = InPlace(0)},
        // The terminal may already be at a width the window has not told of.
        RedrawCase{.name = "ANewWidthWhereTheTerminalCanTell",
                   .columnsNow = 100,
                   .terminalCanTell = true,
                   .plan = Ask},
        RedrawCase{.name = "ANewWidthToldWhereTheTerminalCanTell",
                   .columnsNow = 100,
                   .terminalCanTell = true,
                   .cursor = Told(57),
                   .plan = InPlace(0)},
        RedrawCase{.name = "TheHeightAloneWhereTheTerminalCanTell",
                   .terminalCanTell = true,
                   .plan = InPlace(0)},
        RedrawCase{.name = "OneRowNarrowed", .drawnAt = 100, .columnsNow = 70, .plan = InPlace(0)},
        // Re-wrapped it takes two rows, cut still one: the cursor's column tells.
        RedrawCase{.name = "NarrowedUntilItWraps", .columnsNow = 56, .plan = Ask},
        RedrawCase{.name = "NarrowedUntilItWrapsAndReWrapped",
                   .columnsNow = 56,
                   .cursor = Told(1),
                   .plan = InPlace(1)},
        RedrawCase{.name = "NarrowedUntilItWrapsAndCut",
                   .columnsNow = 56,
                   .cursor = Told(55),
                   .plan = InPlace(0)},
        RedrawCase{.name = "NarrowedUntilItWrapsToldAColumnNoWayFits",
                   .columnsNow = 56,
                   .cursor = Told(30),
                   .plan = FreshLine},
        RedrawCase{.name = "NarrowedUntilItWrapsWithNoAnswer",
                   .columnsNow = 56,
                   .cursor = NoAnswer,
                   .plan = FreshLine},
        // Seen at 50 on the way, a terminal that cuts holds its cursor there.
        RedrawCase{.name = "NarrowedPastANarrowerWidth",
                   .columnsNow = 56,
                   .narrowest = 50,
                   .cursor = Told(49),
                   .plan = InPlace(0)},
        // 90 columns: two rows at 80, one at 100, and two again at 85.
        RedrawCase{.name = "AWrappedLineThatFitsOneRowNow",
                   .typed = Times(40, 'a'),
                   .columnsNow = 100,
                   .plan = Ask},
        RedrawCase{.name = "AWrappedLineReWrappedOntoOneRow",
                   .typed = Times(40, 'a'),
                   .columnsNow = 100,
                   .cursor = Told(90),
                   .plan = InPlace(0)},
        RedrawCase{.name = "AWrappedLineKeptOnItsTwoRows",
                   .typed = Times(40, 'a'),
                   .columnsNow = 100,
                   .cursor = Told(10),
                   .plan = InPlace(1)},
        RedrawCase{.name = "AWrappedLineOnAsManyRows",
                   .typed = Times(40, 'a'),
                   .columnsNow = 85,
                   .plan = InPlace(1)},
        // The cursor was moved on after the full row: a terminal that cuts
        // keeps it on the next row, one that re-wraps takes it along, and it
        // may stand past the margin there, or at the start of the next row.
        RedrawCase{
            .name = "AFullRowWidened", .typed = Times(30, 'a'), .columnsNow = 100, .plan = Ask},
        RedrawCase{.name = "AFullRowWidenedToldOnItsRow",
                   .typed = Times(30, 'a'),
                   .columnsNow = 100,
                   .cursor = Told(80),
                   .plan = InPlace(0)},
        RedrawCase{.name = "AFullRowWidenedToldOnTheNextRow",
                   .typed = Times(30, 'a'),
                   .columnsNow = 100,
                   .cursor = Told(0),
                   .plan = InPlace(1)},
        RedrawCase{.name = "AFullRowAtItsWidth", .typed = Times(30, 'a'), .plan = Ask},
        RedrawCase{.name = "AFullRowToldPastTheMargin",
                   .typed = Times(30, 'a'),
                   .cursor = Told(80),
                   .plan = InPlace(0)},
        RedrawCase{.name = "AFullRowToldAtColumnZero",
                   .typed = Times(30, 'a'),
                   .cursor = Told(0),
                   .plan = InPlace(1)},
        // Typed ahead, the cursor was not moved on: re-wrapped onto two full
        // rows, it may stand at the start of a third; a terminal that cuts
        // tells it at the last column, as most do, or past it.
        RedrawCase{.name = "AFullRowNotMovedOnReWrappedToTwoFullRows",
                   .typed = Times(30, 'a'),
                   .columnsNow = 40,
                   .movedOn = false,
                   .cursor = Told(0),
                   .plan = InPlace(2)},
        // xterm.js and tmux tell of it one past the old margin, as cut.
        RedrawCase{.name = "AFullRowNotMovedOnToldPastItsOldMargin",
                   .typed = Times(30, 'a'),
                   .drawnAt = 80,
                   .columnsNow = 100,
                   .terminalCanTell = true,
                   .movedOn = false,
                   .cursor = Told(80),
                   .plan = InPlace(0)},
        // Three full rows at 38 columns, widened to 80: two rows re-wrapped.
        RedrawCase{.name = "ThreeFullRowsWidened",
                   .typed = Times(64, 'a'),
                   .drawnAt = 38,
                   .columnsNow = 80,
                   .cursor = Told(34),
                   .plan = InPlace(1)},
        RedrawCase{.name = "ThreeFullRowsWidenedAndCut",
                   .typed = Times(64, 'a'),
                   .drawnAt = 38,
                   .columnsNow = 80,
                   .cursor = Told(0),
                   .plan = InPlace(3)},
        // A maximise: four rows at 50, one at 210, and the terminal asked.
        RedrawCase{.name = "FourRowsMaximised",
                   .typed = Times(150, 'a'),
                   .drawnAt = 50,
                   .columnsNow = 210,
                   .terminalCanTell = true,
                   .cursor = Told(200),
                   .plan = InPlace(0)},
        // Drawn as one space at 80 columns, the Tab is one space at 100 too.
        RedrawCase{.name = "ATabAtTheMarginWidened",
                   .typed = Times(29, 'a') + "\tb",
                   .columnsNow = 100,
                   .cursor = Told(81),
                   .plan = InPlace(0)},
        // Six spaces as drawn; laid out anew at 52 it would be two.
        RedrawCase{.name = "ATabKeepsTheSpacesItWasDrawnAs",
                   .typed = "\t",
                   .columnsNow = 52,
                   .cursor = Told(4),
                   .plan = InPlace(1)},
        // None or two columns each, it stays on one row.
        RedrawCase{.name = "AnUnknownWidthOnOneRow",
                   .typed = "?room",
                   .columnsNow = 100,
                   .plan = InPlace(0)},
        // No column or two each: on one row or on three, whichever the terminal chose.
        RedrawCase{.name = "ManyUnknownWidthsAtANewWidth",
                   .typed = Times(70, '?') + "room.txt",
                   .columnsNow = 100,
                   .plan = Ask},
        RedrawCase{.name = "ManyUnknownWidthsAtTheSameWidth",
                   .typed = Times(70, '?') + "room.txt",
                   .plan = Ask},
        RedrawCase{.name = "ManyUnknownWidthsToldOnlyTheSecondRowFits",
                   .typed = Times(70, '?') + "room.txt",
                   .columnsNow = 100,
                   .cursor = Told(50),
                   .plan = InPlace(1)},
        // At a width back where it was, a terminal that cuts may hold its
        // cursor anywhere left of where it was: on any of the rows.
        RedrawCase{.name = "ManyUnknownWidthsAtTheSameWidthToldAColumn",
                   .typed = Times(70, '?') + "room.txt",
                   .cursor = Told(50),
                   .plan = FreshLine},
        // A window that tells no width is at least 80 columns wide.
        RedrawCase{.name = "AWidthReportedAtLast", .drawnAt = 0, .plan = InPlace(0)},
        RedrawCase{.name = "AWidthNoLongerReported", .columnsNow = 0, .plan = InPlace(0)},
        // Whatever widths came in between, a terminal that cuts holds its
        // cursor anywhere left of where it was.
        RedrawCase{.name = "AWidthNoLongerReportedToldACutColumn",
                   .drawnAt = 30,
                   .columnsNow = 0,
                   .cursor = Told(10),
                   .plan = InPlace(1)},
        // The pause's "->".
        RedrawCase{.name = "ThePauseAtANewWidth",
                   .promptWidth = 2,
                   .typed = "",
                   .columnsNow = 40,
                   .plan = InPlace(0)}),
    RowName());
struct MarginCase {
  const char* name;
  std::size_t promptWidth = PromptWidth;
  std::string typed;
  std::size_t columns = 80;
  bool endsThere;
};

class TheMargin : public testing::TestWithParam<MarginCase> {};

// Only where every way fills the last row is the cursor moved on: a move
// where some way does not fill it would take that way's cursor off its row.
TEST_P(TheMargin, IsWhereEveryWayFillsTheLastRow) {
  const MarginCase& c = GetParam();
  const std::vector<Glyph> glyphs = DrawnGlyphs(c.promptWidth, c.typed, c.columns);
  EXPECT_EQ(EndsAtTheMargin({c.promptWidth, glyphs, c.columns, false}), c.endsThere);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, TheMargin,
    testing::Values(
        MarginCase{.name = "AFullRow", .typed = Times(30, 'a'), .endsThere = true},
        MarginCase{.name = "ARowShort", .typed = Times(29, 'a'), .endsThere = false},
        MarginCase{.name = "TwoFullRows", .typed = Times(110, 'a'), .endsThere = true},
        MarginCase{
            .name = "APromptThatFillsItsRow", .promptWidth = 80, .typed = "", .endsThere = true},
        MarginCase{.name = "AMarkAfterAFullRow", .typed = Times(30, 'a') + "0", .endsThere = true},
        MarginCase{.name = "ATabToTheMargin", .typed = Times(29, 'a') + "\t", .endsThere = true},
        // Not where a wide character went on to the next row whole.
        MarginCase{
            .name = "AWideCharacterWrapped", .typed = Times(29, 'a') + "W", .endsThere = false},
        MarginCase{.name = "AnUnknownWidthThatMayFillIt",
                   .typed = Times(29, 'a') + "?",
                   .endsThere = false},
        MarginCase{
            .name = "AWindowOfNoWidth", .typed = Times(30, 'a'), .columns = 0, .endsThere = false},
        MarginCase{.name = "OneColumn", .typed = "a", .columns = 1, .endsThere = true}),
    RowName());

struct WordCase {
  const char* name;
  std::string typed;
  std::size_t taken;
};

class WordErase : public testing::TestWithParam<WordCase> {};

TEST_P(WordErase, TakesTheBlanksThenTheWord) {
  EXPECT_EQ(LastWordLength(Glyphs(GetParam().typed)), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Words, WordErase,
                         testing::Values(WordCase{"Empty", "", 0}, WordCase{"OneWord", "abc", 3},
                                         WordCase{"TheLastWord", "ab cd", 2},
                                         WordCase{"SpaceAndTabAreBothBlanks", "ab cd\t ", 4},
                                         WordCase{"OnlyBlanks", " \t ", 3},
                                         WordCase{"WideCharactersAreLetters", "a WW", 2}),
                         RowName());

}  // namespace
