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
#include "row_name.h"

namespace {

const std::string Unsolvable = PlainError("nincs megoldas.");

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
    RowName());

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

struct LargeFileCase {
  const char* name;
  std::string mebibyte;  // written 8 times after the room
};

// Runs the program on the terminal up to the pause after the file at `path`,
// where it has read all of it, and gives its peak resident memory since it
// started. The peak that wait4 reports would not do: it counts the memory of
// the test that forked the program, which may be more than a growing
// program ever takes.
void PeakMemoryInThePause(const std::string& path, long& peakKib) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(path + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  ASSERT_TRUE(run.WaitingForKeys());
  peakKib = PeakMemoryKib(run.pid);
  EXPECT_EQ(run.output, TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause);
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
}

class LargeFile : public testing::TestWithParam<LargeFileCase> {};

// Memory does not grow with the file: the program holds one piece of it, of
// 128 KiB. A program that held the whole file, its line, its word or its run
// of blanks would grow by 8 MiB, twice what is allowed.
TEST_P(LargeFile, TakesNoMoreMemoryThanASmallOne) {
  const ScratchFile small(RoomText);
  const ScratchFile large("");
  {
    std::ofstream out(large.path, std::ios::binary);
    out << RoomText;
    for (int mib = 0; mib < 8; ++mib) out << GetParam().mebibyte;
  }
  long smallPeak = 0;
  long largePeak = 0;
  ASSERT_NO_FATAL_FAILURE(PeakMemoryInThePause(small.path, smallPeak));
  ASSERT_NO_FATAL_FAILURE(PeakMemoryInThePause(large.path, largePeak));
  ASSERT_GT(smallPeak, 0) << "no peak memory in /proc";
  EXPECT_LT(largePeak, smallPeak + 4L * 1024) << "small file: " << smallPeak << " KiB";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeFile,
    testing::Values(LargeFileCase{"OneLongWord", std::string(std::size_t{1} << 20, 'x')},
                    LargeFileCase{"BlankLines",
                                  std::string((std::size_t{1} << 20) - 1, ' ') + "\n"}),
    RowName());

}  // namespace
