#include "input/description_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "console/line_input.h"
#include "console/messages.h"
#include "input/description_text.h"

std::string DescriptionFileName;

namespace {

constexpr std::string_view FileNamePrompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
constexpr std::size_t FileNameLimit = 255;
constexpr char EndOfFileMark = 26;

// One piece of the file, behind the line end held from the last one.
constexpr std::size_t MostHeld = 2;
std::array<char, MostHeld + DescriptionPieceSize> buffer{};

// The number of bytes read, 0 at the end, -1 on an error.
std::ptrdiff_t ReadPiece(int fd, std::span<char> room) {
  ssize_t got = 0;
  while ((got = read(fd, room.data(), room.size())) < 0 && errno == EINTR) {
  }
  return got;
}

}  // namespace

NameOutcome AskFileName() {
  for (;;) {
    ConsoleLine line = ReadConsoleLine(FileNamePrompt, FileNameLimit);
    if (line.inputEnded) return NameOutcome::InputEnded;
    DescriptionFileName = std::move(line.text);
    if (!DescriptionFileName.empty()) return NameOutcome::Named;
    ShowError("nulla hosszusagu string.");
  }
}

// The first byte is checked as soon as it arrives, so a refused file is not
// read any further.
ReadOutcome ReadWords(const DescriptionSource& source) {
  DescriptionPass pass;
  StartPass(pass);
  for (bool first = true;; first = false) {
    const std::ptrdiff_t got = source(std::span(buffer).subspan(pass.heldBytes));
    if (got < 0 || (got == 0 && first)) return ReadOutcome::Unusable;
    if (got == 0) break;
    if (first && buffer[0] == EndOfFileMark) return ReadOutcome::Unusable;
    PassPiece(buffer.data(), pass.heldBytes + static_cast<std::size_t>(got), pass);
    if (pass.tooManyWords) return ReadOutcome::TooManyWords;
  }
  FinishPass(pass);
  return ReadOutcome::Read;
}

// Opened once, so a FIFO or a device gives its bytes to this read alone.
ReadOutcome ReadDescription() {
  // The file system cannot be given a name with a NUL byte faithfully.
  if (DescriptionFileName.find('\0') != std::string::npos) return ReadOutcome::Unusable;
  int fd = -1;
  // A FIFO's open waits for a writer; a stop and a continue interrupt it.
  while ((fd = open(DescriptionFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 &&
         errno == EINTR) {
  }
  if (fd < 0) return ReadOutcome::Unusable;
  const ReadOutcome outcome = ReadWords([fd](std::span<char> room) { return ReadPiece(fd, room); });
  close(fd);
  return outcome;
}
