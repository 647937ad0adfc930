/*
 * Reads and writes a program's descriptors without waiting past a limit: MsLeft turns a deadline
 * into a poll timeout, ReadSome polls once and reads at most one chunk, and WriteAll keeps writing
 * until every byte is taken.
 */
#include "patient_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

int MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool ReadSome(int fd, std::string& out, int ms) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, ms) <= 0) return true;
  char chunk[4096];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got > 0) out.append(chunk, static_cast<std::size_t>(got));
  // A timeout, EINTR or EAGAIN counts as still open, so only end of file or another error gives
  // false.
  return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EAGAIN) {
      pollfd room{fd, POLLOUT, 0};
      poll(&room, 1, -1);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}
