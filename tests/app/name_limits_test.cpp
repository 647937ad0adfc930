// A name typed on the terminal in a UTF-8 locale: the 255-byte limit counts
// bytes, a character that fits is kept whole, and one that does not is
// dropped whole.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

const std::string TwoByteCharacter = "\xc3\xa1";  // a with acute

struct LimitCase {
  const char* name;
  const char* locale;    // C, which is taken as UTF-8, or a UTF-8 locale
  std::string fileName;  // the room's file, in a folder of its own
  std::size_t kept;      // the bytes of the name kept: the file's path, padded to this length
  std::string dropped;   // typed after the path, to be dropped
};

class LongNameUnderUtf8 : public testing::TestWithParam<LimitCase> {};

// What is kept is what the screen shows, and it opens the room.
TEST_P(LongNameUnderUtf8, KeepsTheBytesThatFit) {
  const LimitCase& c = GetParam();
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  const std::string path = PathPaddedTo(file, c.kept);
  ASSERT_EQ(path.size(), c.kept);
  TerminalRun run;
  run.Start({.environment = {{"LC_ALL", c.locale}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(path + c.dropped + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  EXPECT_EQ(run.output, TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause);
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LongNameUnderUtf8,
    testing::Values(LimitCase{"AsciiStopsAt255Bytes", "C.UTF-8", std::string(200, 'r'), 255,
                              std::string(45, 'z')},
                    LimitCase{"AsciiStopsAt255BytesInTheCLocale", "C", std::string(200, 'r'), 255,
                              std::string(45, 'z')},
                    LimitCase{"TwoByteCharacterEndingAt255IsKept", "C.UTF-8",
                              std::string(200, 'r') + TwoByteCharacter, 255, std::string(45, 'z')},
                    LimitCase{"TwoByteCharacterPast255IsDroppedWhole", "C.UTF-8",
                              std::string(200, 'r'), 254, TwoByteCharacter + TwoByteCharacter}),
    RowName());

}  // namespace
