// The terminal's state of the run, shared by the three files that handle it
// and by no one else: terminal.cpp (the facts, the modes and the restore),
// signals.cpp (the handlers) and key_wait.cpp (the wait for keys). Every
// flag is a sig_atomic_t, so that the handlers may read and write it.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>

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
  // Questions of where the cursor is whose answers have not been read.
  volatile std::sig_atomic_t answersDue = 0;
  // The terminal once failed to answer in time: it is not asked again.
  volatile std::sig_atomic_t silent = 0;
  // What a stop read from the terminal while it waited for the answers due:
  // the handler appends, the key loop takes them first, in order, and starts
  // the buffer again once all are taken, with the stops held.
  std::array<std::uint8_t, 256> readAtAStop{};
  volatile std::sig_atomic_t readAtAStopLength = 0;
  std::size_t readAtAStopTaken = 0;
};

extern ConsoleState console;

// terminal.cpp: the one switch into single-key mode, false once the last
// restore has begun; the one restore in a handler, with TCSANOW, and from
// the background only over a mode of the program's own; single-key mode
// back after a stop, in the foreground; whether the terminal still holds a
// mode of the program's; and the answers still due, read before the mode is
// left, and kept for the key loop where `keep` says.
bool ApplySingleKeyMode();
void PutUserModeBack(int when);
bool ResumeSingleKeyMode();
bool TerminalHoldsOurMode();
void ReadAnswersStillDue(bool keep);

// Whether this program is the foreground job of the terminal on `fd`. A
// terminal that is no one's controlling terminal has no jobs to share it
// with, so this program is its foreground.
bool InForeground(int fd);

// signals.cpp: every handler of the run, installed once.
void InstallHandlers();
