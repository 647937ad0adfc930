// What xterm.js renders and answers, through XtermJsRun: text, wide
// characters, a width change, and the cursor reports that the screen tests
// lean on where the cursor stands at the right margin. A command on the
// terminal prints the bytes in raw mode, so that they reach xterm.js as
// they are; where the width changes, it does so between two prints.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "row_name.h"
#include "screen_run.h"
#include "terminal_run.h"
#include "xtermjs_run.h"

namespace {

// The answer that tells the first print has been rendered: xterm.js answers
// a status report in turn with the output around it. No first print of a
// case ends with one.
constexpr std::string_view StatusReport = "\x1b[5n";
constexpr std::string_view StatusAnswer = "\x1b[0n";

// `bytes` as a printf format for sh: everything but letters, digits and a
// few signs as octal escapes.
std::string PrintfFormat(std::string_view bytes) {
  std::string format;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (std::isalnum(code) != 0 || std::string_view(" .,:;[]").find(byte) != std::string::npos) {
      format += byte;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", code);
      format += escape;
    }
  }
  return format;
}

struct ProbeCase {
  const char* name;
  int columns;
  std::string printedFirst{};
  int widthThen = 0;  // 0: the width stays
  std::string printedLast{};
  std::vector<std::string> rows{};  // from the top; the rest are empty
  std::string answers{};            // to both prints, in turn
};

class XtermJs : public testing::TestWithParam<ProbeCase> {};

TEST_P(XtermJs, RendersAndAnswersAsItDoes) {
  if (!XtermJsRun::Available()) GTEST_SKIP() << XtermJsRun::Missing();
  const ProbeCase& c = GetParam();
  const XtermJsRun terminal("stty raw -echo && printf '" + PrintfFormat(c.printedFirst) +
                                PrintfFormat(StatusReport) + "' && read go && printf '" +
                                PrintfFormat(c.printedLast) + "' && exec sleep 600",
                            {.columns = c.columns, .rows = 5});
  ASSERT_TRUE(WaitUntil([&] { return terminal.Answers().ends_with(StatusAnswer); }))
      << testing::PrintToString(terminal.Answers());
  const std::size_t first = terminal.Answers().size() - StatusAnswer.size();
  if (c.widthThen != 0) terminal.Resize(c.widthThen);
  terminal.Type("\n");
  EXPECT_TRUE(WaitUntil(
      [&] { return terminal.Answers().size() >= c.answers.size() + StatusAnswer.size(); }));
  EXPECT_EQ(terminal.Answers().erase(first, StatusAnswer.size()), c.answers);
  std::vector<std::string> rows = c.rows;
  rows.resize(5);
  EXPECT_TRUE(WaitForRows([&] { return terminal.Rows(); },
                          [&](const std::vector<std::string>& shown) { return shown == rows; },
                          testing::PrintToString(rows)));
}

const std::string Ten = "0123456789";
const std::string Wide = "\xe6\x97\xa5";  // two columns wide
const std::string CursorReport = "\x1b[6n";
// Where the right margin is, from the cursor moved as far right as it goes,
// and the cursor put back.
const std::string WidthReport = "\x1b\x37\x1b[999C\x1b[6n\x1b\x38";

