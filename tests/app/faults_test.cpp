// The faults a terminal tool meets: odd files, odd names, odd standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "dialogue.h"
#include "program_run.h"

namespace {

const std::string Refused = PlainError("i/o error. halt.") + PlainPause;
const std::string Unsolvable = PlainError("nincs megoldas.");
const std::string Kelet = PlainVerdict("kelet") + PlainPause;

// Its only one-byte word is its first byte: a reader that lost that byte
// would find the text unsolvable.
const std::string FirstByteMatters =
    "A szobaban egyetlen jarat van.\nEz padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\nEz jarat kelet fele vezet.\n";

class OddFile : public testing::TestWithParam<DescriptionCase> {};

TEST_P(OddFile, EndsInAnOrderlyWay) {
  ExpectPipedRunOn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Contents, OddFile,
    testing::Values(DescriptionCase{"NulBytes", std::string(4096, '\0'), Unsolvable},
                    DescriptionCase{"OutsideTheKeyDomain",
                                    "1 2 3 - ! ? \xe1\xe9 \x01\x02 ; : 12345\n", Unsolvable},
                    DescriptionCase{"OneLetter", "A", Unsolvable},
                    DescriptionCase{"OneLineFeed", "\n", Unsolvable},
                    DescriptionCase{"OneCarriageReturn", "\r", Unsolvable},
                    DescriptionCase{"OneSpace", " ", Unsolvable},
                    DescriptionCase{"OneNul", std::string(1, '\0'), Unsolvable},
                    DescriptionCase{"OneSub", "\x1a", Refused},
                    DescriptionCase{"OneHighByte", "\xff", Unsolvable},
                    DescriptionCase{"SubAfterTheFirstByte", "\n\x1a\n" + FirstByteMatters, Kelet}),
    [](const testing::TestParamInfo<DescriptionCase>& info) {
      return std::string(info.param.name);
    });

TEST(OddName, APathThroughARegularFileIsRefused) {
  const PipeResult result = RunWithPipes(ExamplePath("room.txt") + "/x\n");
  EXPECT_EQ(result.output, PlainBanner() + Refused);
}

TEST(OddName, AFifoIsReadWhole) {
  const ScratchFile dir("");
  const std::string fifo = dir.dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    // Several writes, so the reader sees the text arrive in pieces.
    for (std::size_t at = 0; at < FirstByteMatters.size(); at += 7) {
      const std::string piece = FirstByteMatters.substr(at, 7);
      if (write(fd, piece.data(), piece.size()) < 0) break;
    }
    close(fd);
  });
  const PipeResult result = RunWithPipes(fifo + "\n");
  writer.join();
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
}

TEST(OddFile, AHugeFileIsReadWhole) {
  const ScratchFile file("");
  {
    std::ofstream out(file.path, std::ios::binary);
    const std::string blanks(1 << 20, ' ');
    out << FirstByteMatters;
    for (int mib = 0; mib < 200; ++mib) out << blanks << '\n';
    out << "\n\n";
  }
  const PipeResult result = RunWithPipes(file.path + "\n");
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
}

struct InputCase {
  const char* name;
  StandardInput kind;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class NoInput : public testing::TestWithParam<InputCase> {};

// With nothing to read, the prompt takes the end-of-input path and the pause
// ends at once instead of waiting for ever.
TEST_P(NoInput, EndsWithStatusZero) {
  const PipeResult result = RunWithPipes("", GetParam().kind);
  EXPECT_EQ(result.output, PlainBanner() + Refused);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}

INSTANTIATE_TEST_SUITE_P(StandardInput, NoInput,
                         testing::Values(InputCase{"Closed", StandardInput::Closed},
                                         InputCase{"DevNull", StandardInput::DevNull}),
                         [](const testing::TestParamInfo<InputCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
