#include "input/description_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "console/line_input.h"
#include "console/messages.h"
#include "console/output.h"
#include "console/terminal.h"
#include "input/description_text.h"

std::string DescriptionFileName;
std::string_view DescriptionText;

namespace {

constexpr std::string_view FileNamePrompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
constexpr std::size_t FileNameLimit = 255;
constexpr char EndOfFileMark = 26;
constexpr std::size_t PipeChunk = std::size_t{64} * 1024;
// Each piece is joined right after it is read, while it is still in the cache.
constexpr std::size_t ReadPiece = std::size_t{256} * 1024;
// From this size on the buffer asks for huge pages, which cuts the cost of
// faulting in a large file's worth of memory.
constexpr std::size_t HugePageThreshold = std::size_t{4} * 1024 * 1024;

struct FreeBytes {
  void operator()(char* bytes) const { std::free(bytes); }
};

// The one copy of the description: a leading SP, then the file's bytes, joined
// in place as they arrive.
std::unique_ptr<char, FreeBytes> storage;
std::size_t storageCapacity = 0;

[[noreturn]] void HaltOnFileError() {
  HaltAfterPause("i/o error. halt.");
}

void AskForHugePages(char* bytes, std::size_t capacity) {
  if (capacity < HugePageThreshold) return;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // madvise wants whole pages: from the first page boundary inside the buffer.
  const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(bytes) % page) % page;
  if (capacity <= skip + page) return;
  // Only advice: without huge pages the buffer works the same.
  madvise(bytes + skip, (capacity - skip) / page * page, MADV_HUGEPAGE);
}

bool Reserve(std::size_t capacity) {
  // realloc moves large blocks by remapping pages, so growing never holds two copies.
  void* grown = std::realloc(storage.get(), capacity);
  if (grown == nullptr) return false;
  static_cast<void>(storage.release());
  storage.reset(static_cast<char*>(grown));
  storageCapacity = capacity;
  AskForHugePages(storage.get(), capacity);
  return true;
}

std::size_t InitialCapacity(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // The leading SP, the file, one byte for the SP that normalising adds,
    // and one so that the read that finds the end needs no growth.
    return static_cast<std::size_t>(info.st_size) + 3;
  }
  return PipeChunk;
}

// Reads the whole file and joins its lines behind the leading SP. The first
// byte is checked as soon as it arrives, so a refused file is not read to its
// end. Returns the joined length, or 0 on any failure.
std::size_t ReadAndJoin(int fd) {
  if (!Reserve(InitialCapacity(fd))) return 0;
  storage.get()[0] = ' ';
  std::size_t joined = 1;
  JoinState state;
  for (bool first = true;; first = false) {
    // One byte always stays free for the SP that normalising adds.
    if (joined + 1 >= storageCapacity && !Reserve(storageCapacity + storageCapacity / 2)) return 0;
    const std::size_t room = std::min(storageCapacity - joined - 1, ReadPiece);
    ssize_t got = 0;
    while ((got = read(fd, storage.get() + joined, room)) < 0 && errno == EINTR) {
    }
    if (got < 0 || (got == 0 && first)) return 0;
    if (got == 0) return FinishJoin(joined, state);
    if (first && storage.get()[1] == EndOfFileMark) return 0;
    joined = JoinPiece(storage.get(), joined, static_cast<std::size_t>(got), state);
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
  // The name's line break is on the screen before an open that may block, and
  // the interrupt key works while no key is read.
  FlushOutput();
  AllowInterruptKey(true);
  const int fd = open(DescriptionFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  const std::size_t joined = fd < 0 ? 0 : ReadAndJoin(fd);
  if (fd >= 0) close(fd);
  AllowInterruptKey(false);
  if (joined == 0) HaltOnFileError();
  DescriptionText = std::string_view(storage.get(), joined);
}

void NormaliseSpaces() {
  DescriptionText = CollapseSpaces(storage.get(), DescriptionText.size());
}
