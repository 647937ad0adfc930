/*
 * Turns what a run left behind into text that a failure message can show, and builds the two
 * GoogleTest checks on how a process ended. Visible escapes the output byte by byte.
 * DescribeStatus decodes a wait status with the POSIX macros, and ExitedWith and KilledBy use it
 * for their failure text, saying "not ended" when no status is held.
 */
#include "run_outcome.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>

std::string Visible(std::string_view bytes) {
  std::string shown = "\"";
  for (const char byte : bytes) {
    // The byte taken as unsigned, so that bytes of 0x80 and above compare as large values and not
    // as negative ones.
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '\n') {
      shown += "\\n\n";  // a line end also breaks the line shown, for the eye
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\\' || byte == '"') {
      shown += std::string("\\") + byte;
    } else if (code < 0x20 || code >= 0x7F) {
      // Room for the backslash, the x, two hex digits and the terminator that snprintf writes.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    } else {
      shown += byte;
    }
  }
  return shown + "\"";
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    // sigabbrev_np gives the name without its SIG prefix, "HUP" for signal 1, and null for a
    // number it does not know; the bare number is shown then.
    const char* name = sigabbrev_np(WTERMSIG(status));
    return std::string("signal SIG") + (name == nullptr ? std::to_string(WTERMSIG(status)) : name);
  }
  // A status that is neither an exit nor a death by signal, such as a stop, shows its raw number.
  return "wait status " + std::to_string(status);
}

testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == code) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended with exit status " << code << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}

testing::AssertionResult KilledBy(const std::optional<int>& status, int signalNumber) {
  if (status && WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "not ended by signal " << signalNumber << " but "
                                     << (status ? DescribeStatus(*status) : "not ended");
}
