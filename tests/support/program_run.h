// Runs the built kamra binary for real: on a pseudo-terminal that the test
// owns, or with pipes for standard input and output.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text.h"

using namespace std::chrono_literals;

inline constexpr auto PatientWait = 10s;

// The program under test: the one built beside these tests, or the one that
// KAMRA_PROGRAM names, so that a build of it these tests were not compiled
// with (the sanitized one) runs under the same tests.
const std::string& ProgramPath();

// Environment variables by name, and their values.
using Environment = std::vector<std::pair<std::string, std::string>>;

// How a terminal run is set up. Runs get TERM=xterm and LC_ALL=C and no
// NO_COLOR unless `environment` says otherwise.
struct RunSetUp {
  bool outputToPipe = false;         // standard output to a pipe; only input is the terminal
  bool outputToDevTty = false;       // standard output opened anew from /dev/tty
  const char* outputFile = nullptr;  // standard output opened from this path, such as /dev/full
  bool endlessInput = false;         // standard input is `yes` through a pipe
  bool ignoreHangUp = false;         // started with SIGHUP ignored, as under nohup
  bool startOnGo = false;            // the program starts only at Go(): keys typed before wait
  bool nonBlockingInput = false;  // standard input left with O_NONBLOCK, as a crashed program may
  bool systemLocalesHidden = false;  // on a machine without them, C.UTF-8 included (needs root)
  // A library preloaded into the program, as Preloading says: such as
  // KAMRA_CONTINUE_ON_RESTORE, for a SIGCONT each time the line mode is put back.
  const char* preload = nullptr;
  // Changes the terminal's mode before the start, as the user's stty would.
  void (*changeMode)(struct termios&) = nullptr;
  // Blocked when the program starts, as a careless launcher leaves them.
  std::vector<int> blockedSignals{};
  std::vector<std::string> arguments{};
  Environment environment{};
  // Control characters set in the terminal's mode before the start, as `stty kill ^X` would.
  std::vector<std::pair<int, cc_t>> controlCharacters{};
};

// The program on a pseudo-terminal. The test keeps the terminal's slave side
// open too, so its mode can be read after the program has gone.
struct TerminalRun {
  int master = -1;
  int slave = -1;
  int outputPipe = -1;  // standard output, when it is a pipe rather than the terminal
  pid_t pid = -1;
  struct termios modeBefore {};
  std::string output;
  std::optional<int> status;

  int goPipe = -1;
  void Start(const RunSetUp& setUp = {});
  // Runs `child` on the terminal in a process of its own, in place of the program.
  void StartCalling(const std::function<void()>& child);
  // Starts `dash -i`, a job-control shell that puts back no terminal mode of
  // its own, with ShellPrompt as its prompt.
  void StartShell();
  // The process the shell runs in the foreground, or -1.
  [[nodiscard]] pid_t ShellChild() const;
  // Lets a program started with `startOnGo` begin.
  void Go();
  void Type(std::string_view bytes) const;
  // Reads output until it holds `marker` after position `from`. Gives up
  // as soon as it can no longer come: the process has ended, or it sleeps
  // waiting for a key, with no time limit and every typed key read. A
  // failure shows all that was written, and why the wait ended.
  testing::AssertionResult WaitFor(std::string_view marker, std::size_t from = 0,
                                   std::chrono::milliseconds limit = PatientWait);
  // Reads output until the program exits; the wait status, or empty on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds limit = PatientWait);
  // The program ends with exit status `code`, or dies of `signalNumber`; a
  // failure shows how it ended instead and all that it wrote.
  testing::AssertionResult ExitsWith(int code, std::chrono::milliseconds limit = PatientWait);
  testing::AssertionResult DiesOf(int signalNumber, std::chrono::milliseconds limit = PatientWait);
  // Once the program has read all that was typed and sleeps waiting for more.
  testing::AssertionResult WaitingForKeys(std::chrono::milliseconds limit = PatientWait);
  // All that was written, with every control character made visible.
  [[nodiscard]] std::string Written() const;
  [[nodiscard]] struct termios ModeNow() const;
  void HangUp();
  ~TerminalRun();

 private:
  [[nodiscard]] int OutputSource() const;
  // Reads whatever the terminal or the pipe holds now, without waiting.
  void ReadWhatIsThere();
  // Reaps the process if it has ended; true then.
  bool Ended();
  // Nothing typed is left unread on the terminal.
  [[nodiscard]] bool AllTypedRead() const;
  // The process sleeps waiting for a key that is not coming: no time limit,
  // and nothing typed left unread.
  [[nodiscard]] bool WaitsForKeysForEver() const;
  // How the process has ended, or that it has not.
  [[nodiscard]] std::string HowItEnded() const;
  void OpenTerminal();
  // True in the child, which has the terminal as its controlling terminal
  // and its standard streams.
  bool ForkOnTerminal();
};

// Asks `holds` every few milliseconds until it is true or `limit` has passed,
// reading meanwhile the output of `reading`, if given, so that a program that
// writes is not held up by a full terminal.
bool WaitUntil(const std::function<bool()>& holds, TerminalRun* reading = nullptr,
               std::chrono::milliseconds limit = PatientWait);

