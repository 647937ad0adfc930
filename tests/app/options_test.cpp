// The options: `--help` and `--version` are answered on standard output
// without touching the terminal, and any other argument is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string output;  // empty: the usage, which names the manual page
};

class Option : public testing::TestWithParam<OptionCase> {};

// Answered on standard output, with no control sequence and the terminal's
// mode untouched.
TEST_P(Option, IsAnsweredWithoutTouchingTheTerminal) {
  TerminalRun run;
  run.Start({.arguments = GetParam().arguments});
  EXPECT_TRUE(run.ExitsWith(0));
  const std::string answer = ReplaceAll(run.output, "\r\n", "\n");
  if (GetParam().output.empty()) {
    EXPECT_EQ(answer.rfind("Usage: kamra", 0), 0U) << answer;
    EXPECT_NE(answer.find("man kamra"), std::string::npos) << answer;
  } else {
    EXPECT_EQ(answer, GetParam().output);
  }
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

INSTANTIATE_TEST_SUITE_P(Arguments, Option,
                         testing::Values(OptionCase{"Help", {"--help"}, ""},
                                         OptionCase{
                                             "Version", {"--version"}, "kamra " KAMRA_VERSION "\n"},
                                         OptionCase{"FirstOfTheTwoWins",
                                                    {"extra", "--version", "--help"},
                                                    "kamra " KAMRA_VERSION "\n"}),
                         RowName());

TEST(Option, AnyOtherArgumentIsIgnored) {
  TerminalRun run;
  run.Start({.arguments = {"-h", "--helpful", "room.txt"}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  EXPECT_EQ(run.output, TerminalBanner());
}

}  // namespace
