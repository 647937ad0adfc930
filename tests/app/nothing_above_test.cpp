// Nothing above the prompt is erased, and no copy of the prompt line is left
// behind, wherever the program cannot take what the terminal did on trust: a
// width that terminals do not agree on, a window still changing, the cursor
// at the right margin. Each row renders in tmux, which re-wraps its rows on a
// resize and draws widths by the C library, in libvterm, which cuts them and
// draws widths by its own table, and in xterm.js, which re-wraps all but
// the cursor's line and tells a cursor at the margin one past it; each checks the rows above the
// prompt line, that there is one prompt line, that it shows the name opened, and that nothing was
// left unread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compiled_locale.h"
#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "screen_run.h"
#include "vterm_run.h"
#include "xtermjs_run.h"

namespace {

// `command` quoted for sh, whatever quotes it holds.
std::string Quoted(std::string_view command) {
  return "'" + ReplaceAll(command, "'", "'\\''") + "'";
}

// The same command on a machine without a locale of the system's, not even
// C.UTF-8, as the program then lays out widths by its own table.
std::string WithoutSystemLocales(const std::string& command) {
  return "unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs none /usr/lib/locale && "
         "eval \"$1\"' sh " +
         Quoted(command);
}

// Behind the relay a window's width reaches the program a link later.
testing::AssertionResult TheProgramsWindowIs(pid_t program, int columns) {
  const std::string terminal = "/proc/" + std::to_string(program) + "/fd/1";
  const int fd = open(terminal.c_str(), O_RDONLY | O_NOCTTY);
  struct winsize size {};
  const bool reached =
      WaitUntil([&] { return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col == columns; });
  close(fd);
  if (reached) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the program's window is " << size.ws_col << " wide, not " << columns;
}

// The rows above the prompt line the program draws last: the banner, its
// blank row, and whatever came before that line, such as an error line.
std::vector<std::string> RowsAboveTheLastPrompt(const std::vector<std::string>& rows) {
  std::size_t last = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].starts_with(PromptStart)) last = i;
  }
  return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(last, rows.size()))};
}

// What the terminal holds once the run is over, with what scrolled into its
// history: the verdict after one prompt line that shows `name`, the rows
// above it as `above` has them (none: not looked at, but no copy of the
// prompt line among them), and nothing left unread on the terminal.
template <typename Terminal>
void ExpectTheLineAndWhatIsAbove(const Terminal& screen,
                                 const std::optional<std::vector<std::string>>& above,
                                 const std::string& name, std::size_t columns = 0) {
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.RowsWithHistory();
  if (above) {
    EXPECT_EQ(RowsAboveTheLastPrompt(rows), *above) << testing::PrintToString(rows);
  }
  EXPECT_EQ(RowsStartingWith(rows, PromptStart),
            RowsStartingWith(above.value_or(std::vector<std::string>{}), PromptStart) + 1)
      << "a copy of the prompt line: " << testing::PrintToString(rows);
  // Where the name holds characters of no width everyone agrees on, the
  // rows are joined as they are, none ending in a blank that a wrap would
  // have to tell from one typed.
  const std::string shown = columns == 0 ? ReplaceAll(PromptRows(rows, "helyes irany"), "\n", "")
                                         : ShownLine(rows, columns, "helyes irany");
  EXPECT_EQ(shown, std::string(Prompt) + name) << testing::PrintToString(rows);
  EXPECT_EQ(RowsStartingWith(rows, "helyes irany : kelet."), 1U) << testing::PrintToString(rows);
  screen.Type("\r");
  ASSERT_TRUE(screen.WaitForText(":end"));
  EXPECT_EQ(RowsStartingWith(screen.Rows(), LeftNothing), 1U)
      << "left on the terminal: " << testing::PrintToString(screen.Rows());
}

const std::vector<std::string> Banner = {"kamra rejtjeltoro", "compiled on 0107", "by Vandor",
                                         std::string(BannerLastLine), ""};

