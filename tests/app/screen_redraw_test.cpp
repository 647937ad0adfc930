// The prompt line stands once on the screen, whatever happens to the window
// or the process while the name is typed: a resize that keeps the width or
// changes it, a continue that no stop came before, erases after characters
// of unknown width, as tmux, libvterm and xterm.js render them. After a stop
// the line is drawn again on a fresh line, piped input or not.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <algorithm>

#include <csignal>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "screen_run.h"
#include "vterm_run.h"
#include "xtermjs_run.h"

namespace {

std::string UnknownWidths(std::size_t count) {
  std::string characters;
  for (std::size_t i = 0; i < count; ++i) characters += UnknownWidthCharacter;
  return characters;
}

struct ScreenCase {
  const char* name;
  const char* locale;
  std::string fileName;  // the room, opened from its own folder
  std::string typedFirst;
  std::string shownFirst;  // what the prompt's row then holds
  std::string typedLast;   // Enter included
};

class PromptLine : public testing::TestWithParam<ScreenCase> {};

TEST_P(PromptLine, StandsOnceBelowTheBanner) {
  const ScreenCase& c = GetParam();
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  ScreenRun screen(ProgramFrom(file.dir, c.locale));
  ASSERT_TRUE(screen.WaitForRow(PromptRow));
  screen.Type(c.typedFirst);
  ASSERT_TRUE(screen.WaitForText(c.shownFirst));
  screen.Type(c.typedLast);
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.Rows();
  EXPECT_TRUE(OnePromptLineBelowTheBanner(rows));
  EXPECT_EQ(RowsStartingWith(rows, "helyes irany : kelet."), 1U) << testing::PrintToString(rows);
}

INSTANTIATE_TEST_SUITE_P(
    Erases, PromptLine,
    testing::Values(
        // Laid out as one column each, they would put the line on two rows,
        // and each erase would go up one row more than tmux drew.
        ScreenCase{"UnknownWidthsThenErases", "C.UTF-8", UnknownWidths(70) + "room.txt",
                   UnknownWidths(70) + "room.txtxx", "room.txtxx", "\x7f\x7f\r"}),
    RowName());

// `cat | kamra`: the name is not shown, but the prompt is, and after a stop
// and `fg` it is drawn again, below what the shell wrote, as the pause is.
TEST(PipedPrompt, IsDrawnAgainAfterAStop) {
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  ScreenRun screen(ShellFrom(file.dir));
  ASSERT_TRUE(screen.WaitForRow(ShellPromptRow));
  screen.Type("cat | '" + ProgramPath() + "'\r");
  ASSERT_TRUE(screen.WaitForRow(PromptRow));
  // The interrupt and suspend keys work where the keys are not read by the program.
  screen.Type("\x1a");
  ASSERT_TRUE(screen.WaitForRow(ShellPromptRow));
  screen.Type("fg\r");
  ASSERT_TRUE(screen.WaitForRow(PromptRow, 2)) << "the prompt was not drawn again";
  screen.Type("room.txt\r");
  ASSERT_TRUE(screen.WaitForText("helyes irany : kelet."));
}

// A launcher left SIGWINCH blocked, so no signal tells of the new width: the
// next key meets it, and the line is drawn again in place for it before the
// erase, which would otherwise work from the old width.
TEST(UntoldWidth, IsMetAtTheNextKey) {
  TerminalRun run;
  run.Start({.blockedSignals = {SIGWINCH}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type("abc");
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + "abc"));
  ASSERT_TRUE(run.WaitingForKeys());
  const struct winsize wider { 24, 100, 0, 0 };
  ASSERT_EQ(ioctl(run.master, TIOCSWINSZ, &wider), 0);
  const std::size_t typed = run.output.size();
  run.Type("\x7f");
  // The terminal is asked of its width, since the window may be ahead of it;
  // this one answers nothing, and the line is drawn again for the width told.
  const std::string redrawn = std::string(CursorQuestion) + LineDrawnAgain() + "abc\b \b";
  ASSERT_TRUE(run.WaitFor(redrawn, typed));
  EXPECT_EQ(run.output.substr(typed), redrawn);
}

// After a width change a terminal that re-wraps its rows (tmux), one that
// cuts them (libvterm) and one that re-wraps all but the cursor's row, which
// it cuts (xterm.js), hold the line differently, and only the terminal knows
// which it did: the program asks where its cursor is. Each way the line
// stands once, with the banner above it, and shows the name opened.
struct WidthChangeCase {
  const char* name;
  int columns = 80;                   // at the start
  std::string fileName = "room.txt";  // the room, opened from its own folder
  std::string typedFirst;
  // What the screen then shows, as the typing's end; empty: its last letters.
  std::string shownFirst{};
  std::vector<int> widths;     // one after another
  std::vector<int> heights{};  // with them, where they change too
  // Sent to the program after the widths, as a launcher or a shell may.
  int signalAfter = 0;
  // The keys after the last width, without waiting for the program to meet
  // it, and without waiting between the widths either.
  bool straightOn = false;
  std::string typedLast;  // then Enter
  // The name as the screen shows it at the end; empty: the file's name.
  std::string shown{};
};

template <typename Terminal>
void ExpectOnePromptLine(const WidthChangeCase& c) {
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  const Terminal screen(ProgramThenWhatIsLeft(file.dir, "C.UTF-8"), {.columns = c.columns});
  ASSERT_TRUE(screen.WaitForRow(PromptStart));
  const pid_t program = screen.ProgramId();
  screen.Type(c.typedFirst);
  ASSERT_TRUE(screen.WaitForText(c.shownFirst.empty() ? c.typedFirst.substr(c.typedFirst.size() - 3)
                                                      : c.shownFirst));
  ASSERT_TRUE(WaitingForKeys(program));
  for (std::size_t i = 0; i < c.widths.size(); ++i) {
    screen.Resize(c.widths[i], i < c.heights.size() ? std::optional(c.heights[i]) : std::nullopt);
    if (!c.straightOn) {
      ASSERT_TRUE(WaitingForKeys(program));
    }
  }
  if (c.signalAfter != 0) {
    kill(program, c.signalAfter);
    ASSERT_TRUE(WaitUntil([&] { return !SignalPending(program, c.signalAfter); }));
    ASSERT_TRUE(WaitingForKeys(program));
  }
  screen.Type(c.typedLast + "\r");
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.Rows();
  EXPECT_TRUE(OnePromptLineBelowTheBanner(rows));
  const auto columns = static_cast<std::size_t>(c.widths.empty() ? c.columns : c.widths.back());
  EXPECT_EQ(ShownLine(rows, columns, "helyes irany"),
            std::string(Prompt) + (c.shown.empty() ? c.fileName : c.shown));
  EXPECT_EQ(RowsStartingWith(rows, "helyes irany : kelet."), 1U) << testing::PrintToString(rows);
  screen.Type("\r");
  ASSERT_TRUE(screen.WaitForText(":end"));
  EXPECT_EQ(RowsStartingWith(screen.Rows(), LeftNothing), 1U)
      << "left on the terminal: " << testing::PrintToString(screen.Rows());
}

class WidthChange : public testing::TestWithParam<WidthChangeCase> {};

TEST_P(WidthChange, LeavesOnePromptLineInATerminalThatReWraps) {
  ExpectOnePromptLine<ScreenRun>(GetParam());
}

TEST_P(WidthChange, LeavesOnePromptLineInATerminalThatCuts) {
  if (!VtermRun::Available()) GTEST_SKIP() << "no libvterm in this build";
  ExpectOnePromptLine<VtermRun>(GetParam());
}

TEST_P(WidthChange, LeavesOnePromptLineInATerminalThatCutsOnlyTheCursorsRow) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  ExpectOnePromptLine<XtermJsRun>(GetParam());
}

