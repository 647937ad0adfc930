#include "console/terminal.h"

#include <csignal>
#include <cstdlib>
#include <exception>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "console/output.h"

namespace {

bool outputIsTerminal = false;
bool inputIsTerminal = false;
bool sameTerminal = false;

// Complete before modeSwitched is set, so a handler that runs in between
// never restores a half-written mode.
struct termios savedMode {};
volatile std::sig_atomic_t modeSwitched = 0;

// Signals that end the process: the user's mode goes back, then the signal is
// raised again with its default action so the parent sees the real cause.
constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A crash from a stack overflow needs a stack of its own for the handler.
alignas(16) char handlerStack[64 * 1024];

bool SameDevice(int first, int second) {
  struct stat a {};
  struct stat b {};
  return fstat(first, &a) == 0 && fstat(second, &b) == 0 && a.st_rdev == b.st_rdev &&
         S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode);
}

void RestoreAndReraise(int signalNumber) {
  const int savedErrno = errno;
  RestoreTerminal();
  // SA_RESETHAND has already put back the default action; the signal stays
  // blocked until the handler returns and then ends the process.
  raise(signalNumber);
  errno = savedErrno;
}

void Install(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = RestoreAndReraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigaction(signalNumber, &action, nullptr);
}

bool IgnoredAtStart(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void InstallHandlers() {
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  sigaltstack(&stack, nullptr);
  for (const int signalNumber : EndingSignals) {
    if (!IgnoredAtStart(signalNumber)) Install(signalNumber);
  }
  for (const int signalNumber : CrashSignals) Install(signalNumber);
  std::set_terminate([] {
    RestoreTerminal();
    std::abort();
  });
}

void SwitchToSingleKeyMode() {
  if (tcgetattr(STDOUT_FILENO, &savedMode) != 0) return;
  struct termios singleKey = savedMode;
  cfmakeraw(&singleKey);
  singleKey.c_cc[VMIN] = 1;
  singleKey.c_cc[VTIME] = 0;
  // TCSANOW keeps the keys typed ahead; they are read like keys typed later.
  modeSwitched = 1;
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &singleKey) != 0) modeSwitched = 0;
}

}  // namespace

void StartConsole() {
  outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  inputIsTerminal = isatty(STDIN_FILENO) == 1;
  sameTerminal = outputIsTerminal && inputIsTerminal && SameDevice(STDIN_FILENO, STDOUT_FILENO);
  InstallHandlers();
  if (outputIsTerminal) {
    SwitchToSingleKeyMode();
    ResetRendition();
  }
}

void RestoreTerminal() {
  if (modeSwitched == 0) return;
  modeSwitched = 0;
  // TCSADRAIN lets the last output reach the screen and keeps unread keys for
  // whatever runs next.
  while (tcsetattr(STDOUT_FILENO, TCSADRAIN, &savedMode) != 0 && errno == EINTR) {
  }
}

void EndProgram() {
  FlushOutput();
  RestoreTerminal();
  std::exit(0);
}

bool OutputIsTerminal() {
  return outputIsTerminal;
}
bool InputIsTerminal() {
  return inputIsTerminal;
}
bool EchoTyping() {
  return sameTerminal;
}
bool InputIsCookedTerminal() {
  return inputIsTerminal && !(sameTerminal && modeSwitched != 0);
}
