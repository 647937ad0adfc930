// The terminal's modes and the signals, in one place.
//
// Modes. The terminal is in the user's mode (the one it had at start, kept in
// `userMode`) or in one of the two single-key modes that SingleKeyModeOf
// makes, which alone says what they clear: `quietKeys`, where the signal keys
// are ordinary keys, or `signalKeys`, which keeps them (ISIG), used while no
// key is read from this terminal (an output-only terminal, or while the
// description is opened and read).
//
// Flags, all sig_atomic_t, so the handlers may read and write them:
// - singleKeyWanted: set once at start when the output is a terminal whose
//   mode could be read; never cleared. The modes are complete before it is.
// - signalKeysOn: which single-key mode is wanted.
// - modeSwitched: a single-key mode may be on the terminal. Set before every
//   tcsetattr that applies one, and cleared by every restore, which puts the
//   user's mode back or, from the background, leaves another job's mode
//   alone; so a handler that finds it set always has something to restore.
// - ending: the last restore has begun. ApplySingleKeyMode applies nothing
//   after it, so it is the one way out of every state.
// - stopped: the program was stopped since the line on the screen was drawn.
//   continued: continued in the foreground with single-key mode back.
//   resized: the window's size changed. The key wait reports them as one
//   ScreenEvent.
//
// Transitions:
// - start: the modes are filled, the handlers installed, then singleKeyWanted
//   is set and single-key mode applied (a stop for writing from the
//   background may come first, and `kamra &` waits for `fg` there).
// - a stop (TSTP, TTIN, TTOU): the handler puts the user's mode back (from
//   the background only over a mode of ours), stops with the default action,
//   and once continued applies single-key mode again if the program is in the
//   foreground. In an orphaned process group the kernel drops the stop, and
//   single-key mode comes back at once. SIGSTOP cannot be caught: its SIGCONT
//   does the same, and tells of the stop when a shell has put its own mode
//   back meanwhile.
// - a continue in the foreground: single-key mode again and `continued`.
//   In the background nothing is applied; the key wait looks at the
//   foreground under the same mask that ppoll opens, and a job in the
//   background reads at once, so the terminal stops it until `fg`.
// - a deadly signal: `ending`, the user's mode back, and death by the same
//   signal, which alone is let through after the restore.
// - the last restore (every exit the program makes): the output drained, then
//   `ending`, then the user's mode back. No signal is held back, so whatever
//   follows (the error line of refused output, the exit and the sanitizers'
//   checks) can still be ended by SIGINT, SIGTERM or SIGHUP. A stop after it
//   stops in the user's mode, and a continue applies nothing.
#include "console/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>

