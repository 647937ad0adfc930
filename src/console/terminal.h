// The run's terminal, decided once at start and kept in one place: which of
// standard input and output is a terminal, the user's mode and the single-key
// mode, and whether the signal keys work. The rest of the program reads the
// facts in `Console`; only terminal.cpp sets the terminal's mode, and the
// handlers of signals.cpp and the key wait of key_wait.cpp share its state.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/screen_event.h"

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

// The single-key mode made from the user's; its definition says what it clears
// and why, for every other place that speaks of it.
struct termios SingleKeyModeOf(const struct termios& user);

// The last restore: puts back the mode the terminal had at start, after
// which nothing takes single-key mode again; signals still end the program.
// From the background it replaces only a mode of this program's own. Safe to
// call twice, and from a signal handler.
void RestoreTerminal();

// What ended a wait for input: a byte to read (or the end of input), an event
// on the screen, which comes first, or neither once the time is up.
struct Wake {
  bool inputReady = false;
  std::optional<ScreenEvent> event{};
};

// Drops the events that came before the line now about to be drawn, which
// leave nothing to draw again.
void ForgetScreenEvents();

// Waits until standard input has a byte, `timeoutMs` passes (negative: no
// limit), or something happens to the screen. Another signal only makes it
// wait on. In the background it does not wait: the read that follows lets
// the terminal stop the program until `fg`.
Wake WaitForInput(std::int64_t timeoutMs);

// Turns the terminal's signal keys on while the program reads no keys from
// it, so that the interrupt key ends a run that waits on a slow file; off
// again before keys are read, where the interrupt key is an ordinary byte.
void AllowInterruptKey(bool allowed);

// How long the terminal's answer to where its cursor is may take. A local
// terminal answers within a millisecond, over ssh a round trip later: the
// same link as a key's sequence, which EscapeWaitMs allows as long. A wait
// cut short costs more than one that lasts: the terminal is not asked again
// in the run, and its late answer must be waited for on the way out, while
// the full wait is paid only by a terminal that never answers, once.
inline constexpr std::int64_t AnswerWaitMs = 500;

// Whether the terminal may be asked where its cursor is now: it can answer
// (Console.cursorReports), it has answered in time so far, single-key mode
// is on and the program is in the foreground.
bool CursorCanBeAsked();

// The questions of where the cursor is whose answers have not been read.
// One is noted before it is written, so that a handler that runs in between
// waits for an answer rather than leave it for the shell. Every way out of
// single-key mode (the last restore, a deadly signal, a stop) first reads
// the answers still due, for AnswerWaitMs at most.
void NoteCursorQuestion();
std::size_t CursorAnswersDue();
void NoteCursorAnswer();
// The terminal did not answer in time: it is not asked again in this run.
void NoteSilentTerminal();

// A byte read from the terminal while a stop waited for answers still due,
// which the key loop reads before any other; false when there is none.
bool TakeByteReadAtAStop(std::uint8_t& byte);

// Milliseconds of the monotonic clock, which the waits for keys count in.
std::int64_t MonotonicMs();

// The width of the output terminal in columns, 0 when it is not known.
// Asked afresh each time: the window may change at any moment.
std::size_t TerminalColumns();
