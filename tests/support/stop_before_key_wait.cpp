// Loaded into the program with LD_PRELOAD: the program stops itself with
// SIGSTOP the first time it holds the job-control signals back for a key
// wait, so that a `bg` lands right before the wait looks at the foreground,
// every time rather than by luck.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>

// Named apart from the C library's declaration, whose parameter names are
// reserved, and given the C library's symbol, so that it comes first.
extern "C" int HoldSignalsAfterAStop(int how, const sigset_t* set,
                                     sigset_t* previous) __asm__("sigprocmask");

extern "C" int HoldSignalsAfterAStop(int how, const sigset_t* set, sigset_t* previous) {
  using HoldSignals = int (*)(int, const sigset_t*, sigset_t*);
  static const auto real = reinterpret_cast<HoldSignals>(dlsym(RTLD_NEXT, "sigprocmask"));
  static bool stopped = false;
  // The key wait holds back the job-control signals alone; the program's
  // other masks hold back every signal, SIGTERM among them.
  const bool keyWait = how == SIG_BLOCK && set != nullptr && sigismember(set, SIGCONT) == 1 &&
                       sigismember(set, SIGTERM) == 0;
  if (keyWait && !stopped) {
    stopped = true;
    kill(getpid(), SIGSTOP);
  }
  return real(how, set, previous);
}