// 36 letters and ".txt" after the prompt take 90 columns: two rows at 80.
const std::string FortyLetters = std::string(36, 'o') + ".txt";
// 17 letters take 67 columns: one row at 100.
const std::string SeventeenLetters = "room_of_kamra.txt";
// 27 letters and ".txt": typed but for the last letter, the prompt's line
// fills 80 columns, and the cursor stands at the margin, where xterm.js
// reports it a column past it.
const std::string ToTheMargin = std::string(27, 'o') + ".txt";
// Tabs ("t") and letters that a terminal's own tabs would put elsewhere than
// the spaces of a Tab do, once the width changes.
std::string Tabbed(std::string_view pattern) {
  return ReplaceAll(pattern, "t", "\t");
}
const std::string TabsAtTwentySix = Tabbed("taatattatttttatttataaataaaatatttataa");
// As drawn again at 41 columns.
const std::string TabsAtFortyOneShown =
    "       aa      a               a                                        a                 "
    "       a       aaa     aaaa     a                       a       aa.txt";

INSTANTIATE_TEST_SUITE_P(
    Terminals, WidthChange,
    testing::Values(WidthChangeCase{.name = "TwoHeightsAndAWindowSignal",
                                    .typedFirst = "room.tx",
                                    .widths = {80, 80},
                                    .heights = {20, 30},
                                    .signalAfter = SIGWINCH,
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "AContinueWithoutAStop",
                                    .typedFirst = "room.tx",
                                    .widths = {},
                                    .signalAfter = SIGCONT,
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "OneRowWidenedAndNarrowed",
                                    .typedFirst = "room.tx",
                                    .widths = {100, 70},
                                    .typedLast = "t"},
                    // At 80 columns a Tab at column 79 is one space, which fills the
                    // row; at 100 the line takes one row. The line is drawn again for
                    // the new width, over itself, and the erases work from there.
                    WidthChangeCase{.name = "ATabAtTheMarginThenAResizeAndTwoErases",
                                    .fileName = std::string(29, 'a') + ".txt",
                                    .typedFirst = std::string(29, 'a') + "\tb",
                                    .shownFirst = std::string(29, 'a'),
                                    .widths = {100},
                                    .typedLast = "\x7f\x7f.txt"},
                    WidthChangeCase{.name = "OneRowNarrowedUntilItWrapsThenTypedOn",
                                    .typedFirst = "room.tx",
                                    .widths = {55},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "TwoRowsNarrowedToThree",
                                    .fileName = FortyLetters,
                                    .typedFirst = FortyLetters.substr(0, 39),
                                    // Not 40: at half the width, both put the cursor in one column.
                                    .widths = {42},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "TwoRowsWidenedToOne",
                                    .fileName = FortyLetters,
                                    .typedFirst = FortyLetters.substr(0, 39),
                                    .widths = {100},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "NarrowedAndWidenedBack",
                                    .columns = 100,
                                    .fileName = SeventeenLetters,
                                    .typedFirst = SeventeenLetters.substr(0, 16),
                                    .widths = {60, 100},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "ThreeWidthChangesInARow",
                                    .columns = 100,
                                    .fileName = SeventeenLetters,
                                    .typedFirst = SeventeenLetters.substr(0, 16),
                                    .widths = {60, 100, 70},
                                    .straightOn = true,
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "AtTheMarginNarrowed",
                                    .fileName = ToTheMargin,
                                    .typedFirst = ToTheMargin.substr(0, 30),
                                    .widths = {60},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "AtTheMarginWidened",
                                    .fileName = ToTheMargin,
                                    .typedFirst = ToTheMargin.substr(0, 30),
                                    .widths = {100},
                                    .typedLast = "t"},
                    WidthChangeCase{.name = "OneShortOfTheMarginNarrowed",
                                    .fileName = ToTheMargin,
                                    .typedFirst = ToTheMargin.substr(0, 29),
                                    .widths = {60},
                                    .typedLast = "xt"},
                    WidthChangeCase{.name = "AtTheMarginNarrowedThenErased",
                                    .fileName = ToTheMargin,
                                    .typedFirst = ToTheMargin.substr(0, 29) + "q",
                                    .widths = {60},
                                    .typedLast = "\x7fxt"},
                    WidthChangeCase{.name = "AWidthChangeThenTwoErases",
                                    .typedFirst = "room.txtxx",
                                    .widths = {55},
                                    .typedLast = "\x7f\x7f"},
                    // A terminal keeps a Tab's cells as drawn, and the line is laid out
                    // from them: nothing above the prompt is erased.
                    WidthChangeCase{
                        .name = "ATabInTheNameThenWider",
                        .fileName = std::string(22, 'a') + "\t" + std::string(21, 'a') + ".txt",
                        .typedFirst = std::string(22, 'a') + "\t" + std::string(21, 'a'),
                        .widths = {100},
                        .typedLast = ".txt",
                        .shown = std::string(22, 'a') + std::string(8, ' ') + std::string(21, 'a') +
                                 ".txt"},
                    WidthChangeCase{.name = "ManyTabsInANarrowWindowThenWider",
                                    .columns = 26,
                                    .fileName = TabsAtTwentySix + ".txt",
                                    .typedFirst = TabsAtTwentySix,
                                    .shownFirst = "aa",
                                    .widths = {41},
                                    .typedLast = ".txt",
                                    .shown = TabsAtFortyOneShown},
                    WidthChangeCase{.name = "KeysTypedStraightAfterAWidthChange",
                                    .typedFirst = "room",
                                    .widths = {52},
                                    .straightOn = true,
                                    .typedLast = ".txt"}),
    RowName());

