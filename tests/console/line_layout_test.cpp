// The geometry of the typed name: where each character lands in a window of a
// given width, and whether erasing the last ones can be done by backspaces or
// needs the line drawn again from the prompt's start.
#include "console/line_layout.h"

#include <gtest/gtest.h>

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

constexpr ErasePlan Backspaces(std::size_t columns) {
  return {EraseBy::Backspaces, 0, columns};
}
constexpr ErasePlan Redraw(std::size_t rowsUp, std::size_t columns) {
  return {EraseBy::Redraw, rowsUp, columns};
}
constexpr ErasePlan EraseOnAFreshLine{EraseBy::FreshLine, 0, 0};
constexpr ErasePlan EraseAsking{EraseBy::Asking, 0, 0};

// Where the terminal told its cursor stands, from 0; and that it told nothing.
constexpr CursorAnswer Told(std::size_t column) {
  return {true, column};
}
constexpr CursorAnswer NoAnswer{true, std::nullopt};

// The line's glyphs with their Tabs as they were drawn at `columns`.
std::vector<Glyph> DrawnGlyphs(std::size_t promptWidth, std::string_view letters,
                               std::size_t columns) {
  std::vector<Glyph> glyphs = Glyphs(letters);
  PlaceTabs(promptWidth, glyphs, columns);
  return glyphs;
}

}  // namespace

void PrintTo(const ErasePlan& plan, std::ostream* os) {
  constexpr const char* Ways[] = {"backspaces", "redraw", "fresh line", "asking"};
  *os << Ways[static_cast<int>(plan.how)] << ", " << plan.rowsUp << " rows up, " << plan.columns
      << " columns";
}