// A name typed in steps, each shown before the next is typed, and erased as
// it goes: widths that terminals do not agree on.
struct WidthsCase {
  const char* name;
  bool ownTable;  // the machine has no locale files: the program's own table
  bool afterAnErrorLine;
  std::vector<std::string> steps;  // typed one after another; \x7f erases
  std::string opened;              // the name that then opens
};

template <typename Terminal>
void ExpectTheWidthsRow(const WidthsCase& c) {
  if (c.ownTable && !SystemLocalesCanBeHidden()) GTEST_SKIP() << "the locales cannot be hidden";
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.opened);
  const std::string command = ProgramThenWhatIsLeft(file.dir, "C.UTF-8");
  const Terminal screen(c.ownTable ? WithoutSystemLocales(command) : command, {.rows = 30});
  ASSERT_TRUE(screen.WaitForRow(PromptStart));
  std::vector<std::string> above = Banner;
  if (c.afterAnErrorLine) {
    screen.Type("\r");
    ASSERT_TRUE(screen.WaitForRow(PromptStart, 2));
    above = RowsAboveTheLastPrompt(screen.Rows());
    ASSERT_EQ(above.back(), "hiba : nulla hosszusagu string.");
  }
  for (const std::string& step : c.steps) {
    screen.Type(step);
    ASSERT_TRUE(WaitingForKeys(screen.ProgramId()));
    if (getenv("DEBUGROWS")) std::cout << testing::PrintToString(screen.Rows()) << "\n";
  }
  screen.Type("\r");
  ExpectTheLineAndWhatIsAbove(screen, above, c.opened);
}

class Widths : public testing::TestWithParam<WidthsCase> {};

TEST_P(Widths, EraseNothingAboveInATerminalThatReWraps) {
  ExpectTheWidthsRow<ScreenRun>(GetParam());
}

TEST_P(Widths, EraseNothingAboveInATerminalThatCuts) {
  if (!VtermRun::Available()) GTEST_SKIP() << "no libvterm in this build";
  ExpectTheWidthsRow<VtermRun>(GetParam());
}

TEST_P(Widths, EraseNothingAboveInXtermJs) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  ExpectTheWidthsRow<XtermJsRun>(GetParam());
}

// man, woman and girl joined by U+200D: tmux joins them into two columns
// when they come in one write, as a redraw writes them, and draws six when
// they come one by one, as they are typed.
const std::string Family =
    "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
const std::string CombiningAcute = "\xcc\x81";
// New in Unicode 15, which tmux and glibc 2.36 draw in no column; two in
// glibc's own tables, one by Unicode's data.
const std::string DevanagariExtendedA = "\xf0\x91\xac\x80";  // U+11B00
const std::string Hexagram = "\xe4\xb7\x80";                 // U+4DC0
const std::string CircledTen = "\xe3\x89\x88";               // U+3248
const std::string ThumbsUp = "\xf0\x9f\x91\x8d";
const std::string SkinTone = "\xf0\x9f\x8f\xbd";
const std::string Flag = "\xf0\x9f\x87\xad\xf0\x9f\x87\xba";  // HU

std::string Erases(std::size_t count) {
  std::string erases(count, '\x7f');
  return erases;
}

