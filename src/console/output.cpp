#include "console/output.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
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

}  // namespace

void WriteText(std::string_view text) {
  pending.append(text);
}

void LineBreak() {
  pending.append(OutputIsTerminal() ? "\r\n" : "\n");
}

void SetColour(Colour colour) {
  if (colour == currentColour) return;
  currentColour = colour;
  if (ColourWanted()) pending.append(colour == Colour::Red ? SelectRed : SelectDefault);
}

void ClearScreen() {
  if (!ControlSequencesWanted()) return;
  pending.append(CursorHome);
  pending.append(EraseDisplay);
}

void ResetRendition() {
  currentColour = Colour::LightGray;
  if (ColourWanted()) pending.append(SelectDefault);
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
      break;  // nowhere left to write: a closed or failed output is dropped
    }
  }
  pending.clear();
}