namespace {

struct EraseCase {
  const char* name;
  std::size_t promptWidth = PromptWidth;
  std::string typed;
  std::size_t erased = 1;
  std::size_t columns = 80;
  CursorAnswer cursor{};
  ErasePlan plan;
};

class LineLayout : public testing::TestWithParam<EraseCase> {};

TEST_P(LineLayout, PlansTheErase) {
  const EraseCase& c = GetParam();
  const std::vector<Glyph> glyphs = DrawnGlyphs(c.promptWidth, c.typed, c.columns);
  EXPECT_EQ(PlanErase({c.promptWidth, glyphs, c.columns}, c.erased, c.cursor), c.plan);
}

// The prompt takes 50 of 80 columns: the 30th character of a name fills the
// row, and the 31st starts the next one.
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
        // The spaces stop at the margin, where the cursor waits to wrap.
        EraseCase{
            .name = "ATabAtTheMargin", .promptWidth = 78, .typed = "\t", .plan = Redraw(0, 2)},
        EraseCase{
            .name = "ATabAtTheLastColumn", .typed = Times(29, 'a') + "\t", .plan = Redraw(0, 1)},
        // Past a full row a Tab takes a whole stop on the next one.
        EraseCase{
            .name = "ATabAtAPendingWrap", .typed = Times(30, 'a') + "\t", .plan = Redraw(1, 0)},
        EraseCase{
            .name = "ATabInANarrowWindow", .typed = "a\t", .columns = 40, .plan = Backspaces(5)},
        EraseCase{.name = "TheLastColumnLeavesAWrapPending",
                  .typed = Times(30, 'a'),
                  .plan = Redraw(0, 1)},
        EraseCase{.name = "TheStartOfAWrappedRow", .typed = Times(31, 'a'), .plan = Redraw(1, 0)},
        EraseCase{.name = "TheSecondOfAWrappedRow", .typed = Times(32, 'a'), .plan = Backspaces(1)},
        // The row after the wrap starts at column 0, so 80 more fill it again.
        EraseCase{.name = "TheEndOfTheSecondRow", .typed = Times(110, 'a'), .plan = Redraw(1, 1)},
        EraseCase{.name = "TheStartOfTheThirdRow", .typed = Times(111, 'a'), .plan = Redraw(2, 0)},
        EraseCase{.name = "AWideCharacter", .typed = "aW", .plan = Redraw(0, 2)},
        // One column is left at the margin: the wide character wraps whole.
        EraseCase{.name = "AWideCharacterAtTheLastColumn",
                  .typed = Times(29, 'a') + "W",
                  .plan = Redraw(1, 0)},
        EraseCase{.name = "ACombiningMark", .typed = "a0", .plan = Redraw(0, 0)},
        EraseCase{.name = "ACharacterAfterACombiningMark", .typed = "a0b", .plan = Backspaces(1)},
        // A mark at a pending wrap joins the character before it, on its row.
        EraseCase{.name = "ACombiningMarkAtAPendingWrap",
                  .typed = Times(30, 'a') + "0b",
                  .plan = Redraw(1, 0)},
        // In none, one or two columns: a redraw over as many as it can take.
        EraseCase{.name = "AnUnknownWidth", .typed = "a?", .plan = Redraw(0, 2)},
        // Wherever it ends, the letters after it stand on its row.
        EraseCase{.name = "ACharacterAfterAnUnknownWidth", .typed = "?ab", .plan = Backspaces(1)},
        // Its Tab was drawn as the spaces of one column, and stays so.
        EraseCase{.name = "ATabAfterAnUnknownWidth", .typed = "?\t", .plan = Backspaces(5)},
        EraseCase{.name = "UnknownWidthsOnTheSecondRow",
                  .typed = Times(31, 'a') + Times(30, '?'),
                  .plan = Redraw(1, 2)},
        // None or two columns each: the line may end on any of three rows.
        EraseCase{.name = "ManyUnknownWidthsThenAName",
                  .typed = Times(70, '?') + "room.txt",
                  .plan = EraseAsking},
        // Told where the cursor is, only the ways that end there count.
        EraseCase{.name = "ManyUnknownWidthsToldTheColumn",
                  .typed = Times(70, '?') + "room.txt",
                  .cursor = Told(66),
                  .plan = Backspaces(1)},
        EraseCase{.name = "ManyUnknownWidthsToldOnlyTheSecondRowFits",
                  .typed = Times(70, '?') + "room.txt?",
                  .cursor = Told(50),
                  .plan = Redraw(1, 2)},
        EraseCase{.name = "ManyUnknownWidthsToldAColumnOfTwoRows",
                  .typed = Times(70, '?') + "room.txt?",
                  .cursor = Told(66),
                  .plan = EraseOnAFreshLine},
        EraseCase{.name = "ManyUnknownWidthsAndNoAnswer",
                  .typed = Times(70, '?') + "room.txt",
                  .cursor = NoAnswer,
                  .plan = EraseOnAFreshLine},
        // A window that tells no width is at least 80 columns wide.
        EraseCase{.name = "NoWidthByBackspace", .typed = "ab", .columns = 0, .plan = Backspaces(1)},
        EraseCase{.name = "NoWidthNearTheMargin",
                  .typed = Times(31, 'a'),
                  .columns = 0,
                  .plan = EraseAsking},
        // Not at 80: at 81 it waits at the margin, wider it stands on one row.
        EraseCase{.name = "NoWidthToldItIsWide",
                  .typed = Times(31, 'a'),
                  .columns = 0,
                  .cursor = Told(81),
                  .plan = Redraw(0, 1)},
        EraseCase{.name = "NoWidthToldItIsEighty",
                  .typed = Times(31, 'a'),
                  .columns = 0,
                  .cursor = Told(1),
                  .plan = Redraw(1, 0)},
        EraseCase{.name = "OneColumn", .typed = "a", .columns = 1, .plan = Redraw(50, 0)},
        EraseCase{.name = "OneColumnTab", .typed = "a\t", .columns = 1, .plan = Redraw(51, 0)},
        EraseCase{.name = "TwoColumnsWide", .typed = "W", .columns = 2, .plan = Redraw(25, 0)},
        EraseCase{.name = "OneColumnWide", .typed = "W", .columns = 1, .plan = Redraw(50, 0)},
        EraseCase{
            .name = "NarrowerThanThePrompt", .typed = "ab", .columns = 40, .plan = Backspaces(1)},
        // The same line drawn at two widths: a Tab at column 79 is one space,
        // which fills the row at 80 columns and not at 100.
        EraseCase{.name = "DrawnAtEighty",
                  .typed = Times(29, 'a') + "\tb",
                  .erased = 2,
                  .plan = Redraw(1, 0)},
        EraseCase{.name = "DrawnAtAHundred",
                  .typed = Times(29, 'a') + "\tb",
                  .erased = 2,
                  .columns = 100,
                  .plan = Backspaces(2)}),
    RowName());

}  // namespace