// A window narrowed and widened back to where the line was drawn: a
// terminal that cuts has lost the cells past the narrow width, so the line
// is drawn again at its rows; while the program was stopped, or with both
// window signals at once.
struct BackCase {
  const char* name;
  bool stopped;
};

template <typename Terminal>
void ExpectTheNameShownAfterAWidthBack(const BackCase& c) {
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  const Terminal screen(ProgramThenWhatIsLeft(file.dir, "C"));
  ASSERT_TRUE(screen.WaitForRow(PromptStart));
  const pid_t program = screen.ProgramId();
  screen.Type("room.tx");
  ASSERT_TRUE(screen.WaitForText("room.tx"));
  ASSERT_TRUE(WaitingForKeys(program));
  if (c.stopped) {
    kill(program, SIGSTOP);
    ASSERT_TRUE(WaitForState(program, 'T'));
  }
  screen.Resize(40);
  screen.Resize(80);
  if (c.stopped) kill(program, SIGCONT);
  ASSERT_TRUE(WaitingForKeys(program));
  screen.Type("t\r");
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.Rows();
  EXPECT_EQ(ShownLine(rows, 80, "helyes irany"), std::string(Prompt) + "room.txt");
  EXPECT_TRUE(OnePromptLineBelowTheBanner(rows));
}

class WidthBack : public testing::TestWithParam<BackCase> {};

TEST_P(WidthBack, ShowsTheNameInATerminalThatCuts) {
  if (!VtermRun::Available()) GTEST_SKIP() << "no libvterm in this build";
  ExpectTheNameShownAfterAWidthBack<VtermRun>(GetParam());
}

TEST_P(WidthBack, ShowsTheNameInATerminalThatReWraps) {
  ExpectTheNameShownAfterAWidthBack<ScreenRun>(GetParam());
}

TEST_P(WidthBack, ShowsTheNameInATerminalThatCutsOnlyTheCursorsRow) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  ExpectTheNameShownAfterAWidthBack<XtermJsRun>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, WidthBack,
                         testing::Values(BackCase{"WhileStopped", true},
                                         BackCase{"TwoAtOnce", false}),
                         RowName());

}  // namespace
