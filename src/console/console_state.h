// The terminal's state of the run, shared by the files that handle it and by
// no one else: terminal.cpp (the facts, the modes and the restore),
// signals.cpp (the handlers), key_wait.cpp (the wait for keys) and
// cursor_question.cpp (the question of where the cursor is). Every flag is a
// sig_atomic_t, so that the handlers may read and write it.
#pragma once

#include <termios.h>

#include <csignal>

#include "console/terminal.h"

struct ConsoleState {
  ConsoleFacts facts;
  // The mode the terminal had at start, and the two single-key modes made
  // of it: `quietKeys`, where the signal keys are ordinary keys, and
  // `signalKeys`, which keeps them, while no key is read from this terminal
  // (an output-only terminal, or while the description is opened and read).
  // They are complete before the handlers are installed and before
  // `singleKeyWanted` publishes them, and never change afterwards.
  struct termios userMode {};
  struct termios quietKeys {};
  struct termios signalKeys {};
  // Set once at start when the output is a terminal whose mode could be
  // read; never cleared.
  volatile std::sig_atomic_t singleKeyWanted = 0;
  // Which single-key mode is wanted: 1 for `signalKeys`.
  volatile std::sig_atomic_t signalKeysOn = 0;
  // A single-key mode may be on the terminal. Set before every tcsetattr
  // that applies one, and cleared by every restore, which puts the user's
  // mode back or, from the background, leaves another job's mode alone; so
  // a handler that finds it set always has something to restore.
  volatile std::sig_atomic_t modeSwitched = 0;
  // The last restore has begun: nothing puts single-key mode back after it,
  // so it is the one way out of every state.
  volatile std::sig_atomic_t ending = 0;
  // Since the line on the screen was drawn: stopped; continued in the
  // foreground with single-key mode back; the window's size changed. The key
  // wait reports them as one ScreenEvent.
  volatile std::sig_atomic_t stopped = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resized = 0;
  // A stop's handler read bytes for the key loop while it waited for the
  // terminal's answers: the next key wait looks at them first.
  volatile std::sig_atomic_t bytesAddedAtAStop = 0;
};

extern ConsoleState console;

// terminal.cpp: the one switch into single-key mode, false once the last
// restore has begun; the one restore in a handler, with TCSANOW, and from
// the background only over a mode of the program's own; single-key mode
// back after a stop, in the foreground; whether the terminal still holds a
// mode of the program's.
bool ApplySingleKeyMode();
void PutUserModeBack(int when);
bool ResumeSingleKeyMode();
bool TerminalHoldsOurMode();

// signals.cpp: every handler of the run, installed once.
void InstallHandlers();
