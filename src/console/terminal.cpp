#include "console/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

enum class TerminalCase {
  OneTerminal,  // input and output are the same terminal
  OutputOnly,   // output is a terminal; input is a pipe, a file or another terminal
  InputOnly,    // input is a terminal; output is a pipe or a file
  NoTerminal,
};

struct ConsoleState {
  TerminalCase terminalCase = TerminalCase::NoTerminal;
  bool inputIsTerminal = false;
  bool controlSequences = false;
  bool colour = false;
  bool utf8 = false;
  std::size_t typedBeforeSwitch = 0;
  // The modes are complete before singleKeyWanted publishes them to the
  // handlers, and never change afterwards.
  struct termios userMode {};
  struct termios quietKeys {};   // single-key mode, signal keys off
  struct termios signalKeys {};  // single-key mode, signal keys on
  volatile std::sig_atomic_t singleKeyWanted = 0;
  volatile std::sig_atomic_t signalKeysOn = 0;
  // Set once the terminal holds a single-key mode, cleared once the user's
  // mode is back: a handler that finds it set has something to restore.
  volatile std::sig_atomic_t modeSwitched = 0;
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
    {SIGCONT, OnSignal::Continue},
};
// clang-format on

// A crash from a stack overflow needs a stack of its own for the handler.
alignas(16) char handlerStack[64 * 1024];

void Install(int signalNumber, OnSignal action);

const struct termios& SingleKeyMode() {
  return console.signalKeysOn != 0 ? console.signalKeys : console.quietKeys;
}

// The one place that puts the terminal into single-key mode. TCSANOW keeps
// the keys typed ahead; they are read like keys typed later.
void ApplySingleKeyMode() {
  while (tcsetattr(STDOUT_FILENO, TCSANOW, &SingleKeyMode()) != 0 && errno == EINTR) {
  }
  console.modeSwitched = 1;
}

// From the program itself: no handler may run between the switch and the flag
// that records it, except a stop for writing from the background, which
// comes before the switch and is what lets `kamra &` wait for `fg`.
void SwitchFromProgram() {
  sigset_t others;
  sigset_t previous;
  sigfillset(&others);
  sigdelset(&others, SIGTTOU);
  sigprocmask(SIG_BLOCK, &others, &previous);
  ApplySingleKeyMode();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// After a stop: only the foreground job may set the mode; a job continued in
// the background gets single-key mode back when it next reads and is stopped
// and continued again in the foreground.
void ResumeSingleKeyMode() {
  if (console.singleKeyWanted == 0 || tcgetpgrp(STDOUT_FILENO) != getpgrp()) return;
  ApplySingleKeyMode();
}

void RestoreAndDie(int signalNumber) {
  const int savedErrno = errno;
  RestoreTerminal();
  // SA_RESETHAND has put back the default action; the signal stays blocked
  // until the handler returns and then ends the process.
  raise(signalNumber);
  errno = savedErrno;
}

void RestoreAndStop(int signalNumber) {
  const int savedErrno = errno;
  RestoreTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  // The process stops here until it is continued. In an orphaned process
  // group the kernel drops the stop instead, and the run simply goes on.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  Install(signalNumber, OnSignal::Stop);
  ResumeSingleKeyMode();
  errno = savedErrno;
}

void Resume(int /*signalNumber*/) {
  const int savedErrno = errno;
  ResumeSingleKeyMode();
  errno = savedErrno;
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
    case OnSignal::Stop:
      handling.sa_handler = RestoreAndStop;
      handling.sa_flags |= SA_RESTART;
      break;
    case OnSignal::Continue:
      handling.sa_handler = Resume;
      handling.sa_flags |= SA_RESTART;
      break;
  }
  sigaction(signalNumber, &handling, nullptr);
}

void InstallUnlessIgnored(int signalNumber, OnSignal action) {
  if (action == OnSignal::Crash || action == OnSignal::Continue || !IgnoredAtStart(signalNumber)) {
    Install(signalNumber, action);
  }
}

