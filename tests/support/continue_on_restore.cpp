// Loaded into the program with LD_PRELOAD: a SIGCONT arrives the moment the
// terminal's line mode is put back, which is when a continue is most
// dangerous, so the tests need no luck to hit that moment. It is sent to the
// thread, as tgkill can: a pending signal of the thread's own is delivered by
// number, so this SIGCONT would come before a deadly signal above it that the
// handler raised. HoldAfterRestore can hold the program there too.
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "hold_after_restore.h"

namespace {

// The first time only, and only where the test named a descriptor: waits
// until a byte can be read from it.
void HoldIfAsked() {
  static bool held = false;
  const char* descriptor = std::getenv(HoldAfterRestore);
  if (held || descriptor == nullptr) return;
  held = true;
  char byte = 0;
  while (read(std::atoi(descriptor), &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

// Named apart from the C library's declaration, whose parameter names are
// reserved, and given the C library's symbol, so that it comes first.
extern "C" int SetAttributesThenContinue(int fd, int when,
                                         const struct termios* mode) __asm__("tcsetattr");

extern "C" int SetAttributesThenContinue(int fd, int when, const struct termios* mode) {
  using SetAttributes = int (*)(int, int, const struct termios*);
  static const auto real = reinterpret_cast<SetAttributes>(dlsym(RTLD_NEXT, "tcsetattr"));
  const int result = real(fd, when, mode);
  if ((mode->c_lflag & ICANON) != 0) {
    tgkill(getpid(), gettid(), SIGCONT);
    HoldIfAsked();
  }
  return result;
}
