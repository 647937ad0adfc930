#include "input/description_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <memory>

#include "console/line_input.h"
#include "console/messages.h"
#include "console/output.h"
#include "input/description_text.h"

std::string DescriptionFileName;
std::string_view DescriptionText;

namespace {

constexpr std::string_view FileNamePrompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
constexpr std::size_t FileNameLimit = 255;
constexpr char EndOfFileMark = 26;
constexpr std::size_t PipeChunk = 64 * 1024;
// Larger reads gain nothing and some systems refuse them.
constexpr std::size_t LargestRead = std::size_t{1} << 30;

struct FreeBytes {
  void operator()(char* bytes) const { std::free(bytes); }
};

// The one copy of the description: the file's bytes behind one leading byte
// that becomes the SP before the first line.
std::unique_ptr<char, FreeBytes> storage;
std::size_t storageCapacity = 0;

[[noreturn]] void HaltOnFileError() {
  HaltAfterPause("i/o error. halt.");
}

bool Reserve(std::size_t capacity) {
  // realloc moves large blocks by remapping pages, so growing never holds two copies.
  void* grown = std::realloc(storage.get(), capacity);
  if (grown == nullptr) return false;
  static_cast<void>(storage.release());
  storage.reset(static_cast<char*>(grown));
  storageCapacity = capacity;
  return true;
}

std::size_t InitialCapacity(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // One spare byte so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(info.st_size) + 2;
  }
  return PipeChunk;
}

// Reads the whole file behind the leading byte. The first byte is checked as
// soon as it arrives, so a refused file is not read to its end. Returns the
// number of bytes held, leading byte included, or 0 on any failure.
std::size_t ReadWholeFile(int fd) {
  if (!Reserve(InitialCapacity(fd))) return 0;
  std::size_t held = 1;
  for (;;) {
    if (held == storageCapacity && !Reserve(storageCapacity + storageCapacity / 2)) return 0;
    const std::size_t room = std::min(storageCapacity - held, LargestRead);
    const ssize_t got = read(fd, storage.get() + held, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return 0;
    if (got == 0) return held;
    if (held == 1 && storage.get()[1] == EndOfFileMark) return 0;
    held += static_cast<std::size_t>(got);
  }
}

}  // namespace

void AskFileName() {
  for (;;) {
    WriteText(FileNamePrompt);
    FlushOutput();
    ConsoleLine line = ReadConsoleLine(FileNameLimit);
    if (line.inputEnded) HaltOnFileError();
    DescriptionFileName = std::move(line.text);
    if (!DescriptionFileName.empty()) return;
    ShowError("nulla hosszusagu string.");
  }
}

void ReadDescription() {
  // The file system cannot be given a name with a NUL byte faithfully.
  if (DescriptionFileName.find('\0') != std::string::npos) HaltOnFileError();
  const int fd = open(DescriptionFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) HaltOnFileError();
  const std::size_t held = ReadWholeFile(fd);
  close(fd);
  if (held <= 1) HaltOnFileError();
  char* text = storage.get();
  text[0] = ' ';
  DescriptionText = std::string_view(text, JoinLines(text, held));
}

void NormaliseSpaces() {
  char* text = storage.get();
  DescriptionText = std::string_view(text, CollapseSpaces(text, DescriptionText.size()));
}
