// The single-key mode made from a user's mode: what it turns off, and what it
// must leave as the user set it.
#include <gtest/gtest.h>

#include <termios.h>

#include <cstddef>

#include "console/terminal.h"
#include "terminal_mode.h"

namespace {

// A 7E1 serial line with flow control, in its usual line mode.
struct termios SerialLine() {
  struct termios mode {};
  mode.c_cflag = B9600 | CS7 | PARENB | CREAD | CLOCAL;
  mode.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | INPCK | IGNPAR | BRKINT | PARMRK;
  mode.c_oflag = OPOST | ONLCR;
  mode.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 5;
  return mode;
}

// Every bit of every flag field set, and each control character a value of
// its own: a flag left out of what single-key mode clears, or cleared beside
// it, shows whichever flag it is.
struct termios EveryFlagSet() {
  struct termios mode {};
  mode.c_iflag = ~tcflag_t{0};
  mode.c_oflag = ~tcflag_t{0};
  mode.c_cflag = ~tcflag_t{0};
  mode.c_lflag = ~tcflag_t{0};
  for (std::size_t i = 0; i < NCCS; ++i) mode.c_cc[i] = static_cast<cc_t>(i + 2);
  return mode;
}

// From a mode with every flag set: exactly the flags written out here are
// cleared, and every other flag and control character is kept. The list is a
// second copy of SingleKeyModeOf's, on purpose: a flag added to it or dropped
// from it must be changed here too, with a reason. What each flag does to a
// run is the end-to-end tests' to show.
TEST(SingleKeyMode, ClearsExactlyTheFlagsWrittenOutHere) {
  const struct termios user = EveryFlagSet();
  struct termios expected = user;
  expected.c_iflag &=
      ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IUCLC | BRKINT | IGNBRK | PARMRK);
  expected.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  expected.c_lflag &=
      ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
  expected.c_cc[VMIN] = 1;
  expected.c_cc[VTIME] = 0;
  EXPECT_TRUE(ModeIs(SingleKeyModeOf(user), expected));
  expected.c_lflag |= ISIG;
  EXPECT_TRUE(ModeIs(SingleKeyModeOf(user, SignalKeys::On), expected)) << "with the signal keys";
}

TEST(SingleKeyMode, KeepsTheFramingAndFlowControl) {
  const struct termios user = SerialLine();
  const struct termios mode = SingleKeyModeOf(user);
  EXPECT_EQ(mode.c_cflag, user.c_cflag) << "character size, parity or speed changed";
  EXPECT_EQ(mode.c_iflag & (ISTRIP | INPCK | IGNPAR | IXON | IXOFF),
            ISTRIP | INPCK | IGNPAR | IXON | IXOFF);
  EXPECT_EQ(mode.c_oflag & ONLCR, ONLCR) << "left to OPOST, which is off";
}

}  // namespace
