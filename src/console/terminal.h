// The run's terminal set-up, decided once at start and kept in one place: which
// of standard input and output is a terminal, the user's mode and the
// single-key mode, and whether the signal keys work. The rest of the program
// asks it questions; only this file touches the terminal's mode.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// Decides the case and the conventions, installs the signal handlers and
// switches an output terminal to single-key mode.
void StartConsole();

// The single-key mode made from the user's mode: keys one at a time, as
// they come, neither echoed nor translated nor raising signals, and output
// untranslated; the line's framing and flow control stay the user's.
struct termios SingleKeyModeOf(const struct termios& user);

// The last restore: puts back the mode the terminal had at start, after
// which nothing takes single-key mode again; signals still end the program.
// From the background it replaces only a mode of this program's own. Safe to
// call twice, and from a signal handler.
void RestoreTerminal();

// What ended a wait for input.
enum class Wake : std::uint8_t {
  Input,  // a byte can be read, or the input has ended
  Timeout,
  Continued,    // stopped and continued in the foreground: draw the line again
  Resized,      // the window's size changed: draw the line again
  Interrupted,  // another signal; wait again
};

// Drops a continue or a resize that came before the line now about to be
// drawn, which leaves nothing to draw again.
void ForgetRedraws();

// Waits until standard input has a byte, `timeoutMs` passes (negative: no
// limit), the program is continued in the foreground after a stop, or the
// window's size changes. In the background it does not wait: the read that
// follows lets the terminal stop the program until `fg`.
Wake WaitForInput(std::int64_t timeoutMs);

// Turns the terminal's signal keys on while the program reads no keys from
// it, so that the interrupt key ends a run that waits on a slow file; off
// again before keys are read, where the interrupt key is an ordinary byte.
void AllowInterruptKey(bool allowed);

// Output is a terminal, where a line break is CR LF: single-key mode turns
// output translation off, and a terminal whose mode could not be read is
// written to the same way.
bool OutputIsTerminal();
// Output is a terminal that takes control sequences (TERM is not "dumb").
bool ControlSequencesWanted();
// And colour as well (NO_COLOR is unset or empty).
bool ColourWanted();
// Input is a terminal: keys are edited by the program, one at a time.
bool KeysAreTyped();
// Typed keys are echoed: input and output are one terminal.
bool EchoTyping();
// Input is a terminal left in its own line mode, where Enter arrives as LF.
bool LineFeedEndsPause();
// How many bytes were waiting to be read when the mode switched. They were
// typed under the terminal's previous mode, which turned Enter into LF.
std::size_t BytesTypedBeforeSwitch();

// The user's erase, kill and word-erase characters, read from the mode the
// terminal had at start; _POSIX_VDISABLE where a key is off, and all off when
// keys are not typed on the output terminal.
struct LineKeys {
  cc_t erase = _POSIX_VDISABLE;
  cc_t kill = _POSIX_VDISABLE;
  cc_t wordErase = _POSIX_VDISABLE;
};
LineKeys UserLineKeys();

// The width of the output terminal in columns, 0 when it is not known.
// Asked afresh each time: the window may change at any moment.
std::size_t TerminalColumns();