INSTANTIATE_TEST_SUITE_P(
    Probes, XtermJs,
    testing::Values(ProbeCase{.name = "TextOnTwoRows",
                              .columns = 10,
                              .printedFirst = "abc\r\ndef",
                              .rows = {"abc", "def"}},
                    ProbeCase{.name = "WideCharacters",
                              .columns = 10,
                              .printedFirst = "a" + Wide + Wide + "b" + CursorReport,
                              .rows = {"a" + Wide + Wide + "b"},
                              .answers = "\x1b[1;7R"},
                    // One column is left: the wide character goes to the next row.
                    ProbeCase{.name = "AWideCharacterOneShortOfTheMargin",
                              .columns = 10,
                              .printedFirst = "012345678" + Wide + CursorReport,
                              .rows = {"012345678", Wide},
                              .answers = "\x1b[2;3R"},
                    // One column past the margin, where no cursor can stand.
                    ProbeCase{.name = "AtTheMarginWithTheWrapPending",
                              .columns = 10,
                              .printedFirst = Ten + CursorReport,
                              .rows = {Ten},
                              .answers = "\x1b[1;11R"},
                    ProbeCase{.name = "OneShortOfTheMargin",
                              .columns = 10,
                              .printedFirst = "012345678" + CursorReport,
                              .rows = {"012345678"},
                              .answers = "\x1b[1;10R"},
                    ProbeCase{.name = "TheWrapTakenAfterTheReport",
                              .columns = 10,
                              .printedFirst = Ten + CursorReport + "x",
                              .rows = {Ten, "x"},
                              .answers = "\x1b[1;11R"},
                    ProbeCase{.name = "StatusAndAttributes",
                              .columns = 10,
                              .printedLast = "\x1b[5n\x1b[c\x1b[>c",
                              .answers = "\x1b[0n\x1b[?1;2c\x1b[>0;276;0c"},
                    ProbeCase{.name = "TheWidthReported",
                              .columns = 10,
                              .printedFirst = "ab" + WidthReport + "x" + CursorReport,
                              .rows = {"abx"},
                              .answers = "\x1b[1;10R\x1b[1;4R"},
                    // Put back, the cursor has lost the wrap pending: the next character
                    // takes the last column's place.
                    ProbeCase{.name = "TheWidthReportedWithTheWrapPending",
                              .columns = 10,
                              .printedFirst = Ten + WidthReport + "x" + CursorReport,
                              .rows = {"012345678x"},
                              .answers = "\x1b[1;10R\x1b[1;11R"},
                    // The cursor's row is cut, not re-wrapped, the cursor kept in it.
                    ProbeCase{.name = "AtTheMarginThenNarrower",
                              .columns = 10,
                              .printedFirst = Ten,
                              .widthThen = 7,
                              .printedLast = CursorReport,
                              .rows = {"0123456"},
                              .answers = "\x1b[1;7R"},
                    ProbeCase{.name = "OneShortOfTheMarginThenNarrower",
                              .columns = 10,
                              .printedFirst = "012345678",
                              .widthThen = 7,
                              .printedLast = CursorReport,
                              .rows = {"0123456"},
                              .answers = "\x1b[1;7R"},
                    // Past the old margin, the cursor is now where the wrap would have
                    // put the next character on the same row.
                    ProbeCase{.name = "AtTheMarginThenWider",
                              .columns = 10,
                              .printedFirst = Ten,
                              .widthThen = 14,
                              .printedLast = CursorReport + "x",
                              .rows = {Ten + "x"},
                              .answers = "\x1b[1;11R"},
                    ProbeCase{.name = "OneShortOfTheMarginThenWider",
                              .columns = 10,
                              .printedFirst = "012345678",
                              .widthThen = 14,
                              .printedLast = CursorReport,
                              .rows = {"012345678"},
                              .answers = "\x1b[1;10R"},
                    // The rows of the cursor's line are not joined either.
                    ProbeCase{.name = "TwoRowsToTheMarginThenWider",
                              .columns = 10,
                              .printedFirst = Ten + "abcdefghij",
                              .widthThen = 20,
                              .printedLast = CursorReport,
                              .rows = {Ten, "abcdefghij"},
                              .answers = "\x1b[2;11R"},
                    // A line above the cursor's is re-wrapped, and the cursor goes down
                    // with it.
                    ProbeCase{.name = "BelowALineToTheMarginThenNarrower",
                              .columns = 10,
                              .printedFirst = Ten + "\r\nab",
                              .widthThen = 7,
                              .printedLast = CursorReport,
                              .rows = {"0123456", "789", "ab"},
                              .answers = "\x1b[3;3R"},
                    ProbeCase{.name = "BelowALineOneShortThenNarrower",
                              .columns = 10,
                              .printedFirst = "012345678\r\nab",
                              .widthThen = 7,
                              .printedLast = CursorReport,
                              .rows = {"0123456", "78", "ab"},
                              .answers = "\x1b[3;3R"},
                    ProbeCase{.name = "BelowTwoRowsToTheMarginThenWider",
                              .columns = 10,
                              .printedFirst = Ten + "abcdefghij\r\nab",
                              .widthThen = 20,
                              .printedLast = CursorReport,
                              .rows = {Ten + "abcdefghij", "ab"},
                              .answers = "\x1b[2;3R"}),
    RowName());

}  // namespace
