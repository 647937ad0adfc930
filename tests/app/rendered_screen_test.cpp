// What the user sees of the name while editing it, as a terminal renders the
// bytes, and the name that is then opened: they must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"
#include "screen_run.h"

namespace {

struct EditCase {
  const char* name;
  const char* locale;
  const char* terminalSetUp;  // run before the program, as a user's stty would be
  std::string typed;
  std::string keptName;  // the file that must open
  std::string shown;     // the prompt's rows once the name is in
  int columns = 80;
};

class RenderedName : public testing::TestWithParam<EditCase> {};

TEST_P(RenderedName, ShowsExactlyTheNameThatOpens) {
  const EditCase& c = GetParam();
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.keptName);
  ScreenRun screen(std::string(c.terminalSetUp) + " " + ProgramFrom(file.dir, c.locale),
                   {.columns = c.columns});
  ASSERT_TRUE(screen.WaitForRow(PromptRow));
  screen.Type(c.typed);
  ASSERT_TRUE(screen.WaitForRow("helyes irany"));
  const std::vector<std::string> rows = screen.Rows();
  EXPECT_EQ(PromptRows(rows, "helyes irany"), std::string(Prompt) + c.shown);
  EXPECT_TRUE(OnePromptLineBelowTheBanner(rows));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "helyes irany : kelet."), rows.end());
}

// The prompt takes 50 of the 80 columns, so the 31st character of a name
// starts the second row.
// The long names are appended to, not summed: GCC 12 for aarch64, s390x and
// i686 takes the move out of a sum of temporary strings for a write out of
// bounds (-Warray-bounds).
INSTANTIATE_TEST_SUITE_P(
    LineEditor, RenderedName,
    testing::Values(
        EditCase{"TabThenErase", "C", "", "room\tx\x7f\x7f.txt\r", "room.txt", "room.txt"},
        EditCase{"WideCharacterThenErase", "C.UTF-8", "", "room\xe6\x97\xa5\x7f.txt\r", "room.txt",
                 "room.txt"},
        EditCase{"EraseAcrossTheWrap", "C", "",
                 std::string(35, 'x').append(10, '\x7f').append(".txt\r"),
                 std::string(25, 'x').append(".txt"), std::string(25, 'x').append(".txt")},
        EditCase{"WideCharacterWrappedAtTheMarginThenErased", "C.UTF-8", "",
                 std::string(29, 'x').append("\xe6\x97\xa5\x7froom.txt\r"),
                 std::string(29, 'x').append("room.txt"),
                 std::string(29, 'x').append("r\noom.txt")},
        EditCase{"KillKey", "C", "", "abc\x15room.txt\r", "room.txt", "room.txt"},
        EditCase{"WordEraseKeyOverATab", "C", "", "some\tname\x17\x17room.txt\r", "room.txt",
                 "room.txt"},
        EditCase{"KillKeyOfTheUsersOwn", "C", "stty kill ^X &&", "abc\x15\x18room.txt\r",
                 "room.txt", "room.txt"},
        EditCase{"EraseKeyOfTheUsersOwn", "C", "stty erase ^X &&", "room.txtz\x18\r", "room.txt",
                 "room.txt"},
        EditCase{"DisabledKillKeyDoesNothing", "C", "stty kill undef &&", "ab\x15.txt\r", "ab.txt",
                 "ab.txt"},
        // tmux shows it in none, so backspaces would take the m with it.
        EditCase{"UnknownWidthThenErase", "C.UTF-8", "",
                 std::string("room").append(UnknownWidthCharacter).append("\x7f.txt\r"), "room.txt",
                 "room.txt"},
        // A window that tells no width is taken as 80 columns: erasing a Tab
        // on the second row draws the line again from the prompt's row, not
        // from the row below it.
        EditCase{"NoReportedWidthThenEraseOnTheSecondRow", "C", "stty cols 0 &&",
                 std::string(31, 'x').append("\t\x7f.txt\r"), std::string(31, 'x').append(".txt"),
                 std::string(30, 'x').append("\nx.txt")},
        // Nor a window wider than 80 whose width is not reported: its cursor's
        // column tells that the name stands on one row.
        EditCase{"NoReportedWidthOfAWideWindow", "C", "stty cols 0 &&",
                 std::string(31, 'x').append("\x7f.txt\r"), std::string(30, 'x').append(".txt"),
                 std::string(30, 'x').append(".txt"), 100},
        // The terminal's own tab stops are not the program's: its Tab is spaces.
        EditCase{"TabStopsOfFourThenErase", "C", "tabs -4 &&",
                 std::string("\t").append(25, 'x').append("\x7f.txt\r"),
                 std::string("\t").append(24, 'x').append(".txt"),
                 std::string(6, ' ').append(24, 'x').append("\n.txt")}),
    RowName());

}  // namespace
