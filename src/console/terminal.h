// The program's use of the terminal: single-key mode while it runs, and the
// restore that puts the user's mode back on every way out.
#pragma once

// Chooses the mode once, from whether standard output is a terminal, switches
// that terminal to single-key mode, resets its rendition and installs the
// handlers that restore the mode on signals, crashes and uncaught exceptions.
void StartConsole();

// Puts back the terminal mode found at start. Safe to call twice and from a
// signal handler.
void RestoreTerminal();

// Flushes the output, restores the terminal and ends the process with status 0.
[[noreturn]] void EndProgram();

// True when standard output is a terminal: control sequences are sent and a
// line break is CR LF.
bool OutputIsTerminal();

// True when standard input is a terminal; the line input then edits keys itself.
bool InputIsTerminal();

// True when the typed keys should be echoed: input and output are one terminal.
bool EchoTyping();

// True when standard input is a terminal that is still in its own line mode
// (standard output went elsewhere), so Enter arrives as LF.
bool InputIsCookedTerminal();
