#include "input/description_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/line_input.h"
#include "console/messages.h"
#include "console/output.h"
#include "console/terminal.h"
#include "input/description_text.h"
#include "input/word_table.h"

std::string DescriptionFileName;

namespace {

constexpr std::string_view FileNamePrompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
constexpr std::size_t FileNameLimit = 255;
constexpr char EndOfFileMark = 26;

// One piece of the file, behind the line end held from the last one.
constexpr std::size_t PieceSize = std::size_t{128} * 1024;
constexpr std::size_t MostHeld = 2;
std::array<char, MostHeld + PieceSize> buffer{};

enum class ReadOutcome { Read, Unusable, TooManyWords };

// Reads after the held bytes; the number read, 0 at the end, -1 on an error.
ssize_t ReadPiece(int fd, std::size_t held) {
  ssize_t got = 0;
  while ((got = read(fd, buffer.data() + held, buffer.size() - held)) < 0 && errno == EINTR) {
  }
  return got;
}

// The first byte is checked as soon as it arrives, so a refused file is not
// read any further, and reading stops as soon as the answer is settled.
ReadOutcome ReadWords(int fd) {
  DescriptionPass pass;
  StartPass(pass);
  for (bool first = true;; first = false) {
    const ssize_t got = ReadPiece(fd, pass.heldBytes);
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
ReadOutcome OpenAndRead() {
  // The file system cannot be given a name with a NUL byte faithfully.
  if (DescriptionFileName.find('\0') != std::string::npos) return ReadOutcome::Unusable;
  int fd = -1;
  // A FIFO's open waits for a writer; a stop and a continue interrupt it.
  while ((fd = open(DescriptionFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 &&
         errno == EINTR) {
  }
  if (fd < 0) return ReadOutcome::Unusable;
  const ReadOutcome outcome = ReadWords(fd);
  close(fd);
  return outcome;
}

}  // namespace

void AskFileName() {
  for (;;) {
    ConsoleLine line = ReadConsoleLine(FileNamePrompt, FileNameLimit);
    if (line.inputEnded) HaltAfterPause("i/o error. halt.");
    DescriptionFileName = std::move(line.text);
    if (!DescriptionFileName.empty()) return;
    ShowError("nulla hosszusagu string.");
  }
}

void ReadDescription() {
  // The name's line break is on the screen before an open that may block, and
  // the interrupt key works while no key is read.
  FlushOutput();
  AllowInterruptKey(true);
  const ReadOutcome outcome = OpenAndRead();
  AllowInterruptKey(false);
  if (outcome == ReadOutcome::Unusable) HaltAfterPause("i/o error. halt.");
  if (outcome == ReadOutcome::TooManyWords) RefuseTooManyWords();
}
