// The prompt line stands once on the screen, whatever happens to the window
// or the process while the name is typed: a resize that keeps the width, a
// continue that no stop came before, a new width for a line that fits on one
// row, erases after characters of unknown width, all as tmux renders them.
// After a stop the line is drawn again on a fresh line, piped input or not.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <algorithm>

#include <csignal>
#include <string>
#include <vector>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "screen_run.h"

namespace {

// U+0378 is unassigned: the C library knows no width for it, and tmux draws
// it in none.
std::string UnknownWidths(std::size_t count) {
  std::string characters;
  for (std::size_t i = 0; i < count; ++i) characters += "\xcd\xb8";
  return characters;
}

// The banner's last line, the empty line, then the prompt.
bool PromptBelowTheBanner(const std::vector<std::string>& rows) {
  const auto credit = std::find(rows.begin(), rows.end(), "Tarnok@KodosBirodalom");
  return rows.end() - credit >= 3 && credit[1].empty() && credit[2].starts_with(PromptRow);
}

struct ScreenCase {
  const char* name;
  const char* locale;
  std::string fileName;  // the room, opened from its own folder
  std::string typedFirst;
  std::string shownFirst;  // what the prompt's row then holds
  // What happens to the window or the process once that is on the screen.
  void (*change)(const ScreenRun& screen);
  std::string typedLast;  // Enter included
};

class PromptLine : public testing::TestWithParam<ScreenCase> {};

TEST_P(PromptLine, StandsOnceBelowTheBanner) {
  const ScreenCase& c = GetParam();
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  ScreenRun screen(ProgramFrom(file.dir, c.locale));
  ASSERT_TRUE(screen.WaitForRow(PromptRow));
  screen.Type(c.typedFirst);
  ASSERT_TRUE(screen.WaitForText(c.shownFirst));
  if (c.change != nullptr) c.change(screen);
  screen.Type(c.typedLast);
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.Rows();
  EXPECT_EQ(RowsStartingWith(rows, PromptRow), 1U)
      << "a copy of the prompt line: " << testing::PrintToString(rows);
  EXPECT_TRUE(PromptBelowTheBanner(rows))
      << "the banner did not stand: " << testing::PrintToString(rows);
  EXPECT_EQ(RowsStartingWith(rows, "helyes irany : kelet."), 1U) << testing::PrintToString(rows);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PromptLine,
    testing::Values(ScreenCase{"TwoHeightsAndAWindowSignal", "C", "room.txt", "room.tx", "room.tx",
                               [](const ScreenRun& screen) {
                                 screen.Resize(80, 20);
                                 screen.Resize(80, 30);
                                 kill(screen.ProcessId(), SIGWINCH);
                               },
                               "t\r"},
                    ScreenCase{"AContinueWithoutAStop", "C", "room.txt", "room.tx", "room.tx",
                               [](const ScreenRun& screen) { kill(screen.ProcessId(), SIGCONT); },
                               "t\r"},
                    ScreenCase{"OneRowWidenedAndNarrowed", "C", "room.txt", "room.tx", "room.tx",
                               [](const ScreenRun& screen) {
                                 screen.Resize(100);
                                 screen.Resize(70);
                               },
                               "t\r"},
                    // Laid out as one column each, they would put the line on two rows,
                    // and each erase would go up one row more than tmux drew.
                    ScreenCase{"UnknownWidthsThenErases", "C.UTF-8", UnknownWidths(70) + "room.txt",
                               UnknownWidths(70) + "room.txtxx", "room.txtxx", nullptr,
                               "\x7f\x7f\r"}),
    RowName());

// `cat | kamra`: the name is not shown, but the prompt is, and after a stop
// and `fg` it is drawn again, below what the shell wrote, as the pause is.
TEST(PipedPrompt, IsDrawnAgainAfterAStop) {
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "room.txt");
  ScreenRun screen("cd '" + file.dir + "' && exec env TERM=xterm LC_ALL=C PS1='shell$ ' dash -i");
  ASSERT_TRUE(screen.WaitForRow("shell$"));
  screen.Type("cat | '" + ProgramPath() + "'\r");
  ASSERT_TRUE(screen.WaitForRow(PromptRow));
  // The interrupt and suspend keys work where the keys are not read by the program.
  screen.Type("\x1a");
  ASSERT_TRUE(screen.WaitForRow("shell$"));
  screen.Type("fg\r");
  ASSERT_TRUE(screen.WaitForRow(PromptRow, 2)) << "the prompt was not drawn again";
  screen.Type("room.txt\r");
  ASSERT_TRUE(screen.WaitForText("helyes irany : kelet."));
}

}  // namespace

namespace {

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
  const std::string redrawn = "\r\x1b[J" + std::string(Prompt) + "abc\b \b";
  ASSERT_TRUE(run.WaitFor(redrawn, typed));
  EXPECT_EQ(run.output.substr(typed), redrawn);
}

}  // namespace