void PrintTo(const RedrawPlan& plan, std::ostream* os) {
  constexpr const char* Ways[] = {"nothing", "in place", "on a fresh line", "asking"};
  *os << Ways[static_cast<int>(plan.how)] << ", " << plan.rowsUp << " rows up";
}

namespace {

constexpr RedrawPlan Nothing{Redraw::Nothing, 0};
constexpr RedrawPlan FreshLine{Redraw::FreshLine, 0};
constexpr RedrawPlan Asking{Redraw::Asking, 0};
constexpr RedrawPlan InPlace(std::size_t rowsUp) {
  return {Redraw::InPlace, rowsUp};
}

struct RedrawCase {
  const char* name;
  std::size_t promptWidth = PromptWidth;
  std::string typed = "room.tx";
  std::size_t drawnAt = 80;
  std::size_t columnsNow = 80;
  // The narrowest width seen since the line was drawn; 0: none narrower.
  std::size_t narrowest = 0;
  ScreenEvent event = ScreenEvent::Resized;
  CursorAnswer cursor{};
  RedrawPlan plan;
};

class LineRedraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(LineRedraw, PlansTheRedraw) {
  const RedrawCase& c = GetParam();
  const std::vector<Glyph> glyphs = DrawnGlyphs(c.promptWidth, c.typed, c.drawnAt);
  const std::size_t narrowest = c.narrowest != 0 ? c.narrowest : std::min(c.drawnAt, c.columnsNow);
  EXPECT_EQ(
      PlanRedraw({c.promptWidth, glyphs, c.drawnAt}, {c.columnsNow, narrowest}, c.event, c.cursor),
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
        RedrawCase{.name = "OneRowNarrowed", .drawnAt = 100, .columnsNow = 70, .plan = InPlace(0)},
        // Re-wrapped it takes two rows, cut still one: the cursor's column tells.
        RedrawCase{.name = "NarrowedUntilItWraps", .columnsNow = 56, .plan = Asking},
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
                   .plan = Asking},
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
        // The cursor waits at the margin: tmux tells of it one past the last column.
        RedrawCase{.name = "AFullRowWidened",
                   .typed = Times(30, 'a'),
                   .columnsNow = 100,
                   .plan = InPlace(0)},
        // A terminal that re-wraps may have put the cursor on the next row.
        RedrawCase{.name = "AFullRowAtItsWidth", .typed = Times(30, 'a'), .plan = Asking},
        RedrawCase{.name = "AFullRowToldAtTheMargin",
                   .typed = Times(30, 'a'),
                   .cursor = Told(80),
                   .plan = InPlace(0)},
        // Column 0 fits the cursor gone on, and one cut back: they disagree.
        RedrawCase{.name = "AFullRowToldAtColumnZero",
                   .typed = Times(30, 'a'),
                   .cursor = Told(0),
                   .plan = FreshLine},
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
                   .plan = Asking},
        RedrawCase{.name = "ManyUnknownWidthsAtTheSameWidth",
                   .typed = Times(70, '?') + "room.txt",
                   .plan = Asking},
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
        // The pause's "->".
        RedrawCase{.name = "ThePauseAtANewWidth",
                   .promptWidth = 2,
                   .typed = "",
                   .columnsNow = 40,
                   .plan = InPlace(0)}),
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
