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
  return {false, 0, columns};
}
constexpr ErasePlan Redraw(std::size_t rowsUp, std::size_t columns) {
  return {true, rowsUp, columns};
}

}  // namespace

void PrintTo(const ErasePlan& plan, std::ostream* os) {
  *os << (plan.redraw ? "redraw from " + std::to_string(plan.rowsUp) + " rows up, "
                      : "backspaces, ")
      << plan.columns << " columns";
}

namespace {

struct EraseCase {
  const char* name;
  std::size_t promptWidth;
  std::string typed;
  std::size_t erased;
  std::size_t columns;
  ErasePlan plan;
};

class LineLayout : public testing::TestWithParam<EraseCase> {};

TEST_P(LineLayout, PlansTheErase) {
  const EraseCase& c = GetParam();
  const std::vector<Glyph> glyphs = Glyphs(c.typed);
  EXPECT_EQ(PlanErase({c.promptWidth, glyphs, c.columns}, c.erased), c.plan);
}

// The prompt takes 50 of 80 columns: the 30th character of a name fills the
// row, and the 31st starts the next one.
INSTANTIATE_TEST_SUITE_P(
    Erases, LineLayout,
    testing::Values(
        EraseCase{"OneColumnByBackspace", PromptWidth, "abc", 1, 80, Backspaces(1)},
        EraseCase{"SeveralByBackspace", PromptWidth, "ab cd", 4, 80, Backspaces(4)},
        EraseCase{"NothingErased", PromptWidth, "ab", 0, 80, Backspaces(0)},
        EraseCase{"ATabToItsStop", 3, "\t", 1, 80, Redraw(0, 5)},
        EraseCase{"ATabRightOnAStop", 8, "\t", 1, 80, Redraw(0, 8)},
        // The stop past the margin is clamped to the last column.
        EraseCase{"ATabAtTheMargin", 78, "\t", 1, 80, Backspaces(1)},
        EraseCase{"ATabAtTheLastColumn", PromptWidth, Times(29, 'a') + "\t", 1, 80, Redraw(0, 0)},
        EraseCase{"ATabAtAPendingWrap", PromptWidth, Times(30, 'a') + "\t", 1, 80, Redraw(0, 0)},
        EraseCase{"TheLastColumnLeavesAWrapPending", PromptWidth, Times(30, 'a'), 1, 80,
                  Redraw(0, 1)},
        EraseCase{"TheStartOfAWrappedRow", PromptWidth, Times(31, 'a'), 1, 80, Redraw(1, 1)},
        EraseCase{"TheSecondOfAWrappedRow", PromptWidth, Times(32, 'a'), 1, 80, Backspaces(1)},
        // The row after the wrap starts at column 0, so 80 more fill it again.
        EraseCase{"TheEndOfTheSecondRow", PromptWidth, Times(110, 'a'), 1, 80, Redraw(1, 1)},
        EraseCase{"TheStartOfTheThirdRow", PromptWidth, Times(111, 'a'), 1, 80, Redraw(2, 1)},
        EraseCase{"AWideCharacter", PromptWidth, "aW", 1, 80, Redraw(0, 2)},
        // One column is left at the margin: the wide character wraps whole.
        EraseCase{"AWideCharacterAtTheLastColumn", PromptWidth, Times(29, 'a') + "W", 1, 80,
                  Redraw(1, 2)},
        EraseCase{"ACombiningMark", PromptWidth, "a0", 1, 80, Redraw(0, 0)},
        EraseCase{"ACharacterAfterACombiningMark", PromptWidth, "a0b", 1, 80, Backspaces(1)},
        // A mark at a pending wrap joins the character before it, on its row.
        EraseCase{"ACombiningMarkAtAPendingWrap", PromptWidth, Times(30, 'a') + "0b", 1, 80,
                  Redraw(1, 1)},
        EraseCase{"AnUnknownWidth", PromptWidth, "a?", 1, 80, Redraw(0, 1)},
        EraseCase{"ACharacterAfterAnUnknownWidth", PromptWidth, "?ab", 1, 80, Redraw(0, 1)},
        // A terminal may draw each in no column at all: the rows up are as
        // few as they can be, so the redraw never climbs into the banner.
        EraseCase{"ManyUnknownWidthsThenAName", PromptWidth, Times(70, '?') + "room.txt", 1, 80,
                  Redraw(0, 1)},
        EraseCase{"UnknownWidthsOnTheSecondRow", PromptWidth, Times(31, 'a') + Times(30, '?'), 1,
                  80, Redraw(1, 1)},
        // A window that tells no width is laid out as 80 columns.
        EraseCase{"NoWidthIsEighty", PromptWidth, Times(31, 'a'), 1, 0, Redraw(1, 1)},
        EraseCase{"NoWidthByBackspace", PromptWidth, "ab", 1, 0, Backspaces(1)},
        EraseCase{"OneColumn", PromptWidth, "a", 1, 1, Redraw(50, 1)},
        EraseCase{"OneColumnTab", PromptWidth, "a\t", 1, 1, Redraw(50, 0)},
        EraseCase{"TwoColumnsWide", PromptWidth, "W", 1, 2, Redraw(25, 2)},
        EraseCase{"OneColumnWide", PromptWidth, "W", 1, 1, Redraw(50, 1)},
        EraseCase{"NarrowerThanThePrompt", PromptWidth, "ab", 1, 40, Backspaces(1)},
        EraseCase{"NarrowerThanThePromptRedrawn", PromptWidth, "a\t", 1, 40, Redraw(1, 5)},
        // The same line at two widths: a Tab at column 79 takes no room at 80
        // columns and one at 100, so an erase works only at the width it was
        // drawn at.
        EraseCase{"BeforeAResize", PromptWidth, Times(29, 'a') + "\tb", 2, 80, Redraw(0, 1)},
        EraseCase{"AfterAResize", PromptWidth, Times(29, 'a') + "\tb", 2, 100, Backspaces(2)}),
    RowName());

}  // namespace