INSTANTIATE_TEST_SUITE_P(Characters, Widths,
                         testing::Values(
                             // Typed one by one, then the mark erased by a redraw.
                             WidthsCase{
                                 "AFamilyRedrawnAfterAnErrorLine",
                                 false,
                                 true,
                                 {std::string(20, 'x'), Family.substr(0, 4), Family.substr(4, 3),
                                  Family.substr(7, 4), Family.substr(11, 3), Family.substr(14, 4),
                                  "e", CombiningAcute, Erases(1), "abcd", Erases(1) + ".txt"},
                                 std::string(20, 'x') + Family + "eabc.txt"},
                             WidthsCase{"ACharacterNewerThanTheTablesWithoutLocales",
                                        true,
                                        false,
                                        {"xa" + DevanagariExtendedA + "b", Erases(3), ".txt"},
                                        "x.txt"},
                             WidthsCase{"AHexagramWithoutLocales",
                                        true,
                                        false,
                                        {"xa" + Hexagram + "b", Erases(3), ".txt"},
                                        "x.txt"},
                             WidthsCase{"ACircledNumberWithoutLocales",
                                        true,
                                        false,
                                        {"xa" + CircledTen + "b", Erases(3), ".txt"},
                                        "x.txt"},
                             WidthsCase{"ACharacterNewerThanTheTables",
                                        false,
                                        false,
                                        {"xa" + DevanagariExtendedA + "b", Erases(3), ".txt"},
                                        "x.txt"},
                             WidthsCase{"ASkinToneAndAFlagAfterAnErrorLine",
                                        false,
                                        true,
                                        {std::string(25, 'x') + ThumbsUp + SkinTone + Flag,
                                         Erases(1), "y", Erases(2), ".txt"},
                                        std::string(25, 'x') + ThumbsUp + SkinTone + ".txt"}),
                         RowName());

// A window dragged or maximised: a storm of widths, 20 ms apart, with the
// program's terminal near or far away. The program draws only once the
// width has held still, and asks the terminal what it holds.
struct StormCase {
  const char* name;
  int columns;
  int rows;
  std::size_t nameLength;  // typed first, all but its ".txt"
  std::vector<int> widths;
};

template <typename Terminal>
void ExpectAStormToLeaveOneLine(const StormCase& c, std::chrono::milliseconds link) {
  const std::string name = std::string(c.nameLength - 4, 'o') + ".txt";
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), name);
  const Terminal screen(ProgramThenWhatIsLeft(file.dir, "C"),
                        {.columns = c.columns, .rows = c.rows, .relay = link});
  ASSERT_TRUE(screen.WaitForRow(PromptStart));
  screen.Type(name.substr(0, name.size() - 4));
  // The whole name on the screen: behind the relay its echo comes a link
  // after the program has written it.
  const std::string typed = std::string(Prompt) + name.substr(0, name.size() - 4);
  const auto letters = std::count(typed.begin(), typed.end(), 'o');
  ASSERT_TRUE(WaitForRows([&] { return screen.Rows(); },
                          [&](const std::vector<std::string>& rows) {
                            const std::string shown = PromptRows(rows, "\x01");
                            return std::count(shown.begin(), shown.end(), 'o') == letters;
                          },
                          "the name typed"));
  ASSERT_TRUE(WaitingForKeys(screen.ProgramId()));
  screen.Drag(c.widths, 20ms);
  ASSERT_TRUE(TheProgramsWindowIs(screen.ProgramId(), c.widths.back()));
  ASSERT_TRUE(WaitingForKeys(screen.ProgramId()));
  if (const auto after = LastOutputAfterLastResize(screen.RelayEvents())) {
    testing::Test::RecordProperty("lastRedrawAfterLastResizeMs", static_cast<int>(after->count()));
    std::cout << "[ measure  ] last redraw " << after->count() << " ms after the last resize, over "
              << link.count() << " ms\n";
  }
  screen.Type(".txt\r");
  ExpectTheLineAndWhatIsAbove(screen, Banner, name, static_cast<std::size_t>(c.widths.back()));
}

class Storm : public testing::TestWithParam<std::tuple<StormCase, int>> {};

TEST_P(Storm, LeavesOnePromptLineInATerminalThatReWraps) {
  const auto& [c, link] = GetParam();
  ExpectAStormToLeaveOneLine<ScreenRun>(c, std::chrono::milliseconds(link));
}

TEST_P(Storm, LeavesOnePromptLineInATerminalThatCuts) {
  if (!VtermRun::Available()) GTEST_SKIP() << "no libvterm in this build";
  const auto& [c, link] = GetParam();
  ExpectAStormToLeaveOneLine<VtermRun>(c, std::chrono::milliseconds(link));
}

