// A name typed on the terminal in a UTF-8 locale: the 255-byte limit counts
// bytes, a character that fits is kept whole, one that does not is dropped
// whole, and Backspace never reaches before the start of the name.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "program_run.h"

namespace {

const std::string TwoByteCharacter = "\xc3\xa1";  // a with acute

struct LimitCase {
  const char* name;
  std::string fileName;  // the room's file, in a folder of its own
  std::size_t kept;      // the bytes of the name kept: the file's path, padded to this length
  std::string dropped;   // typed after the path, to be dropped
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class LongNameUnderUtf8 : public testing::TestWithParam<LimitCase> {};

// What is kept is what the screen shows, and it opens the room.
TEST_P(LongNameUnderUtf8, KeepsTheBytesThatFit) {
  const LimitCase& c = GetParam();
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  // Extra slashes inside a path change nothing, so they pad it to its length.
  const std::string path = file.dir + std::string(c.kept - file.path.size() + 1, '/') + c.fileName;
  ASSERT_EQ(path.size(), c.kept);
  TerminalRun run;
  run.Start({.environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(path + c.dropped + "\r");
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
  EXPECT_EQ(run.output, TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause);
  run.Type("\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameUnderUtf8,
    testing::Values(LimitCase{"AsciiStopsAt255Bytes", std::string(200, 'r'), 255,
                              std::string(45, 'z')},
                    LimitCase{"TwoByteCharacterEndingAt255IsKept",
                              std::string(200, 'r') + TwoByteCharacter, 255, std::string(45, 'z')},
                    LimitCase{"TwoByteCharacterPast255IsDroppedWhole", std::string(200, 'r'), 254,
                              TwoByteCharacter + TwoByteCharacter}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

struct EraseCase {
  const char* name;
  std::string typed;   // before Backspace
  std::string echoed;  // what the screen shows of it and of Backspace
};

void PrintTo(const EraseCase& c, std::ostream* os) {
  *os << c.name;
}

class BackspaceUnderUtf8 : public testing::TestWithParam<EraseCase> {};

// Bytes that continue no character are neither kept nor shown, since a
// terminal may show them in any width or none, so Backspace after them erases
// the character before them, and never goes past the start of the name.
TEST_P(BackspaceUnderUtf8, ErasesNothingBeforeTheName) {
  const EraseCase& c = GetParam();
  TerminalRun run;
  run.Start({.environment = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(c.typed);
  ASSERT_TRUE(run.WaitFor("\b \b")) << testing::PrintToString(run.output);
  const std::string path = ExamplePath("room.txt");
  run.Type(path + "\r");
  ASSERT_TRUE(run.WaitFor(Pause)) << testing::PrintToString(run.output);
  EXPECT_EQ(run.output, TerminalBanner() + c.echoed + path + "\r\n" + Verdict("kelet") + Pause);
  run.Type("\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackspaceUnderUtf8,
    testing::Values(EraseCase{"OneContinuationByte", "a\x80\x7f", "a\b \b"},
                    EraseCase{"OnlyContinuationBytes", "a\x80\xbf\x80\x7f\x7f\x7f", "a\b \b"}),
    [](const testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

}  // namespace