namespace {

struct ConsoleState {
  ConsoleFacts facts;
  // The modes are complete before the handlers are installed and before
  // singleKeyWanted publishes them, and never change afterwards.
  struct termios userMode {};
  struct termios quietKeys {};   // single-key mode, signal keys off
  struct termios signalKeys {};  // single-key mode, signal keys on
  volatile std::sig_atomic_t singleKeyWanted = 0;
  volatile std::sig_atomic_t signalKeysOn = 0;
  // Set before the terminal is given a single-key mode, cleared by every
  // restore: a handler that finds it set has something to restore.
  volatile std::sig_atomic_t modeSwitched = 0;
  // The last restore has begun: nothing may put single-key mode back after it.
  volatile std::sig_atomic_t ending = 0;
  // Since the line on the screen was drawn: stopped, continued in the
  // foreground, and the window's size changed.
  volatile std::sig_atomic_t stopped = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resized = 0;
  // Questions of where the cursor is whose answers have not been read, and
  // whether the terminal once failed to answer in time.
  volatile std::sig_atomic_t answersDue = 0;
  volatile std::sig_atomic_t silent = 0;
  // What a stop read from the terminal while it waited for those answers:
  // the handler appends, the key loop takes them first, in order.
  std::array<std::uint8_t, 256> readAtAStop{};
  volatile std::sig_atomic_t readAtAStopLength = 0;
  std::size_t readAtAStopTaken = 0;
};

ConsoleState console;

// What a signal does to the run. Every signal whose default action ends the
// process restores the terminal first and then dies of that same signal, so
// the parent sees the real cause. SIGKILL and SIGSTOP cannot be caught.
enum class OnSignal : std::uint8_t {
  End,       // left alone when it was ignored at start, as under nohup
  Crash,     // always caught: a fault cannot be ignored anyway
  Stop,      // job control: the user's mode while stopped
  Continue,  // single-key mode again
  Resize,    // the line on the screen may have to be drawn again
};

struct SignalRule {
  int signalNumber;
  OnSignal action;
};

// The real-time signals end the process too; they are added at start, since
// their numbers are only known then.
// clang-format off
constexpr SignalRule SignalRules[] = {
    {SIGHUP,  OnSignal::End},   {SIGINT,    OnSignal::End},   {SIGQUIT,   OnSignal::End},
    {SIGTERM, OnSignal::End},   {SIGUSR1,   OnSignal::End},   {SIGUSR2,   OnSignal::End},
    {SIGPIPE, OnSignal::End},   {SIGALRM,   OnSignal::End},   {SIGVTALRM, OnSignal::End},
    {SIGPROF, OnSignal::End},   {SIGXCPU,   OnSignal::End},   {SIGXFSZ,   OnSignal::End},
    {SIGIO,   OnSignal::End},   {SIGPWR,    OnSignal::End},   {SIGSTKFLT, OnSignal::End},
    {SIGILL,  OnSignal::Crash}, {SIGTRAP,   OnSignal::Crash}, {SIGABRT,   OnSignal::Crash},
    {SIGBUS,  OnSignal::Crash}, {SIGFPE,    OnSignal::Crash}, {SIGSEGV,   OnSignal::Crash},
    {SIGSYS,  OnSignal::Crash},
    {SIGTSTP, OnSignal::Stop},  {SIGTTIN,   OnSignal::Stop},  {SIGTTOU,   OnSignal::Stop},
    {SIGCONT, OnSignal::Continue}, {SIGWINCH, OnSignal::Resize},
};
// clang-format on

// A crash from a stack overflow needs a stack of its own for the handler.
alignas(16) char handlerStack[64 * 1024];

void Install(int signalNumber, OnSignal action);

const struct termios& SingleKeyMode() {
  return console.signalKeysOn != 0 ? console.signalKeys : console.quietKeys;
}

void SetMode(int when, const struct termios& mode) {
  while (tcsetattr(STDOUT_FILENO, when, &mode) != 0 && errno == EINTR) {
  }
}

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

// A terminal that is no one's controlling terminal has no jobs to share it
// with, so this program is its foreground.
bool InForeground() {
  const pid_t foreground = tcgetpgrp(STDOUT_FILENO);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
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

// Whether the terminal still holds a mode this program set. From the
// background it may hold another job's mode, which is not ours to replace.
bool TerminalHoldsOurMode() {
  struct termios now {};
  if (tcgetattr(STDOUT_FILENO, &now) != 0) return false;
  return SameFlags(now, console.quietKeys) || SameFlags(now, console.signalKeys);
}

// Puts the user's mode back, and from the background only over our own mode.
// Runs with every signal blocked, SIGTTOU included, so the background write
// is not stopped.
void PutUserModeBack(int when) {
  if (console.modeSwitched == 0) return;
  if (InForeground() || TerminalHoldsOurMode()) SetMode(when, console.userMode);
  console.modeSwitched = 0;
}

// After a stop: only the foreground job may set the mode; a job continued in
// the background gets single-key mode back when it next reads and is stopped
// and continued again in the foreground.
bool ResumeSingleKeyMode() {
  return console.singleKeyWanted != 0 && InForeground() && ApplySingleKeyMode();
}

// The continue that ended a stop waits to be handled, blocked while this
// handler runs. A stop the kernel dropped has none.
bool ContinuePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Where a byte stands in an answer to where the cursor is, ESC [ row ; column R.
// A wait for answers starts inside one, since the key loop may hold its start.
enum class InAnswer : std::uint8_t { MaybeInside, Outside, AfterEscape, InParameters };

// Whether `byte` ends an answer.
bool EndsAnswer(InAnswer& where, std::uint8_t byte) {
  const bool parameter = (byte >= '0' && byte <= '9') || byte == ';' || byte == '?';
  const bool inside = where == InAnswer::InParameters || where == InAnswer::MaybeInside;
  if (inside && byte == 'R') {
    where = InAnswer::Outside;
    return true;
  }
  if ((inside && parameter) || (where != InAnswer::Outside && byte == '[')) {
    where = InAnswer::InParameters;
  } else {
    where = byte == 0x1B ? InAnswer::AfterEscape : InAnswer::Outside;
  }
  return false;
}

// One byte from the terminal within `deadline`; false once the time is up,
// or the input has ended. Only async-signal-safe calls.
bool ReadByteBefore(std::int64_t deadline, std::uint8_t& byte) {
  for (;;) {
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) return false;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return true;
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
}

// Reads the answers still due before single-key mode is left, so that the
// shell is never handed one as if typed: for AnswerWaitMs at most, and not
// from the background, where a read would stop the program. At a stop the
// bytes are kept for the key loop, which finds the answers among them; on
// the way out they go. An answer that did not come by then is not waited
// for again, and the terminal is not asked again.
void ReadAnswersStillDue(bool keep) {
  const std::sig_atomic_t due = console.answersDue;
  if (due <= 0 || !InForeground()) return;
  const std::int64_t deadline = MonotonicMs() + AnswerWaitMs;
  InAnswer where = InAnswer::MaybeInside;
  std::sig_atomic_t read = 0;
  std::uint8_t byte = 0;
  while (read < due && ReadByteBefore(deadline, byte)) {
    if (keep &&
        console.readAtAStopLength < static_cast<std::sig_atomic_t>(console.readAtAStop.size())) {
      console.readAtAStop[static_cast<std::size_t>(console.readAtAStopLength)] = byte;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      console.readAtAStopLength = console.readAtAStopLength + 1;
    }
    if (EndsAnswer(where, byte)) ++read;
  }
  if (read < due) console.silent = 1;
  console.answersDue = keep ? read : 0;
}

// Handlers restore with TCSANOW: every signal is blocked while they run, and a
// drain could wait for ever on a terminal held by flow control.
void RestoreAndDie(int signalNumber) {
  console.ending = 1;
  ReadAnswersStillDue(false);
  PutUserModeBack(TCSANOW);
  // SA_RESETHAND has put back the default action. Only this signal is let
  // through, so the process ends before a pending SIGCONT, or anything else,
  // gets a turn.
  raise(signalNumber);
  sigset_t allButThis;
  sigfillset(&allButThis);
  sigdelset(&allButThis, signalNumber);
  sigprocmask(SIG_SETMASK, &allButThis, nullptr);
}

void RestoreAndStop(int signalNumber) {
  const int savedErrno = errno;
  ReadAnswersStillDue(true);
  PutUserModeBack(TCSANOW);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  // The process stops here until it is continued. In an orphaned process
  // group, which a program that leads its own session is in, the kernel
  // drops the stop instead, and the run goes on at once.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Blocked again at once: a second stop may come only once the mode and
  // its flag agree.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  Install(signalNumber, OnSignal::Stop);
  if (ContinuePending()) console.stopped = 1;
  // Whether or not the stop came: without this, a dropped stop would leave
  // the terminal in the user's mode, echoing, while the program reads keys.
  ResumeSingleKeyMode();
  errno = savedErrno;
}

// Every continue comes through here, after a stop of any kind or of none.
// A stop by SIGSTOP, which no handler sees, shows only in the mode a shell
// put back meanwhile. A continue in the background only interrupts the wait,
// which then finds the job there.
void Resume(int /*signalNumber*/) {
  const int savedErrno = errno;
  const bool modeLost = !TerminalHoldsOurMode();
  if (ResumeSingleKeyMode()) {
    if (modeLost) console.stopped = 1;
    console.continued = 1;
  }
  errno = savedErrno;
}

void NoteResize(int /*signalNumber*/) {
  console.resized = 1;
}

bool IgnoredAtStart(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Install(int signalNumber, OnSignal action) {
  struct sigaction handling {};
  // While a handler runs every other signal waits, so none can end the
  // process between a restore and its flag.
  sigfillset(&handling.sa_mask);
  handling.sa_flags = SA_ONSTACK;
  switch (action) {
    case OnSignal::End:
    case OnSignal::Crash:
      handling.sa_handler = RestoreAndDie;
      handling.sa_flags |= SA_RESETHAND;
      break;
    // No SA_RESTART: a key wait interrupted by a stop or a continue returns,
    // so the line on the screen can be drawn again. Every blocking call
    // retries EINTR.
    case OnSignal::Stop:
      handling.sa_handler = RestoreAndStop;
      break;
    case OnSignal::Continue:
      handling.sa_handler = Resume;
      break;
    case OnSignal::Resize:
      handling.sa_handler = NoteResize;
      break;
  }
  sigaction(signalNumber, &handling, nullptr);
}

void InstallUnlessIgnored(int signalNumber, OnSignal action) {
  if (action == OnSignal::Crash || action == OnSignal::Continue || action == OnSignal::Resize ||
      !IgnoredAtStart(signalNumber)) {
    Install(signalNumber, action);
  }
}

// A launcher may leave the job-control signals blocked. Held back, a stop
// would never come, and a read from the background would fail (EIO) and end
// the run instead of waiting for `fg`: the program is a job like any other.
void UnblockJobControl() {
  sigset_t jobControl;
  sigemptyset(&jobControl);
  for (const int signalNumber : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
    sigaddset(&jobControl, signalNumber);
  }
  sigprocmask(SIG_UNBLOCK, &jobControl, nullptr);
}

void InstallHandlers() {
  UnblockJobControl();
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  sigaltstack(&stack, nullptr);
  for (const SignalRule& rule : SignalRules) InstallUnlessIgnored(rule.signalNumber, rule.action);
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) {
    InstallUnlessIgnored(realTime, OnSignal::End);
  }
  std::set_terminate([] {
    RestoreTerminal();
    std::abort();
  });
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
  console.signalKeys = console.quietKeys;
  console.signalKeys.c_lflag |= ISIG;
  console.signalKeysOn = console.facts.echoTyping ? 0 : 1;
  return true;
}

// The user's own line keys, as the terminal's line mode would take them.
LineKeys LineKeysOf(const struct termios& mode) {
  return {mode.c_cc[VERASE], mode.c_cc[VKILL], mode.c_cc[VWERASE]};
}

std::size_t BytesWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

}  // namespace

const ConsoleFacts& Console = console.facts;

// The single-key modes clear exactly this, and the rest of the program points
// here. No line buffering, no echo, no CR translation, no signal keys, no
// output translation; and none of the keys the line mode itself takes
// (IEXTEN: ^V, ^O), no break that raises a signal, and no marks of parity
// errors, which would put bytes no one typed among the keys. The line's
// framing (size, parity, stripping, input parity checks) stays as the user
// set it, or a 7E1 serial line would read garbage. So does XON/XOFF flow
// control: no key the program reads is ^S or ^Q, and a slow link may need it.
struct termios SingleKeyModeOf(const struct termios& user) {
  struct termios mode = user;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IUCLC | BRKINT | IGNBRK | PARMRK);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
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
  if (console.modeSwitched != 0 && console.ending == 0 && InForeground()) {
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

void ForgetScreenEvents() {
  console.stopped = 0;
  console.continued = 0;
  console.resized = 0;
}

namespace {

// Input is a terminal whose foreground job is another: reading from it stops
// this program until `fg`.
bool InputInBackground() {
  if (!console.facts.keysAreTyped) return false;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground > 0 && foreground != getpgrp();
}

// Takes the event the handlers have noted, if any: a continue before a resize,
// since a redraw after a stop measures the width anew.
std::optional<ScreenEvent> TakeScreenEvent() {
  if (console.continued != 0) {
    const bool afterStop = console.stopped != 0;
    console.continued = 0;
    console.stopped = 0;
    return afterStop ? ScreenEvent::ContinuedAfterStop : ScreenEvent::Continued;
  }
  if (console.resized != 0) {
    console.resized = 0;
    return ScreenEvent::Resized;
  }
  return std::nullopt;
}

// What the key wait has to report before it may sleep: a job in the
// background reads at once, so that the terminal stops it until `fg` gives it
// the keyboard, since a wait would never learn of that.
std::optional<Wake> WakeBeforeWaiting() {
  if (std::optional<ScreenEvent> event = TakeScreenEvent()) return Wake{false, event};
  if (console.readAtAStopTaken < static_cast<std::size_t>(console.readAtAStopLength)) {
    return Wake{true};
  }
  // All taken: with the stops held, no handler appends while the buffer
  // starts again.
  console.readAtAStopTaken = 0;
  console.readAtAStopLength = 0;
  if (InputInBackground()) return Wake{true};
  return std::nullopt;
}

// One sleep of ppoll with the signals of `open` let in: a byte or the end of
// input (or a failure, which the read then meets), the time up, or nothing
// yet, when a signal interrupted it.
std::optional<Wake> Poll(std::int64_t timeoutMs, const sigset_t& open) {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  struct timespec limit {
    static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000
  };
  const int polled = ppoll(&ready, 1, timeoutMs < 0 ? nullptr : &limit, &open);
  if (polled > 0 || (polled < 0 && errno != EINTR)) return Wake{true};
  if (polled == 0) return Wake{};
  return std::nullopt;
}

}  // namespace

Wake WaitForInput(std::int64_t timeoutMs) {
  // The job-control signals and SIGWINCH wait while the flags and the
  // foreground are looked at, and ppoll lets them in atomically: a stop and a
  // `bg` cannot slip in between and leave the job asleep in the background,
  // and a continue or a resize always wakes the wait.
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (const int signalNumber : {SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) {
    sigaddset(&held, signalNumber);
  }
  sigprocmask(SIG_BLOCK, &held, &previous);
  const std::int64_t deadline = MonotonicMs() + timeoutMs;
  std::optional<Wake> wake;
  // A signal that leaves nothing to report (a continue in the background)
  // only makes the wait look again.
  while (!wake) {
    wake = WakeBeforeWaiting();
    if (wake) break;
    const std::int64_t left =
        timeoutMs < 0 ? -1 : std::max(deadline - MonotonicMs(), std::int64_t{0});
    wake = Poll(left, previous);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return *wake;
}

void AllowInterruptKey(bool allowed) {
  if (!console.facts.echoTyping || console.singleKeyWanted == 0) return;
  console.signalKeysOn = allowed ? 1 : 0;
  SwitchWithSignalsHeld();
}

bool CursorCanBeAsked() {
  return console.facts.cursorReports && console.silent == 0 && console.modeSwitched != 0 &&
         console.ending == 0 && InForeground();
}

namespace {

// A handler that reads the answers sets the count too: it must not run
// between the read and the write of a change here.
void CountAnswersDue(std::sig_atomic_t change) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const std::sig_atomic_t due = console.answersDue + change;
  console.answersDue = due > 0 ? due : 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void NoteCursorQuestion() {
  CountAnswersDue(1);
}

std::size_t CursorAnswersDue() {
  const std::sig_atomic_t due = console.answersDue;
  return due > 0 ? static_cast<std::size_t>(due) : 0;
}

void NoteCursorAnswer() {
  CountAnswersDue(-1);
}

void NoteSilentTerminal() {
  console.silent = 1;
}

bool TakeByteReadAtAStop(std::uint8_t& byte) {
  if (console.readAtAStopTaken >= static_cast<std::size_t>(console.readAtAStopLength)) return false;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  byte = console.readAtAStop[console.readAtAStopTaken++];
  return true;
}

std::int64_t MonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::size_t TerminalColumns() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
