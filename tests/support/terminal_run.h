// The built program on a pseudo-terminal that the test owns: started as a
// process of its own or as a job of a shell, typed at, and read until a
// marker comes or it ends.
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

#include "patient_wait.h"
#include "program_start.h"

// How a terminal run is set up. Runs get TERM=xterm and LC_ALL=C and no
// NO_COLOR unless `environment` says otherwise.
struct RunSetUp {
  bool outputToPipe = false;         // standard output to a pipe; only input is the terminal
  bool outputToDevTty = false;       // standard output opened anew from /dev/tty
  const char* outputFile = nullptr;  // standard output opened from this path, such as /dev/full
  bool endlessInput = false;         // standard input is `yes` through a pipe
  bool keysThroughCat = false;       // standard input is `cat` of the terminal: `cat | kamra`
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

// The sanitizers' leak check at the exit, which the end-to-end tests leave
// off otherwise. It runs after the last restore: whatever comes then must not
// leave the process there, spinning with the signals that would end it held
// back. Without the sanitizers a run with it checks the plain exit.
inline const Environment LeakCheckAtExit = {{"ASAN_OPTIONS", "detect_leaks=1"}};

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
  // Lets a program started with `startOnGo` begin.
  void Go();
  void Type(std::string_view bytes) const;
  // Reads output until it holds `marker` after position `from`. Gives up
  // as soon as it can no longer come: the process has ended, or it has been
  // WaitingForKeys for a while. A failure shows all that was written, and
  // why the wait ended.
  testing::AssertionResult WaitFor(std::string_view marker, std::size_t from = 0,
                                   std::chrono::milliseconds limit = PatientWait);
  // Reads output until the program exits; the wait status, or empty on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds limit = PatientWait);
  // The program ends with exit status `code`, or dies of `signalNumber`; a
  // failure shows how it ended instead and all that it wrote.
  testing::AssertionResult ExitsWith(int code, std::chrono::milliseconds limit = PatientWait);
  testing::AssertionResult DiesOf(int signalNumber, std::chrono::milliseconds limit = PatientWait);
  // Once the process is WaitingForKeys (process_probe.h) with all that was
  // typed read, reading its output meanwhile; 0ms looks once. A failure shows
  // where it is instead, and all that was written.
  testing::AssertionResult WaitingForKeys(std::chrono::milliseconds limit = PatientWait);
  // Nothing typed is left unread on the terminal.
  [[nodiscard]] bool AllTypedRead() const;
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
  // How the process has ended, or that it has not.
  [[nodiscard]] std::string HowItEnded() const;
  void OpenTerminal();
  // The user's mode as `setUp` has it, set on the terminal and kept as modeBefore.
  void SetModeBefore(const RunSetUp& setUp);
  // True in the child, which has the terminal as its controlling terminal
  // and its standard streams.
  bool ForkOnTerminal();
};

// Asks `holds` every few milliseconds until it is true or `limit` has passed,
// reading meanwhile the output of `reading`, if given, so that a program that
// writes is not held up by a full terminal.
bool WaitUntil(const std::function<bool()>& holds, TerminalRun* reading = nullptr,
               std::chrono::milliseconds limit = PatientWait);

// The prompt of the shell that StartShell starts.
inline constexpr std::string_view ShellPrompt = "shell$ ";
