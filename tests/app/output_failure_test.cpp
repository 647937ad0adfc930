// Standard output that cannot be written: a full device, a closed
// descriptor, or a pipe whose reader has gone while SIGPIPE is ignored, ends
// the run with status 1 and one line on standard error; where SIGPIPE is not
// ignored, a reader that closes its pipe still ends it by that signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

struct FailureCase {
  const char* name;
  StandardOutput output;
  std::vector<std::string> arguments;
  std::string error;
  Sigpipe sigpipe;
};

class UnwritableOutput : public testing::TestWithParam<FailureCase> {};

TEST_P(UnwritableOutput, IsToldOnStandardErrorWithStatusOne) {
  const FailureCase& c = GetParam();
  const PipeResult run = RunWithPipes(
      ExamplePath("room.txt") + "\n",
      {.output = c.output, .errorsRead = true, .sigpipe = c.sigpipe, .arguments = c.arguments});
  EXPECT_TRUE(ExitedWith(run.status, 1));
  EXPECT_EQ(run.errors, c.error);
}

const std::string FullDevice = PlainError("write error. no space left on device.");
const std::string ClosedOutput = PlainError("write error. bad file descriptor.");
const std::string BrokenPipe = PlainError("write error. broken pipe.");

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    testing::Values(
        FailureCase{"DevFull", StandardOutput::DevFull, {}, FullDevice, Sigpipe::Default},
        FailureCase{"Closed", StandardOutput::Closed, {}, ClosedOutput, Sigpipe::Default},
        FailureCase{
            "HelpToDevFull", StandardOutput::DevFull, {"--help"}, FullDevice, Sigpipe::Default},
        FailureCase{"VersionToClosed",
                    StandardOutput::Closed,
                    {"--version"},
                    ClosedOutput,
                    Sigpipe::Default},
        // With SIGPIPE ignored, a pipe whose reader has gone refuses the
        // output like any file: nothing ends the program for it.
        FailureCase{"ClosedPipeWithSigpipeIgnored",
                    StandardOutput::PipeClosedByReader,
                    {},
                    BrokenPipe,
                    Sigpipe::Ignored},
        FailureCase{"HelpToClosedPipeWithSigpipeIgnored",
                    StandardOutput::PipeClosedByReader,
                    {"--help"},
                    BrokenPipe,
                    Sigpipe::Ignored}),
    RowName());

// `kamra | head -c 10`: the reader has what it wanted, and the program goes
// the way every pipeline's writer does, silently.
TEST(ClosedPipe, EndsTheProgramBySigpipe) {
  const PipeResult run =
      RunWithPipes(ExamplePath("room.txt") + "\n",
                   {.output = StandardOutput::PipeClosedByReader, .errorsRead = true});
  EXPECT_TRUE(KilledBy(run.status, SIGPIPE));
  EXPECT_EQ(run.errors, "");
}

}  // namespace
