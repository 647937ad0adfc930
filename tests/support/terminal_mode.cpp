#include "terminal_mode.h"

#include <cstring>

bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool InSingleKeyMode(const struct termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO)) == 0;
}

testing::AssertionResult WaitForSingleKeyMode(TerminalRun& run, bool wanted) {
  if (WaitUntil([&] { return InSingleKeyMode(run.ModeNow()) == wanted; }, &run)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << (wanted ? "never in single-key mode; " : "never out of single-key mode; ")
         << run.Written();
}
