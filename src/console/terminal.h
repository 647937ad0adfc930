// The run's terminal, decided once at start and kept in one place: which of
// standard input and output is a terminal, the user's mode and the single-key
// mode, and whether the signal keys work. The rest of the program reads the
// facts in `Console`; only terminal.cpp sets the terminal's mode, and the
// handlers of signals.cpp, the key wait of key_wait.cpp and the question of
// cursor_question.cpp share its state.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

// The user's erase, kill and word-erase characters, read from the mode the
// terminal had at start; _POSIX_VDISABLE where a key is off.
struct LineKeys {
  cc_t erase = _POSIX_VDISABLE;
  cc_t kill = _POSIX_VDISABLE;
  cc_t wordErase = _POSIX_VDISABLE;
};

// What the run's console is. Filled once by StartConsole and never changed.
struct ConsoleFacts {
  // Output is a terminal, where a line break is CR LF: single-key mode turns
  // output translation off, and a terminal whose mode could not be read is
  // written to the same way. The lines on it are drawn again when the
  // screen asks for that.
  bool outputIsTerminal = false;
  // It takes control sequences (TERM is not "dumb"), and colour as well
  // (NO_COLOR is unset or empty).
  bool controlSequences = false;
  bool colour = false;
  // Input is a terminal: keys are edited by the program, one at a time.
  bool keysAreTyped = false;
  // Input and output are one terminal: typed keys are echoed.
  bool echoTyping = false;
  // That terminal is in single-key mode while keys are read. Where input is
  // a terminal left in its own line mode, Enter arrives as LF.
  bool keysInSingleKeyMode = false;
  // How many bytes were waiting to be read when the mode switched. They were
  // typed under the terminal's previous mode, which turned Enter into LF.
  std::size_t bytesTypedBeforeSwitch = 0;
  // The user's line keys, all off unless keys are typed and echoed on the
  // same terminal.
  LineKeys lineKeys{};
  // The terminal may be asked where its cursor is: its answer comes back
  // among the keys the program reads in single-key mode, and the terminal
  // takes control sequences. Never with the keys from a pipe or another
  // terminal, where the answer would reach some other reader.
  bool cursorReports = false;
};

extern const ConsoleFacts& Console;

// Decides the facts, installs the signal handlers and switches an output
// terminal to single-key mode.
void StartConsole();

// Whether the signal keys work in single-key mode: off where keys are read,
// on while none is, as while the description is opened and read.
enum class SignalKeys : std::uint8_t { Off, On };

// The single-key mode made from the user's; its definition says what it clears
// and why, for every other place that speaks of it.
struct termios SingleKeyModeOf(const struct termios& user, SignalKeys keys = SignalKeys::Off);

// The last restore: puts back the mode the terminal had at start, after
// which nothing takes single-key mode again; signals still end the program.
// From the background it replaces only a mode of this program's own. Safe to
// call twice, and from a signal handler.
void RestoreTerminal();

// Turns the terminal's signal keys on while the program reads no keys from
// it, so that the interrupt key ends a run that waits on a slow file; off
// again before keys are read, where the interrupt key is an ordinary byte.
void AllowInterruptKey(bool allowed);

// Every signal held, for as long as it lives: for a change that a handler
// reads or makes too, which must not run in between.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// The bytes that a read of `fd` would get at once, 0 where it cannot tell.
std::size_t BytesWaiting(int fd);

// Whether this program is the foreground job of the terminal on `fd`. A
// terminal that is no one's controlling terminal has no jobs to share it
// with, so this program is its foreground.
bool InForeground(int fd);

// The width of the output terminal in columns, 0 when it is not known.
// Asked afresh each time: the window may change at any moment.
std::size_t TerminalColumns();
