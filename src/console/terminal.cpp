// The run's terminal: the facts decided at start, the one switch into
// single-key mode and the one restore. The signals are in signals.cpp, the
// wait for keys in key_wait.cpp and the question of where the cursor is in
// cursor_question.cpp; they share console_state.h, which says what each flag
// means.
//
// - Start: the facts and the modes are filled, the handlers installed, then
//   `singleKeyWanted` is set and single-key mode applied (a stop for writing
//   from the background may come first, and `kamra &` waits for `fg` there).
// - The last restore (every exit the program makes): the output drained, then
//   `ending`, the answers due read, and the user's mode back. No signal is
//   held back, so whatever follows (the error line of refused output, the
//   exit and the sanitizers' checks) can still be ended by SIGINT, SIGTERM or
//   SIGHUP. A stop after it stops in the user's mode, and a continue applies
//   nothing.
#include "console/terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console_state.h"
#include "console/cursor_question.h"

namespace {

// The quiet or the signal keys' single-key mode, whichever is wanted.
const struct termios& SingleKeyMode() {
  return console.signalKeysOn != 0 ? console.signalKeys : console.quietKeys;
}

void SetMode(int when, const struct termios& mode) {
  while (tcsetattr(STDOUT_FILENO, when, &mode) != 0 && errno == EINTR) {
  }
}

// From the program itself: no handler may run between the switch and the flag
// that records it, except a stop for writing from the background, which
// comes before the switch and is what lets `kamra &` wait for `fg`.
void SwitchWithSignalsHeld() {
  sigset_t others;
  sigset_t previous;
  sigfillset(&others);
  sigdelset(&others, SIGTTOU);
  sigprocmask(SIG_BLOCK, &others, &previous);
  ApplySingleKeyMode();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Every flag field, the control flags too: single-key mode keeps the user's
// framing, so a job that changed only that has set a mode of its own.
bool SameFlags(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_lflag != b.c_lflag ||
      a.c_cflag != b.c_cflag) {
    return false;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

// Two descriptors name one terminal when they are the same device, or when
// both are this session's controlling terminal: /dev/tty is a device of its
// own, yet the terminal behind it is the same.
bool SameTerminal(int first, int second) {
  struct stat a {};
  struct stat b {};
  if (fstat(first, &a) != 0 || fstat(second, &b) != 0) return false;
  if (a.st_rdev == b.st_rdev) return true;
  const pid_t session = getsid(0);
  return tcgetsid(first) == session && tcgetsid(second) == session;
}

bool SetAndNotEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Which of the standard streams are terminals, and what the output takes.
ConsoleFacts FactsAtStart() {
  ConsoleFacts facts;
  facts.outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  facts.keysAreTyped = isatty(STDIN_FILENO) == 1;
  facts.echoTyping =
      facts.outputIsTerminal && facts.keysAreTyped && SameTerminal(STDIN_FILENO, STDOUT_FILENO);
  const char* term = std::getenv("TERM");
  facts.controlSequences =
      facts.outputIsTerminal && (term == nullptr || std::strcmp(term, "dumb") != 0);
  facts.colour = facts.controlSequences && !SetAndNotEmpty("NO_COLOR");
  return facts;
}

// The signal keys stay on when no key is read from this terminal at all.
// False when the terminal's mode cannot be read, and so cannot be put back
// either.
bool PrepareSingleKeyModes() {
  if (tcgetattr(STDOUT_FILENO, &console.userMode) != 0) return false;
  console.quietKeys = SingleKeyModeOf(console.userMode);
  console.signalKeys = SingleKeyModeOf(console.userMode, SignalKeys::On);
  console.signalKeysOn = console.facts.echoTyping ? 0 : 1;
  return true;
}

// The user's own line keys, as the terminal's line mode would take them.
LineKeys LineKeysOf(const struct termios& mode) {
  return {mode.c_cc[VERASE], mode.c_cc[VKILL], mode.c_cc[VWERASE]};
}

}  // namespace

std::size_t BytesWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

ConsoleState console;

const ConsoleFacts& Console = console.facts;

// The one place that puts the terminal into single-key mode, and never once
// the last restore has begun: false then. The switch is recorded first, so a
// handler that runs in between restores once too often rather than not at
// all. TCSANOW keeps the keys typed ahead; they are read like keys typed later.
bool ApplySingleKeyMode() {
  if (console.ending != 0) return false;
  console.modeSwitched = 1;
  SetMode(TCSANOW, SingleKeyMode());
  return true;
}

bool InForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

// Whether the terminal still holds a mode this program set. From the
// background it may hold another job's mode, which is not ours to replace.
bool TerminalHoldsOurMode() {
  struct termios now {};
  if (tcgetattr(STDOUT_FILENO, &now) != 0) return false;
  return SameFlags(now, console.quietKeys) || SameFlags(now, console.signalKeys);
}

// Puts the user's mode back, and from the background only over our own mode.
// In a handler every signal is blocked, SIGTTOU included, so a write from the
// background is not stopped. The last restore blocks none: a SIGTTOU there
// runs the stop's handler, which restores the same way before it stops.
void PutUserModeBack(int when) {
  if (console.modeSwitched == 0) return;
  if (InForeground(STDOUT_FILENO) || TerminalHoldsOurMode()) SetMode(when, console.userMode);
  console.modeSwitched = 0;
}

// After a stop: only the foreground job may set the mode; a job continued in
// the background gets single-key mode back when it next reads and is stopped
// and continued again in the foreground.
bool ResumeSingleKeyMode() {
  return console.singleKeyWanted != 0 && InForeground(STDOUT_FILENO) && ApplySingleKeyMode();
}

// The single-key modes clear exactly this, and the rest of the program points
// here. No line buffering, no echo, no CR translation, no signal keys, no
// output translation; and none of the keys the line mode itself takes
// (IEXTEN: ^V, ^O), no break that raises a signal, and no marks of parity
// errors, which would put bytes no one typed among the keys. The line's
// framing (size, parity, stripping, input parity checks) stays as the user
// set it, or a 7E1 serial line would read garbage. So does XON/XOFF flow
// control: no key the program reads is ^S or ^Q, and a slow link may need it.
struct termios SingleKeyModeOf(const struct termios& user, SignalKeys keys) {
  struct termios mode = user;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IUCLC | BRKINT | IGNBRK | PARMRK);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
  if (keys == SignalKeys::On) mode.c_lflag |= ISIG;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

void StartConsole() {
  console.facts = FactsAtStart();
  const bool singleKeys = console.facts.outputIsTerminal && PrepareSingleKeyModes();
  console.facts.keysInSingleKeyMode = singleKeys && console.facts.echoTyping;
  console.facts.cursorReports = console.facts.keysInSingleKeyMode && console.facts.controlSequences;
  if (console.facts.echoTyping) console.facts.lineKeys = LineKeysOf(console.userMode);
  // The handlers read the modes: they are complete before any handler can run.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  InstallHandlers();
  if (!singleKeys) return;
  console.singleKeyWanted = 1;
  SwitchWithSignalsHeld();
  if (console.facts.keysInSingleKeyMode) {
    console.facts.bytesTypedBeforeSwitch = BytesWaiting(STDIN_FILENO);
  }
}

void RestoreTerminal() {
  // The last output reaches the screen first, while a signal can still end a
  // drain that a terminal held by flow control would make endless. From the
  // background a drain would stop the program, so there is none.
  if (console.modeSwitched != 0 && console.ending == 0 && InForeground(STDOUT_FILENO)) {
    while (tcdrain(STDOUT_FILENO) != 0 && errno == EINTR) {
    }
  }
  // One way: once `ending` is set no handler puts single-key mode back, and
  // a handler that runs before the mode is back only restores it too. So no
  // signal is held back here or after: what follows may block or spin (an
  // error line to a terminal held by XOFF, the sanitizers' exit checks, which
  // a SIGCONT can upset), and a deadly signal must still end it. TCSANOW
  // keeps unread keys for whatever runs next.
  console.ending = 1;
  ReadAnswersStillDue(false);
  PutUserModeBack(TCSANOW);
}

void AllowInterruptKey(bool allowed) {
  if (!console.facts.echoTyping || console.singleKeyWanted == 0) return;
  console.signalKeysOn = allowed ? 1 : 0;
  SwitchWithSignalsHeld();
}

SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

std::size_t TerminalColumns() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