void PrintTo(const RedrawPlan& plan, std::ostream* os) {
  const char* how = plan.how == Redraw::Nothing   ? "nothing"
                    : plan.how == Redraw::InPlace ? "in place"
                                                  : "on a fresh line";
  *os << how << ", " << plan.rowsUp << " rows up";
}

namespace {

constexpr RedrawPlan Nothing{Redraw::Nothing, 0};
constexpr RedrawPlan FreshLine{Redraw::FreshLine, 0};
constexpr RedrawPlan InPlace(std::size_t rowsUp) {
  return {Redraw::InPlace, rowsUp};
}

struct RedrawCase {
  const char* name;
  std::size_t promptWidth;
  std::string typed;
  std::size_t drawnAt;
  std::size_t columnsNow;
  ScreenEvent event;
  RedrawPlan plan;
};

class LineRedraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(LineRedraw, PlansTheRedraw) {
  const RedrawCase& c = GetParam();
  const std::vector<Glyph> glyphs = Glyphs(c.typed);
  EXPECT_EQ(PlanRedraw({c.promptWidth, glyphs, c.drawnAt}, c.columnsNow, c.event), c.plan);
}

constexpr ScreenEvent Resized = ScreenEvent::Resized;

// "room.tx" after the prompt takes 57 columns.
INSTANTIATE_TEST_SUITE_P(
    Events, LineRedraw,
    testing::Values(
        RedrawCase{"TheHeightAlone", PromptWidth, "room.tx", 80, 80, Resized, Nothing},
        RedrawCase{"AContinueWithoutAStop", PromptWidth, "room.tx", 80, 80, ScreenEvent::Continued,
                   Nothing},
        // The shell has written below the line.
        RedrawCase{"AContinueAfterAStop", PromptWidth, "room.tx", 80, 80,
                   ScreenEvent::ContinuedAfterStop, FreshLine},
        RedrawCase{"AContinueAfterAStopAtANewWidth", PromptWidth, "room.tx", 80, 100,
                   ScreenEvent::ContinuedAfterStop, FreshLine},
        RedrawCase{"OneRowWidened", PromptWidth, "room.tx", 80, 100, Resized, InPlace(0)},
        RedrawCase{"OneRowNarrowed", PromptWidth, "room.tx", 100, 70, Resized, InPlace(0)},
        RedrawCase{"NarrowedUntilItWraps", PromptWidth, "room.tx", 80, 56, Resized, FreshLine},
        // 90 columns: two rows at 80, one at 100, and two again at 85.
        RedrawCase{"AWrappedLineThatFitsOneRowNow", PromptWidth, Times(40, 'a'), 80, 100, Resized,
                   FreshLine},
        RedrawCase{"AWrappedLineOnAsManyRows", PromptWidth, Times(40, 'a'), 80, 85, Resized,
                   InPlace(1)},
        // The cursor at the margin: a terminal that re-wraps may put it on the next row.
        RedrawCase{"AFullRowWidened", PromptWidth, Times(30, 'a'), 80, 100, Resized, FreshLine},
        RedrawCase{"ATabAtTheMarginWidened", PromptWidth, Times(29, 'a') + "\tb", 80, 100, Resized,
                   FreshLine},
        // None or two columns each, it stays on one row.
        RedrawCase{"AnUnknownWidthOnOneRow", PromptWidth, "?room", 80, 100, Resized, InPlace(0)},
        // No column or two each: on one row or on three, whichever the terminal chose.
        RedrawCase{"ManyUnknownWidthsAtANewWidth", PromptWidth, Times(70, '?') + "room.txt", 80,
                   100, Resized, FreshLine},
        RedrawCase{"ManyUnknownWidthsAtTheSameWidth", PromptWidth, Times(70, '?') + "room.txt", 80,
                   80, Resized, Nothing},
        RedrawCase{"AnUnreportedWidthIsEighty", PromptWidth, "room.tx", 0, 80, Resized, Nothing},
        // The pause's "->".
        RedrawCase{"ThePauseAtANewWidth", 2, "", 80, 40, Resized, InPlace(0)}),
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