// What preloads `library` into a program started from here: LD_PRELOAD,
// and the sanitizers' options as they are now, told that it comes ahead of
// their runtime.
Environment Preloading(const char* library);
// A shell's command that starts the program with `library` preloaded.
std::string CommandPreloading(const char* library);

// How the program starts with SIGPIPE: at its default action, as a shell's
// job, or ignored, as after `trap '' PIPE`, under a service manager's
// IgnoreSIGPIPE=yes and on many CI runners.
enum class Sigpipe { Default, Ignored };

// In a child that has set up its standard streams: the built program takes
// its place, as a shell would start it, with `arguments`.
[[noreturn]] void ExecProgram(const std::vector<std::string>& arguments = {},
                              Sigpipe sigpipe = Sigpipe::Default);

// SharedPipe: a pipe that the test reads too once the program has ended, the
// way the next command of a shell script would. DevNull: /dev/null, as under
// `kamra </dev/null`. SlowNonBlockingPipe: a pipe left with O_NONBLOCK whose
// writer sends nothing until the prompt is out.
enum class StandardInput { Pipe, SharedPipe, Closed, DevNull, SlowNonBlockingPipe };

// Pipe: a pipe that the test reads as the program writes. FullNonBlockingPipe:
// a pipe left with O_NONBLOCK, full when the program starts, which the test
// drains only once the program sleeps waiting to write. The others cannot be
// written: DevFull is /dev/full, Closed no descriptor at all, and
// PipeClosedByReader a pipe whose reader has gone before the program starts.
enum class StandardOutput { Pipe, FullNonBlockingPipe, DevFull, Closed, PipeClosedByReader };

// How a run through pipes is set up.
struct PipedSetUp {
  StandardInput input = StandardInput::Pipe;
  StandardOutput output = StandardOutput::Pipe;
  // Standard error to a pipe that the test reads, rather than to the test's
  // own, where a sanitizer's report shows.
  bool errorsRead = false;
  Sigpipe sigpipe = Sigpipe::Default;
  std::vector<std::string> arguments{};
};

struct PipeResult {
  std::string output;
  int status = -1;
  std::string unread;  // with SharedPipe
  std::string errors;  // with `errorsRead`
};

// Runs the program with `input` on standard input (closed after it) and
// collects what it writes, and with SharedPipe what it left unread. With
// Closed and DevNull, `input` is not used.
PipeResult RunWithPipes(std::string_view input, const PipedSetUp& setUp = {});

// The state letter of a process in /proc: R, S, T (stopped) and so on.
char ProcessState(pid_t pid);
// Waits, without sleeping blindly for long, until the process is in `state`.
bool WaitForState(pid_t pid, char state);
// The number of the system call that the process is in, or -1 when it runs
// or is in none.
long SystemCallOf(pid_t pid);
// Whether the process sleeps in one of the calls in which a program waits
// for keys: a read, or a poll or select of any kind.
bool SleepsInAKeyWait(pid_t pid);
// The same, in a wait that has no time limit.
bool SleepsInAKeyWaitForEver(pid_t pid);
// Whether the process sleeps in an open, as of a FIFO that has no writer yet.
bool SleepsInAnOpen(pid_t pid);
// Whether the process sleeps in a write, as to a terminal held by XOFF.
bool SleepsInAWrite(pid_t pid);
// Whether the signal waits to be delivered to the process.
bool SignalPending(pid_t pid, int signalNumber);
// The peak resident memory of the process since its last exec, or 0.
long PeakMemoryKib(pid_t pid);

// No line mode and no echo: the program's single-key mode.
bool InSingleKeyMode(const struct termios& mode);
// Waits, without sleeping blindly, until the terminal's mode is single-key
// mode or not, as `wanted` says.
testing::AssertionResult WaitForSingleKeyMode(TerminalRun& run, bool wanted);

// The bytes, with every byte that is not printable ASCII written as a C
// escape: what a failure shows of a program's output.
std::string Visible(std::string_view bytes);

// How a wait status ended: "exit status 0", "signal SIGHUP".
std::string DescribeStatus(int status);

// The wait status is an exit with `code`, or a death by `signalNumber`; a
// failure says how the process ended instead, or that it has not.
testing::AssertionResult ExitedWith(const std::optional<int>& status, int code);
testing::AssertionResult KilledBy(const std::optional<int>& status, int signalNumber);

// True when two terminal modes agree on every flag and control character.
bool SameMode(const struct termios& a, const struct termios& b);

// The prompt of the shell that StartShell starts.
inline constexpr std::string_view ShellPrompt = "shell$ ";

// A file made for one test, removed with it.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(std::string_view contents, std::string_view name = "description.txt");
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();
  std::string dir;
};

// The file's path, padded with slashes after its folder to `length` bytes:
// extra slashes inside a path change nothing, so it still names the file.
std::string PathPaddedTo(const ScratchFile& file, std::size_t length);

// A FIFO made in the scratch file's folder, without a writer yet.
std::string FifoIn(const ScratchFile& dir);

std::string ExamplePath(std::string_view name);

// `text` with every "{room}" replaced by the example room's path.
std::string WithRoomPath(std::string_view text);
std::string ReadFile(const std::string& path);
