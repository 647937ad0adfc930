// The program with pipes on standard input and output: plain lines, no
// control sequences, and every way the run can end.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "room_text.h"
#include "row_name.h"

namespace {

struct PipedCase {
  const char* name;
  std::string input;   // typed lines; {room} stands for the example's path
  std::string output;  // after the banner and the first prompt
};

class PipedRun : public testing::TestWithParam<PipedCase> {};

TEST_P(PipedRun, WritesPlainLinesAndExitsWithZero) {
  const PipeResult result = RunWithPipes(WithRoomPath(GetParam().input));
  EXPECT_EQ(result.output, PlainBanner() + GetParam().output);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}

const std::string Refused = PlainError("i/o error. halt.") + PlainPause;
const std::string EmptyName = PlainError("nulla hosszusagu string.") + std::string(Prompt);

INSTANTIATE_TEST_SUITE_P(
    Inputs, PipedRun,
    testing::Values(PipedCase{"Example", "{room}\n", PlainVerdict("kelet") + PlainPause},
                    PipedCase{"CrLfName", "{room}\r\n\r", PlainVerdict("kelet") + PlainPause},
                    PipedCase{"LoneCrName", "{room}\r", PlainVerdict("kelet") + PlainPause},
                    PipedCase{"LastLineWithoutLineEnd", "{room}",
                              PlainVerdict("kelet") + PlainPause},
                    PipedCase{"NoInputAtAll", "", Refused},
                    PipedCase{"EmptyNamesThenEnd", "\n\r\n", EmptyName + EmptyName + Refused},
                    PipedCase{"NameOfSpaces", "   \n", Refused},
                    PipedCase{"EnterEndsThePauseWithInputLeft", "{room}\nabc\rmore",
                              PlainVerdict("kelet") + PlainPause}),
    RowName());

TEST(PipedName, OnlyTheFirst255BytesNameTheFile) {
  const std::string fileName(200, 'r');
  const ScratchFile file(RoomText, fileName);
  const std::string name = PathPaddedTo(file, 255);
  ASSERT_EQ(name.size(), 255U);
  const PipeResult result = RunWithPipes(name + std::string(45, 'z') + "\n");
  EXPECT_EQ(result.output, PlainBanner() + PlainVerdict("kelet") + PlainPause);
}

class WordCount : public testing::TestWithParam<DescriptionCase> {};

TEST_P(WordCount, FiftyWordsFitAndMoreAreRefused) {
  ExpectPipedRunOn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WordCount,
    testing::Values(DescriptionCase{"Fifty", RoomOfWords(50), PlainVerdict("kelet") + PlainPause},
                    DescriptionCase{"FiftyAndABlankLine", RoomOfWords(50) + "\n\n",
                                    PlainVerdict("kelet") + PlainPause},
                    DescriptionCase{"FiftyAndATrailingSpace", RoomOfWords(50) + " \n",
                                    PlainVerdict("kelet") + PlainPause},
                    DescriptionCase{"FiftyOne", RoomOfWords(51) + "\n",
                                    PlainError("tul sok szo.") + PlainPause},
                    DescriptionCase{"Unsolvable", "A innen.\n", PlainError("nincs megoldas.")},
                    DescriptionCase{"NoDirection", RoomWithoutDirection,
                                    PlainVerdict("nincs") + PlainPause}),
    RowName());

// A piped name keeps every byte, and the file system cannot be given one
// with a NUL byte faithfully.
TEST(PipedName, ANulByteIsRefused) {
  const PipeResult result = RunWithPipes(ExamplePath("room.txt") + std::string(1, '\0') + "\n");
  EXPECT_EQ(result.output, PlainBanner() + Refused);
}

// As in `{ kamra; cat; } < input`: what follows the Enter of the pause is
// the next command's.
TEST(PipedName, NoByteAfterThePauseIsRead) {
  const PipeResult result = RunWithPipes(ExamplePath("room.txt") + "\nignored\rfor cat\n",
                                         {.input = StandardInput::SharedPipe});
  EXPECT_EQ(result.output, PlainBanner() + PlainVerdict("kelet") + PlainPause);
  EXPECT_EQ(result.unread, "for cat\n");
}

TEST(PipedName, StandardInputItselfIsReadWhole) {
  const PipeResult result = RunWithPipes("/dev/stdin\n" + RoomWhoseFirstByteMatters);
  EXPECT_EQ(result.output, PlainBanner() + PlainVerdict("kelet") + PlainPause);
}

}  // namespace
