// The session that the README shows is what the program prints, byte for
// byte, so the README cannot drift from the program.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogue.h"
#include "program_run.h"

namespace {

constexpr std::string_view SessionHeading = "## A session\n\n```\n";
constexpr std::string_view BlockEnd = "```\n";
constexpr std::string_view CommandStart = "$ printf '";
constexpr std::string_view CommandEnd = "\\n' | kamra\n";

// The README's session block: its command line, which pipes one file name
// into the program, and the lines shown after it.
struct Session {
  std::string fileName;
  std::string shown;
};

Session ReadmeSession() {
  const std::string readme = ReadFile(KAMRA_SOURCE_DIR "/README.md");
  const std::size_t heading = readme.find(SessionHeading);
  if (heading == std::string::npos) return {};
  const std::size_t start = heading + SessionHeading.size();
  const std::size_t end = readme.find(BlockEnd, start);
  const std::string block = readme.substr(start, end - start);
  const std::size_t commandEnd = block.find(CommandEnd);
  if (!block.starts_with(CommandStart) || commandEnd == std::string::npos) return {};
  return {block.substr(CommandStart.size(), commandEnd - CommandStart.size()),
          block.substr(commandEnd + CommandEnd.size())};
}

TEST(Readme, SessionIsWhatTheProgramPrintsThroughPipes) {
  const Session session = ReadmeSession();
  ASSERT_EQ(session.fileName, "examples/enciphered.txt") << "no session block with its command";
  const PipeResult result = RunWithPipes(KAMRA_SOURCE_DIR "/" + session.fileName + "\n");
  ASSERT_TRUE(ExitedWith(result.status, 0));
  // The program leaves the cursor behind "->"; the block's last line needs
  // its line end before the closing fence.
  EXPECT_EQ(session.shown, result.output + "\n");
}

}  // namespace
