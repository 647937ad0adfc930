#include "piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "dialogue.h"
#include "patient_wait.h"
#include "process_probe.h"

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe OpenPipe() {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe");
  return {ends[0], ends[1]};
}

// Between the test and the program: its standard input, output and error.
struct Pipes {
  Pipe input = OpenPipe();
  Pipe output = OpenPipe();
  Pipe errors = OpenPipe();
};

// Makes the pipe as small as a pipe can be, leaves it non-blocking for its
// writer too, and fills it: the bytes put in.
std::size_t FillNonBlocking(int writeEnd) {
  fcntl(writeEnd, F_SETPIPE_SZ, 4096);
  fcntl(writeEnd, F_SETFL, O_NONBLOCK);
  std::size_t filled = 0;
  while (write(writeEnd, "f", 1) == 1) ++filled;
  return filled;
}

// In the child: standard input where `input` says, when that is not a pipe
// from the test.
void SetUpInputWithoutPipe(StandardInput input) {
  if (input == StandardInput::Closed || input == StandardInput::DevNull) close(STDIN_FILENO);
  if (input == StandardInput::DevNull) open("/dev/null", O_RDONLY);
}

// In the child: standard output where `output` says, when that is not a
// pipe to the test.
void SetUpUnwritableOutput(StandardOutput output) {
  if (output == StandardOutput::Closed) close(STDOUT_FILENO);
  if (output == StandardOutput::DevFull) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
  }
  if (output == StandardOutput::PipeClosedByReader) {
    int ends[2];
    if (pipe(ends) != 0) _exit(126);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
  }
}

bool OutputToTheTest(StandardOutput output) {
  return output == StandardOutput::Pipe || output == StandardOutput::FullNonBlockingPipe;
}

// In the child: the program, with its standard streams as `setUp` says.
[[noreturn]] void ExecWithPipes(const Pipes& pipes, const PipedSetUp& setUp) {
  dup2(pipes.input.read, STDIN_FILENO);
  if (OutputToTheTest(setUp.output)) dup2(pipes.output.write, STDOUT_FILENO);
  if (setUp.errorsRead) dup2(pipes.errors.write, STDERR_FILENO);
  for (const Pipe& pipe : {pipes.input, pipes.output, pipes.errors}) {
    close(pipe.read);
    close(pipe.write);
  }
  SetUpInputWithoutPipe(setUp.input);
  SetUpUnwritableOutput(setUp.output);
  SetRunEnvironment({});
  ExecProgram(setUp.arguments, setUp.sigpipe);
}

// A pipe that the test reads, and where its bytes go.
struct Source {
  int fd;
  std::string* bytes;
};

