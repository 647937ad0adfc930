// Runs the built kamra binary for real: on a pseudo-terminal that the test
// owns, or with pipes for standard input and output.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

using namespace std::chrono_literals;

inline constexpr auto PatientWait = 10s;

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

  // Starts the program. With `outputToPipe`, standard output goes to a pipe
  // and only standard input is the terminal; with `ignoreHangUp` it starts
  // with SIGHUP ignored, as under nohup.
  void Start(bool outputToPipe = false, bool ignoreHangUp = false);
  void Type(std::string_view bytes) const;
  // Reads output until it holds `marker` after position `from`.
  bool WaitFor(std::string_view marker, std::size_t from = 0,
               std::chrono::milliseconds limit = PatientWait);
  // Reads output until the program exits; the wait status, or empty on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds limit = PatientWait);
  // True once the program has read all that was typed and sleeps waiting for more.
  bool WaitingForKeys(std::chrono::milliseconds limit = PatientWait);
  [[nodiscard]] struct termios ModeNow() const;
  void HangUp();
  ~TerminalRun();
};

struct PipeResult {
  std::string output;
  int status = -1;
};

enum class StandardInput { Pipe, Closed, DevNull };

// Runs the program with `input` on standard input (closed after it) and
// collects standard output. With Closed or DevNull, `input` is not used.
PipeResult RunWithPipes(std::string_view input, StandardInput kind = StandardInput::Pipe);

// True when two terminal modes agree on every flag and control character.
bool SameMode(const struct termios& a, const struct termios& b);

// The bytes that a terminal run writes before the prompt and the prompt.
std::string TerminalBanner();
// The same through a pipe: plain lines.
std::string PlainBanner();

inline constexpr std::string_view Prompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
inline constexpr std::string_view Red = "\x1b[31m";
inline constexpr std::string_view Gray = "\x1b[m";

// A file made for one test, removed with it.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(std::string_view contents, std::string_view name = "description.txt");
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();
  std::string dir;
};

std::string ExamplePath(std::string_view name);
