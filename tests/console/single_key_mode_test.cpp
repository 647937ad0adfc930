// The single-key mode made from a user's mode: what it turns off, and what it
// must leave as the user set it.
#include <gtest/gtest.h>

#include <termios.h>

#include "console/terminal.h"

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

TEST(SingleKeyMode, TurnsOffWhatTheKeysMustNotMeet) {
  const struct termios mode = SingleKeyModeOf(SerialLine());
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN), 0U);
  EXPECT_EQ(mode.c_iflag & (ICRNL | INLCR | IGNCR | BRKINT | PARMRK), 0U);
  EXPECT_EQ(mode.c_oflag & OPOST, 0U);
  EXPECT_EQ(mode.c_cc[VMIN], 1);
  EXPECT_EQ(mode.c_cc[VTIME], 0);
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
