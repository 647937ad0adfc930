// The signals of the run: what each does, and the handlers, which only
// restore the terminal and raise the signal again, or note what happened for
// the key wait.
//
// - A stop (TSTP, TTIN, TTOU): the handler reads the answers still due and
//   puts the user's mode back (from the background only over a mode of
//   ours), stops with the default action, and once continued applies
//   single-key mode again if the program is in the foreground. In an
//   orphaned process group the kernel drops the stop, and single-key mode
//   comes back at once. SIGSTOP cannot be caught: its SIGCONT does the same,
//   and tells of the stop when a shell has put its own mode back meanwhile.
// - A continue in the foreground: single-key mode again and `continued`.
//   In the background nothing is applied; the key wait looks at the
//   foreground under the same mask that ppoll opens, and a job in the
//   background reads at once, so the terminal stops it until `fg`.
// - A deadly signal: `ending`, the answers due read, the user's mode back,
//   and death by the same signal, which alone is let through after the
//   restore.
// - A resize: `resized`, for the key wait.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "console/console_state.h"
#include "console/cursor_question.h"

namespace {

// What a signal does to the run. Every signal whose default action ends the
// process restores the terminal first and then dies of that same signal, so
// the parent sees the real cause. SIGKILL and SIGSTOP cannot be caught.
enum class OnSignal : std::uint8_t {
  End,    // left alone when it was ignored at start, as under nohup
  Crash,  // always caught: a fault cannot be ignored anyway
  // Job control: the user's mode while stopped. Left alone when ignored at
  // start too, as a shell without job control leaves them for `kamra &`.
  Stop,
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
// The continue that ended a stop waits to be handled, blocked while this
// handler runs. A stop the kernel dropped has none.
bool ContinuePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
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

}  // namespace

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
