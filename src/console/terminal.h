// The run's terminal set-up, decided once at start and kept in one place: which
// of standard input and output is a terminal, the user's mode and the
// single-key mode, and whether the signal keys work. The rest of the program
// asks it questions; only this file touches the terminal's mode.
#pragma once

#include <cstddef>

// Decides the case, the conventions and the locale's character set, installs
// the signal handlers and switches an output terminal to single-key mode.
void StartConsole();

// Puts back the mode the terminal had at start. Safe to call twice, and from
// a signal handler.
void RestoreTerminal();

// Turns the terminal's signal keys on while the program reads no keys from
// it, so that the interrupt key ends a run that waits on a slow file; off
// again before keys are read, where the interrupt key is an ordinary byte.
void AllowInterruptKey(bool allowed);

// Output is a terminal in single-key mode: a line break is CR LF.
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
// The locale's characters are UTF-8, so Backspace erases a whole character.
bool TypingIsUtf8();
// How many bytes were waiting to be read when the mode switched. They were
// typed under the terminal's previous mode, which turned Enter into LF.
std::size_t BytesTypedBeforeSwitch();
