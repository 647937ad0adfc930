// kamra_relay DELAY_MS COMMAND [ARG...]: COMMAND on a pseudo-terminal of its
// own, behind a link that is DELAY_MS long each way, as ssh puts a remote
// program behind a slow network. The screen tests run the program through
// it to see that its screen holds up when the terminal is far away.
//
// As an ssh client does, it gives the command's terminal its own terminal's
// window size and mode at the start, and puts its own terminal in raw mode
// until it ends. Each byte typed reaches the command, and each byte that the
// command writes reaches the terminal, DELAY_MS after it was read, in order;
// a window change goes DELAY_MS later too, in order with the keys, since ssh
// sends both down one channel. Once the command has ended, the relay sends
// what output is still due, gives its terminal back its mode, and exits with
// the command's status, or 128 and the signal that ended it. If its own
// terminal hangs up, it hangs the command's up and reaps it.
//
// Where KAMRA_RELAY_LOG names a file, it appends a line for each window
// change that reaches the command and each piece of output that reaches the
// terminal, after the time on the monotonic clock in milliseconds:
// "MS resize COLUMNSxROWS" and "MS output BYTES".
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace {

// In microseconds: whole milliseconds would let a byte through up to a
// millisecond early.
long long NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// What is on its way, and when it arrives.
struct Due {
  long long atUs;
  std::string bytes;            // typed, or written by the command
  std::optional<winsize> size;  // a window change, on its way to the command
};

struct Relay {
  long long delayUs = 0;
  int master = -1;  // the command's terminal
  pid_t command = -1;
  int signals = -1;  // SIGWINCH, SIGCHLD, SIGHUP and SIGTERM, read rather than handled
  int log = -1;
  bool hungUp = false;            // its own terminal, or a signal, has hung up
  bool commandOutputOpen = true;  // the command's terminal may still give output
  bool commandInputFull = false;  // the command's terminal takes no more keys for now
  std::optional<int> status;      // the command's, once it has ended
  std::deque<Due> toCommand;
  std::deque<Due> toTerminal;
};

void Log(const Relay& relay, const std::string& event) {
  if (relay.log >= 0) dprintf(relay.log, "%lld %s\n", NowUs() / 1000, event.c_str());
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void ReadTyped(Relay& relay) {
  char chunk[4096];
  const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
  if (got > 0) {
    relay.toCommand.push_back(
        {NowUs() + relay.delayUs, {chunk, static_cast<std::size_t>(got)}, {}});
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    relay.hungUp = true;
  }
}

// All the output there is now; EIO once no process holds the command's
// terminal any more.
void ReadOutput(Relay& relay) {
  for (;;) {
    char chunk[4096];
    const ssize_t got = read(relay.master, chunk, sizeof chunk);
    if (got > 0) {
      relay.toTerminal.push_back(
          {NowUs() + relay.delayUs, {chunk, static_cast<std::size_t>(got)}, {}});
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || errno != EAGAIN) relay.commandOutputOpen = false;
    return;
  }
}

void ReapCommand(Relay& relay) {
  int waitStatus = 0;
  if (relay.status || waitpid(relay.command, &waitStatus, WNOHANG) != relay.command) return;
  relay.status = WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
  // What it wrote before it ended is all there already; what a process it
  // left behind writes later is not waited for.
  ReadOutput(relay);
  relay.commandOutputOpen = false;
  relay.toCommand.clear();
}

void ReadSignals(Relay& relay) {
  signalfd_siginfo signal{};
  while (read(relay.signals, &signal, sizeof signal) == sizeof signal) {
    if (signal.ssi_signo == SIGWINCH) {
      winsize size{};
      if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) {
        relay.toCommand.push_back({NowUs() + relay.delayUs, {}, size});
      }
    } else if (signal.ssi_signo == SIGCHLD) {
      ReapCommand(relay);
    } else {
      relay.hungUp = true;
    }
  }
}

// The keys and window changes that are due, as far as the command's
// terminal takes the keys.
void DeliverToCommand(Relay& relay, long long now) {
  while (!relay.toCommand.empty() && relay.toCommand.front().atUs <= now) {
    Due& due = relay.toCommand.front();
    if (due.size) {
      ioctl(relay.master, TIOCSWINSZ, &*due.size);
      Log(relay,
          "resize " + std::to_string(due.size->ws_col) + "x" + std::to_string(due.size->ws_row));
    } else {
      const ssize_t put = write(relay.master, due.bytes.data(), due.bytes.size());
      if (put < 0 && errno != EAGAIN && errno != EINTR) {
        relay.toCommand.clear();
        return;
      }
      if (put > 0) due.bytes.erase(0, static_cast<std::size_t>(put));
      relay.commandInputFull = !due.bytes.empty();
      if (relay.commandInputFull) return;
    }
    relay.toCommand.pop_front();
  }
}

void DeliverToTerminal(Relay& relay, long long now) {
  while (!relay.toTerminal.empty() && relay.toTerminal.front().atUs <= now) {
    const std::string& bytes = relay.toTerminal.front().bytes;
    WriteAll(STDOUT_FILENO, bytes);
    Log(relay, "output " + std::to_string(bytes.size()));
    relay.toTerminal.pop_front();
  }
}

// The milliseconds until the next delivery that only time holds back,
// rounded up, or -1 for none.
int PollTimeout(const Relay& relay, long long now) {
  std::optional<long long> next;
  if (!relay.toTerminal.empty()) next = relay.toTerminal.front().atUs;
  if (!relay.toCommand.empty() && !relay.commandInputFull) {
    const long long atUs = relay.toCommand.front().atUs;
    next = next ? std::min(*next, atUs) : atUs;
  }
  if (!next) return -1;
  return *next <= now ? 0 : static_cast<int>((*next - now + 999) / 1000);
}

// Waits for what there is to read or write, or for the next delivery.
void Wait(Relay& relay) {
  pollfd ready[3] = {{relay.signals, POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}};
  if (!relay.status) ready[1].fd = STDIN_FILENO;
  ready[2].events = static_cast<short>((relay.commandOutputOpen ? POLLIN : 0) |
                                       (relay.commandInputFull ? POLLOUT : 0));
  if (ready[2].events != 0) ready[2].fd = relay.master;
  if (poll(ready, 3, PollTimeout(relay, NowUs())) <= 0) return;
  if (ready[0].revents != 0) ReadSignals(relay);
  if (ready[1].revents != 0) ReadTyped(relay);
  if ((ready[2].revents & POLLOUT) != 0) relay.commandInputFull = false;
  if ((ready[2].revents & ~POLLOUT) != 0) ReadOutput(relay);
}

// The terminal has hung up: so does the command's, and the command, which
// gets SIGHUP, is reaped; one that outlives it for long is killed.
void HangUp(Relay& relay) {
  close(relay.master);
  relay.master = -1;
  for (int tries = 0; tries < 200 && !relay.status; ++tries) {
    ReapCommand(relay);
    if (!relay.status) usleep(10000);
  }
  if (!relay.status) {
    kill(-relay.command, SIGKILL);
    int waitStatus = 0;
    waitpid(relay.command, &waitStatus, 0);
    relay.status = 128 + SIGKILL;
  }
}

int Usage() {
  std::fputs("usage: kamra_relay DELAY_MS COMMAND [ARG...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  char* end = nullptr;
  Relay relay;
  const long long delayMs = std::strtoll(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || delayMs < 0) return Usage();
  relay.delayUs = delayMs * 1000;

  struct termios mode {};
  const bool onTerminal = tcgetattr(STDIN_FILENO, &mode) == 0;
  winsize size{};
  const bool sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0;

  sigset_t relayed;
  sigset_t before;
  sigemptyset(&relayed);
  for (const int signalNumber : {SIGWINCH, SIGCHLD, SIGHUP, SIGTERM}) {
    sigaddset(&relayed, signalNumber);
  }
  sigprocmask(SIG_BLOCK, &relayed, &before);
  relay.signals = signalfd(-1, &relayed, SFD_NONBLOCK | SFD_CLOEXEC);
  if (const char* log = std::getenv("KAMRA_RELAY_LOG")) {
    relay.log = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  }

  relay.command =
      forkpty(&relay.master, nullptr, onTerminal ? &mode : nullptr, sized ? &size : nullptr);
  if (relay.command < 0) {
    std::perror("kamra_relay: forkpty");
    return 125;
  }
  if (relay.command == 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    unsetenv("KAMRA_RELAY_LOG");
    execvp(argv[2], argv + 2);
    std::perror("kamra_relay: exec");
    _exit(127);
  }
  fcntl(relay.master, F_SETFL, fcntl(relay.master, F_GETFL) | O_NONBLOCK);
  if (onTerminal) {
    struct termios raw = mode;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }

  while (!relay.hungUp) {
    const long long now = NowUs();
    DeliverToCommand(relay, now);
    DeliverToTerminal(relay, now);
    if (relay.status && relay.toTerminal.empty()) break;
    Wait(relay);
  }
  if (relay.hungUp) HangUp(relay);
  if (onTerminal) tcsetattr(STDIN_FILENO, TCSADRAIN, &mode);
  return *relay.status;
}