void InstallHandlers() {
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

TerminalCase DecideCase(bool outputIsTerminal) {
  if (outputIsTerminal && console.inputIsTerminal && SameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    return TerminalCase::OneTerminal;
  }
  if (outputIsTerminal) return TerminalCase::OutputOnly;
  return console.inputIsTerminal ? TerminalCase::InputOnly : TerminalCase::NoTerminal;
}

bool SetAndNotEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Nothing else in the program may depend on the locale.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

void DecideConventions(bool outputIsTerminal) {
  const char* term = std::getenv("TERM");
  console.controlSequences =
      outputIsTerminal && (term == nullptr || std::strcmp(term, "dumb") != 0);
  console.colour = console.controlSequences && !SetAndNotEmpty("NO_COLOR");
  console.utf8 = LocaleIsUtf8();
}

// No line buffering, no echo, no translation of input or output. The signal
// keys stay on when no key is read from this terminal at all.
void PrepareSingleKeyModes() {
  if (tcgetattr(STDOUT_FILENO, &console.userMode) != 0) return;
  console.quietKeys = console.userMode;
  cfmakeraw(&console.quietKeys);
  console.quietKeys.c_cc[VMIN] = 1;
  console.quietKeys.c_cc[VTIME] = 0;
  console.signalKeys = console.quietKeys;
  console.signalKeys.c_lflag |= ISIG;
  console.signalKeysOn = console.terminalCase == TerminalCase::OutputOnly ? 1 : 0;
  console.singleKeyWanted = 1;
}

std::size_t BytesWaiting(int fd) {
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

}  // namespace

void StartConsole() {
  const bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  console.inputIsTerminal = isatty(STDIN_FILENO) == 1;
  console.terminalCase = DecideCase(outputIsTerminal);
  DecideConventions(outputIsTerminal);
  InstallHandlers();
  if (!outputIsTerminal) return;
  PrepareSingleKeyModes();
  if (console.singleKeyWanted == 0) return;
  SwitchFromProgram();
  if (console.terminalCase == TerminalCase::OneTerminal) {
    console.typedBeforeSwitch = BytesWaiting(STDIN_FILENO);
  }
}

void RestoreTerminal() {
  if (console.modeSwitched == 0) return;
  // Even from the background: the mode on the terminal is this program's.
  sigset_t writeStop;
  sigset_t previous;
  sigemptyset(&writeStop);
  sigaddset(&writeStop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &writeStop, &previous);
  // TCSADRAIN lets the last output reach the screen and keeps unread keys for
  // whatever runs next.
  while (tcsetattr(STDOUT_FILENO, TCSADRAIN, &console.userMode) != 0 && errno == EINTR) {
  }
  console.modeSwitched = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void AllowInterruptKey(bool allowed) {
  if (console.terminalCase != TerminalCase::OneTerminal || console.singleKeyWanted == 0) return;
  console.signalKeysOn = allowed ? 1 : 0;
  SwitchFromProgram();
}

bool OutputIsTerminal() {
  return console.terminalCase == TerminalCase::OneTerminal ||
         console.terminalCase == TerminalCase::OutputOnly;
}
bool ControlSequencesWanted() {
  return console.controlSequences;
}
bool ColourWanted() {
  return console.colour;
}
bool KeysAreTyped() {
  return console.inputIsTerminal;
}
bool EchoTyping() {
  return console.terminalCase == TerminalCase::OneTerminal;
}
bool LineFeedEndsPause() {
  return console.inputIsTerminal &&
         !(console.terminalCase == TerminalCase::OneTerminal && console.singleKeyWanted != 0);
}
bool TypingIsUtf8() {
  return console.utf8;
}
std::size_t BytesTypedBeforeSwitch() {
  return console.typedBeforeSwitch;
}