TEST_P(Storm, LeavesOnePromptLineInXtermJs) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  const auto& [c, link] = GetParam();
  ExpectAStormToLeaveOneLine<XtermJsRun>(c, std::chrono::milliseconds(link));
}

// 150 letters at 50 columns take four rows under the 50 of the prompt.
INSTANTIATE_TEST_SUITE_P(
    Windows, Storm,
    testing::Combine(
        testing::Values(StormCase{"AMaximise", 50, 14, 150, {55, 120, 200, 210}},
                        StormCase{"ADragNarrower", 210, 14, 150, {200, 150, 100, 60, 50}},
                        StormCase{"ADragBackAndForth", 80, 14, 100, {60, 100, 45, 90}}),
        testing::Values(0, 20, 50, 100)),
    [](const testing::TestParamInfo<std::tuple<StormCase, int>>& info) {
      return std::string(std::get<0>(info.param).name) + "Over" +
             std::to_string(std::get<1>(info.param)) + "Ms";
    });

// Where a line ends exactly at the right margin, terminals disagree on where
// the cursor waits; the program moves it on to the next row itself.
struct MarginCase {
  const char* name;
  int columns;
  int rows;
  std::size_t nameLength;
  std::vector<int> widths;
};

template <typename Terminal>
void ExpectTheMarginToLeaveOneLine(const MarginCase& c) {
  const std::string name = std::string(c.nameLength - 4, 'm') + ".txt";
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), name);
  const Terminal screen(ProgramThenWhatIsLeft(file.dir, "C"),
                        {.columns = c.columns, .rows = c.rows});
  ASSERT_TRUE(screen.WaitForRow(PromptStart));
  // Each width comes once the terminal shows the line as drawn at the last:
  // a program waiting for keys may have output still on its way through the
  // pty, which a terminal would otherwise draw at the new width.
  const auto shownAt = [&](int width) {
    return WaitUntil([&] {
      return ShownLine(screen.Rows(), static_cast<std::size_t>(width), "helyes irany") ==
             std::string(Prompt) + name;
    });
  };
  screen.Type(name);
  ASSERT_TRUE(WaitingForKeys(screen.ProgramId()));
  ASSERT_TRUE(shownAt(c.columns));
  for (const int width : c.widths) {
    screen.Resize(width);
    ASSERT_TRUE(WaitingForKeys(screen.ProgramId()));
    ASSERT_TRUE(shownAt(width)) << testing::PrintToString(screen.Rows());
  }
  screen.Type("\r");
  ExpectTheLineAndWhatIsAbove(screen, c.rows > 10 ? std::optional(Banner) : std::nullopt, name,
                              static_cast<std::size_t>(c.widths.back()));
}

class Margin : public testing::TestWithParam<MarginCase> {};

TEST_P(Margin, LeavesOnePromptLineInATerminalThatReWraps) {
  ExpectTheMarginToLeaveOneLine<ScreenRun>(GetParam());
}

TEST_P(Margin, LeavesOnePromptLineInATerminalThatCuts) {
  if (!VtermRun::Available()) GTEST_SKIP() << "no libvterm in this build";
  ExpectTheMarginToLeaveOneLine<VtermRun>(GetParam());
}

TEST_P(Margin, LeavesOnePromptLineInXtermJs) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  ExpectTheMarginToLeaveOneLine<XtermJsRun>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, Margin,
                         testing::Values(
                             // 64 letters fill three rows of 38 under the prompt's 50.
                             MarginCase{"ThreeFullRowsWidened", 38, 24, 64, {80}},
                             // 150 letters fill a window of seven rows: tmux pushed a clear from
                             // its top left corner into its history, which widening brings back.
                             MarginCase{"AFullWindowNarrowedAndWidenedBack", 80, 7, 150, {30, 80}}),
                         RowName());

}  // namespace
