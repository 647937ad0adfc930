// The program with pipes on standard input and output: plain lines, no
// control sequences, and every way the run can end.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "room_text.h"
#include "row_name.h"

namespace {

const std::string EmptyName = PlainError("nulla hosszusagu string.") + std::string(Prompt);

struct PipedCase {
  const char* name;
  std::string input;   // typed lines; {room} stands for the example's path
  std::string output;  // after the banner and the first prompt
  StandardInput from = StandardInput::Pipe;
  StandardOutput to = StandardOutput::Pipe;
};

class PipedRun : public testing::TestWithParam<PipedCase> {};

TEST_P(PipedRun, WritesPlainLinesAndExitsWithZero) {
  const PipedCase& c = GetParam();
  const PipeResult result = RunWithPipes(WithRoomPath(c.input), {.input = c.from, .output = c.to});
  EXPECT_EQ(result.output, PlainBanner() + c.output);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PipedRun,
    testing::Values(PipedCase{"Example", "{room}\n", Kelet},
                    PipedCase{"CrLfName", "{room}\r\n\r", Kelet},
                    PipedCase{"LoneCrName", "{room}\r", Kelet},
                    PipedCase{"LastLineWithoutLineEnd", "{room}", Kelet},
                    // With nothing to read, the prompt takes the end-of-input path and
                    // the pause ends at once instead of waiting for ever.
                    PipedCase{"NoInputAtAll", "", Refused},
                    PipedCase{"NoInputAtAllFromAClosedDescriptor", "", Refused,
                              StandardInput::Closed},
                    PipedCase{"NoInputAtAllFromDevNull", "", Refused, StandardInput::DevNull},
                    PipedCase{"EmptyNamesThenEnd", "\n\r\n", EmptyName + EmptyName + Refused},
                    PipedCase{"NameOfSpaces", "   \n", Refused},
                    // A piped name keeps every byte, and the file system cannot be given
                    // one with a NUL byte faithfully.
                    PipedCase{"ANulByteIsRefused", std::string("{room}\0\n", 8), Refused},
                    PipedCase{"EnterEndsThePauseWithInputLeft", "{room}\nabc\rmore", Kelet},
                    PipedCase{"StandardInputItselfIsReadWhole",
                              "/dev/stdin\n" + RoomWhoseFirstByteMatters, Kelet},
                    // Standard input or output left with O_NONBLOCK by an earlier program
                    // is waited for: an input whose writer is slow, an output that is full.
                    PipedCase{"NonBlockingInputFromASlowWriter", "{room}\n", Kelet,
                              StandardInput::SlowNonBlockingPipe},
                    PipedCase{"NonBlockingOutputThatIsFull", "{room}\n", Kelet, StandardInput::Pipe,
                              StandardOutput::FullNonBlockingPipe}),
    RowName());

// Piped bytes are the name as they are: an escape sequence among them is no
// key to decode, and stays in the name opened.
TEST(PipedName, KeepsTheBytesOfAnEscapeSequence) {
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), "a\x1b[Ab.txt");
  const PipeResult result = RunWithPipes(file.path + "\n");
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}

TEST(PipedName, OnlyTheFirst255BytesNameTheFile) {
  const std::string fileName(200, 'r');
  const ScratchFile file(RoomText, fileName);
  const std::string name = PathPaddedTo(file, 255);
  ASSERT_EQ(name.size(), 255U);
  const PipeResult result = RunWithPipes(name + std::string(45, 'z') + "\n");
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
}

class WordCount : public testing::TestWithParam<DescriptionCase> {};

TEST_P(WordCount, FiftyWordsFitAndMoreAreRefused) {
  ExpectPipedRunOn(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WordCount,
    testing::Values(DescriptionCase{"Fifty", RoomOfWords(50), Kelet},
                    DescriptionCase{"FiftyAndABlankLine", RoomOfWords(50) + "\n\n", Kelet},
                    DescriptionCase{"FiftyAndATrailingSpace", RoomOfWords(50) + " \n", Kelet},
                    DescriptionCase{"FiftyOne", RoomOfWords(51) + "\n",
                                    PlainError("tul sok szo.") + PlainPause},
                    DescriptionCase{"Unsolvable", "A innen.\n", PlainError("nincs megoldas.")},
                    DescriptionCase{"NoDirection", RoomWithoutDirection,
                                    PlainVerdict("nincs") + PlainPause}),
    RowName());

// As in `{ kamra; cat; } < input`: what follows the Enter of the pause is
// the next command's.
TEST(PipedName, NoByteAfterThePauseIsRead) {
  const PipeResult result = RunWithPipes(ExamplePath("room.txt") + "\nignored\rfor cat\n",
                                         {.input = StandardInput::SharedPipe});
  EXPECT_EQ(result.output, PlainBanner() + Kelet);
  EXPECT_EQ(result.unread, "for cat\n");
}

}  // namespace
