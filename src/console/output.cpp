#include "console/output.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal.h"

namespace {

constexpr std::string_view SelectRed = "\x1b[31m";
constexpr std::string_view SelectDefault = "\x1b[m";
constexpr std::string_view CursorHome = "\x1b[H";
constexpr std::string_view EraseDisplay = "\x1b[2J";

std::string pending;
Colour currentColour = Colour::LightGray;

// Waits until a non-blocking standard output can take more bytes.
bool WaitUntilWritable() {
  pollfd ready{STDOUT_FILENO, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (ready.revents & POLLOUT) != 0;
}

// A file, device or pipe that refuses the output (a full disk, a closed
// descriptor, an I/O error, a pipe whose reader has gone) must not end in a
// status that says all went well: the verdict never reached anyone. A pipe
// gets here only where SIGPIPE is ignored (`trap '' PIPE`, a service
// manager) or blocked; otherwise that signal ends the program first, as it
// ends every pipeline's writer whose reader stopped. A terminal that hung up
// has no one left to tell, so it stays quiet.
void FailOnRefusedOutput(int error) {
  if (Console.outputIsTerminal) return;
  RestoreTerminal();
  std::string cause = std::strerror(error);
  cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  const std::string line = "hiba : write error. " + cause + ".\n";
  // Nothing is left to do when standard error fails as well.
  [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, line.data(), line.size());
  std::exit(1);
}

}  // namespace

void WriteText(std::string_view text) {
  pending.append(text);
}

void LineBreak() {
  pending.append(Console.outputIsTerminal ? "\r\n" : "\n");
}

void SetColour(Colour colour) {
  if (colour == currentColour) return;
  currentColour = colour;
  if (Console.colour) pending.append(colour == Colour::Red ? SelectRed : SelectDefault);
}

void ClearScreen() {
  if (!Console.controlSequences) return;
  pending.append(CursorHome);
  pending.append(EraseDisplay);
}

void ResetRendition() {
  currentColour = Colour::LightGray;
  if (Console.colour) pending.append(SelectDefault);
}

void FlushOutput() {
  std::string_view rest = pending;
  while (!rest.empty()) {
    const ssize_t written = write(STDOUT_FILENO, rest.data(), rest.size());
    if (written > 0) {
      rest.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EINTR || (errno == EAGAIN && WaitUntilWritable()))) {
      continue;
    } else {
      FailOnRefusedOutput(written < 0 ? errno : EIO);
      break;  // a hung-up terminal: the rest is dropped
    }
  }
  pending.clear();
}
