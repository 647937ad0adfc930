// The faults a terminal tool meets: odd files, odd names, odd standard input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "dialogue.h"
#include "program_run.h"
#include "room_text.h"

namespace {

const std::string Refused = PlainError("i/o error. halt.") + PlainPause;
const std::string Unsolvable = PlainError("nincs megoldas.");
const std::string Kelet = PlainVerdict("kelet") + PlainPause;

class OddFile : public testing::TestWithParam<DescriptionCase> {};

TEST_P(OddFile, EndsInAnOrderlyWay) {
  ExpectPipedRunOn(GetParam());
}

// One row for each way a file's odd bytes can go.
INSTANTIATE_TEST_SUITE_P(
    Contents, OddFile,
    testing::Values(DescriptionCase{"OutsideTheKeyDomain",
                                    "1 2 3 - ! ? \xe1\xe9 \x01\x02 ; : 12345\n", Unsolvable},
                    DescriptionCase{"OneSub", "\x1a", Refused},
                    DescriptionCase{"SubAfterTheFirstByte", "\n\x1a\n" + RoomWhoseFirstByteMatters,
                                    Kelet}),
    [](const testing::TestParamInfo<DescriptionCase>& info) {
      return std::string(info.param.name);
    });

TEST(OddName, APathThroughARegularFileIsRefused) {
  const PipeResult result = RunWithPipes(ExamplePath("room.txt") + "/x\n");
  EXPECT_EQ(result.output, PlainBanner() + Refused);
}

// Written in small pieces, and more of it than one read takes, so the
// pieces the program reads cut lines, words and runs of spaces anywhere.
TEST(OddName, AFifoIsReadWhole) {
  const ScratchFile dir("");
  const std::string fifo = FifoIn(dir);
  std::string description = RoomWhoseFirstByteMatters;
  while (description.size() < std::size_t{512} * 1024) description += "  \r\n \n\r  \n";
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < description.size(); at += 7777) {
      const std::string piece = description.substr(at, 7777);
      if (write(fd, piece.data(), piece.size()) < 0) break;
    }
    close(fd);
  });
  const PipeResult result = RunWithPipes(fifo + "\n");
  writer.join();
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
}

// Memory does not grow with the file: the program holds one piece of it.
TEST(OddFile, ALargeFileTakesNoMoreMemoryThanASmallOne) {
  const ScratchFile small(RoomText);
  const ScratchFile large("");
  {
    std::ofstream out(large.path, std::ios::binary);
    // One word of 32 MiB, then 32 MiB of blank lines.
    const std::string word(1 << 20, 'x');
    const std::string blanks = std::string((1 << 20) - 1, ' ') + "\n";
    out << RoomText;
    for (int mib = 0; mib < 32; ++mib) out << word;
    for (int mib = 0; mib < 32; ++mib) out << blanks;
  }
  const PipeResult smallRun = RunWithPipes(small.path + "\n");
  const PipeResult largeRun = RunWithPipes(large.path + "\n");
  EXPECT_EQ(largeRun.output, PlainBanner() + Kelet);
  EXPECT_LT(largeRun.peakMemoryKib, smallRun.peakMemoryKib + 4L * 1024)
      << "small file: " << smallRun.peakMemoryKib << " KiB";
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
                                         InputCase{"EmptyPipe", StandardInput::Pipe},
                                         InputCase{"DevNull", StandardInput::DevNull}),
                         [](const testing::TestParamInfo<InputCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
