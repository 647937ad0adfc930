// Standard output that cannot be written: a full device, a closed
// descriptor, or a pipe whose reader has gone while SIGPIPE is ignored, ends
// the run with status 1 and one line on standard error; where SIGPIPE is not
// ignored, a reader that closes its pipe still ends it by that signal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

enum class Output { DevFull, Closed, PipeClosedByReader };

struct FailedRun {
  int status = -1;
  std::string error;  // all of standard error
};

// Points standard output of the child where `output` says; with a pipe, its
// read end is closed before the program starts.
void SetUpOutput(Output output) {
  if (output == Output::Closed) {
    close(STDOUT_FILENO);
    return;
  }
  if (output == Output::DevFull) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
    return;
  }
  int ends[2];
  if (pipe(ends) != 0) _exit(126);
  dup2(ends[1], STDOUT_FILENO);
  close(ends[0]);
  close(ends[1]);
}

FailedRun RunWithOutput(Output output, const std::string& input,
                        const std::vector<std::string>& arguments = {},
                        Sigpipe sigpipe = Sigpipe::Default) {
  int toChild[2];
  int errors[2];
  if (pipe(toChild) != 0 || pipe(errors) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(errors[1], STDERR_FILENO);
    for (const int fd : {toChild[0], toChild[1], errors[0], errors[1]}) close(fd);
    SetUpOutput(output);
    // As a shell starts it, the pipe's reader going away is a signal,
    // unless the row starts it with SIGPIPE ignored.
    ExecProgram(arguments, sigpipe);
  }
  close(toChild[0]);
  close(errors[1]);
  // The input is far smaller than a pipe's buffer; a program that stopped
  // early simply leaves it unread.
  signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t sent = write(toChild[1], input.data(), input.size());
  close(toChild[1]);
  FailedRun run;
  char chunk[256];
  ssize_t got = 0;
  while ((got = read(errors[0], chunk, sizeof chunk)) > 0) {
    run.error.append(chunk, static_cast<std::size_t>(got));
  }
  close(errors[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

struct FailureCase {
  const char* name;
  Output output;
  std::vector<std::string> arguments;
  std::string error;
  Sigpipe sigpipe;
};

class UnwritableOutput : public testing::TestWithParam<FailureCase> {};

TEST_P(UnwritableOutput, IsToldOnStandardErrorWithStatusOne) {
  const FailureCase& c = GetParam();
  const FailedRun run =
      RunWithOutput(c.output, ExamplePath("room.txt") + "\n", c.arguments, c.sigpipe);
  EXPECT_TRUE(ExitedWith(run.status, 1)) << "wait status " << run.status;
  EXPECT_EQ(run.error, c.error);
}

const std::string FullDevice = "hiba : write error. no space left on device.\n";
const std::string ClosedOutput = "hiba : write error. bad file descriptor.\n";
const std::string BrokenPipe = "hiba : write error. broken pipe.\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    testing::Values(
        FailureCase{"DevFull", Output::DevFull, {}, FullDevice, Sigpipe::Default},
        FailureCase{"Closed", Output::Closed, {}, ClosedOutput, Sigpipe::Default},
        FailureCase{"HelpToDevFull", Output::DevFull, {"--help"}, FullDevice, Sigpipe::Default},
        FailureCase{
            "VersionToClosed", Output::Closed, {"--version"}, ClosedOutput, Sigpipe::Default},
        // With SIGPIPE ignored, a pipe whose reader has gone refuses the
        // output like any file: nothing ends the program for it.
        FailureCase{"ClosedPipeWithSigpipeIgnored",
                    Output::PipeClosedByReader,
                    {},
                    BrokenPipe,
                    Sigpipe::Ignored},
        FailureCase{"HelpToClosedPipeWithSigpipeIgnored",
                    Output::PipeClosedByReader,
                    {"--help"},
                    BrokenPipe,
                    Sigpipe::Ignored}),
    RowName());

// `kamra | head -c 10`: the reader has what it wanted, and the program goes
// the way every pipeline's writer does, silently.
TEST(ClosedPipe, EndsTheProgramBySigpipe) {
  const FailedRun run = RunWithOutput(Output::PipeClosedByReader, ExamplePath("room.txt") + "\n");
  EXPECT_TRUE(KilledBy(run.status, SIGPIPE)) << "wait status " << run.status;
  EXPECT_EQ(run.error, "");
}

}  // namespace