// Reads what the sources hold, waiting at most `ms` for any of them; a
// source at its end is closed and taken out.
void ReadSources(std::vector<Source>& sources, int ms) {
  std::vector<pollfd> ready;
  ready.reserve(sources.size());
  for (const Source& source : sources) ready.push_back({source.fd, POLLIN, 0});
  if (poll(ready.data(), ready.size(), ms) <= 0) return;
  for (std::size_t i = sources.size(); i-- > 0;) {
    if (ready[i].revents != 0 && !ReadSome(sources[i].fd, *sources[i].bytes, 0)) {
      close(sources[i].fd);
      sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// The test's side of a run through pipes: it feeds the input, reads what the
// program writes, and reaps it, or kills it once PatientWait has passed.
struct PipedProgram {
  PipedProgram(std::string_view input, const PipedSetUp& setUp) : input(input), setUp(setUp) {}
  PipeResult Run();

 private:
  [[nodiscard]] bool Slow() const { return setUp.input == StandardInput::SlowNonBlockingPipe; }
  void Start();
  void KeepTheTestsEnds(const Pipes& pipes);
  void ReadFrom(int fd, bool wanted, std::string& bytes);
  [[nodiscard]] bool SleepsAtThePrompt() const;
  void Feed();
  void Step();
  void End();
  void ReadWhatWasLeftUnread();

  std::string_view input;
  const PipedSetUp& setUp;
  PipeResult result;
  pid_t pid = -1;
  int inputEnd = -1;       // the test's end of standard input, until all of it is sent
  int shared = -1;         // the program's end of a SharedPipe, which the test reads after it
  std::size_t filled = 0;  // what a FullNonBlockingPipe held before the program wrote
  std::size_t sent = 0;
  std::vector<Source> sources;
  bool reaped = false;
};

PipeResult PipedProgram::Run() {
  Start();
  const auto deadline = std::chrono::steady_clock::now() + PatientWait;
  while (!reaped && MsLeft(deadline) > 0) Step();
  End();
  return std::move(result);
}

void PipedProgram::Start() {
  const Pipes pipes;
  if (Slow()) fcntl(pipes.input.read, F_SETFL, O_NONBLOCK);
  if (setUp.output == StandardOutput::FullNonBlockingPipe) {
    filled = FillNonBlocking(pipes.output.write);
  }
  pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) ExecWithPipes(pipes, setUp);
  KeepTheTestsEnds(pipes);
}

void PipedProgram::KeepTheTestsEnds(const Pipes& pipes) {
  if (setUp.input == StandardInput::SharedPipe) {
    shared = pipes.input.read;
  } else {
    close(pipes.input.read);
  }
  close(pipes.output.write);
  close(pipes.errors.write);
  ReadFrom(pipes.output.read, OutputToTheTest(setUp.output), result.output);
  ReadFrom(pipes.errors.read, setUp.errorsRead, result.errors);
  // The program may stop reading early; the rest of the input is simply unread.
  signal(SIGPIPE, SIG_IGN);
  inputEnd = pipes.input.write;
  fcntl(inputEnd, F_SETFL, O_NONBLOCK);
}

void PipedProgram::ReadFrom(int fd, bool wanted, std::string& bytes) {
  if (wanted) {
    sources.push_back({fd, &bytes});
  } else {
    close(fd);
  }
}

// A slow writer waits until the program sleeps at the prompt, so a program
// that took the empty pipe for the end of input is shown up.
bool PipedProgram::SleepsAtThePrompt() const {
  return result.output.find(Prompt) != std::string::npos && ProcessState(pid) == 'S';
}

// Sends what the pipe takes of the input, and closes it once all is sent.
void PipedProgram::Feed() {
  if (sent < input.size() && (!Slow() || SleepsAtThePrompt())) {
    const ssize_t put = write(inputEnd, input.data() + sent, input.size() - sent);
    if (put > 0) sent += static_cast<std::size_t>(put);
    if (put < 0 && errno == EPIPE) sent = input.size();
  }
  if (sent == input.size() && inputEnd >= 0) {
    close(inputEnd);
    inputEnd = -1;
  }
}

void PipedProgram::Step() {
  Feed();
  // A full pipe is drained only once the program sleeps waiting to write.
  if (result.output.size() < filled && ProcessState(pid) != 'S') {
    usleep(1000);
    return;
  }
  ReadSources(sources, 10);
  // Once all it wrote is read, the program is waited for.
  reaped = sources.empty() && waitpid(pid, &result.status, WNOHANG) == pid;
}

void PipedProgram::End() {
  result.output.erase(0, filled);
  if (inputEnd >= 0) close(inputEnd);
  for (const Source& source : sources) close(source.fd);
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &result.status, 0);
  }
  if (shared >= 0) ReadWhatWasLeftUnread();
}

// Every writer has gone, so the read ends where the unread bytes do.
void PipedProgram::ReadWhatWasLeftUnread() {
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(shared, chunk, sizeof chunk)) > 0) {
    result.unread.append(chunk, static_cast<std::size_t>(got));
  }
  close(shared);
}

}  // namespace

PipeResult RunWithPipes(std::string_view input, const PipedSetUp& setUp) {
  return PipedProgram(input, setUp).Run();
}
