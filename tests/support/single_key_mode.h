// The program's single-key mode as the end-to-end tests look for it: the
// whole mode that the program's own SingleKeyModeOf makes of the mode it
// started in, so that any flag left otherwise shows, such as the signal keys
// left on after a continue. A header only: the test programs link the
// program's code, and the support library does not.
#pragma once

#include <gtest/gtest.h>

#include <termios.h>

#include <cstdint>

#include "console/terminal.h"
#include "terminal_mode.h"
#include "terminal_run.h"

// The mode is the single-key mode made from `user`, the mode before the run,
// with the signal keys as `keys` says.
inline testing::AssertionResult InSingleKeyMode(const struct termios& mode,
                                                const struct termios& user,
                                                SignalKeys keys = SignalKeys::Off) {
  return ModeIs(mode, SingleKeyModeOf(user, keys));
}

// Waits, without sleeping blindly, until the terminal holds that mode.
inline testing::AssertionResult WaitForSingleKeyMode(TerminalRun& run, const struct termios& user,
                                                     SignalKeys keys = SignalKeys::Off) {
  WaitUntil([&] { return static_cast<bool>(InSingleKeyMode(run.ModeNow(), user, keys)); }, &run);
  testing::AssertionResult reached = InSingleKeyMode(run.ModeNow(), user, keys);
  if (!reached) reached << "; " << run.Written();
  return reached;
}
