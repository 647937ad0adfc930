/*
 * Compares two terminal modes field by field and gathers every difference into one message. ModeIs
 * checks the four flag fields through AddDifference and each control character directly, adding
 * each difference through Add. SameMode reduces that result to a plain bool.
 */
#include "terminal_mode.h"

#include <cstddef>
#include <sstream>
#include <string>

namespace {

// Writes a leading '0' before the octal digits, as the headers write flags: a flag of 64 shows as
// "0100", and zero shows as "00".
std::string Octal(tcflag_t flags) {
  std::ostringstream out;
  out << '0' << std::oct << flags;
  return out.str();
}

// Appends `difference` to the list in `wrong`.
void Add(std::string& wrong, const std::string& difference) {
  if (!wrong.empty()) wrong += "; ";
  wrong += difference;
}

// Appends to `wrong` how the flag field `name` differs, if it does.
void AddDifference(std::string& wrong, const char* name, tcflag_t field, tcflag_t expected) {
  if (field == expected) return;
  // For example, field 5 against expected 3 gives "set but not expected 04, expected but clear
  // 02".
  Add(wrong, std::string(name) + ": set but not expected " + Octal(field & ~expected) +
                 ", expected but clear " + Octal(expected & ~field));
}

}  // namespace

testing::AssertionResult ModeIs(const struct termios& mode, const struct termios& expected) {
  std::string wrong;
  AddDifference(wrong, "input flags", mode.c_iflag, expected.c_iflag);
  AddDifference(wrong, "output flags", mode.c_oflag, expected.c_oflag);
  AddDifference(wrong, "control flags", mode.c_cflag, expected.c_cflag);
  AddDifference(wrong, "local flags", mode.c_lflag, expected.c_lflag);
  // Every one of the NCCS slots is compared, including ones the terminal may leave unused.
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (mode.c_cc[i] == expected.c_cc[i]) continue;
    Add(wrong, "control character " + std::to_string(i) + ": " + std::to_string(mode.c_cc[i]) +
                   ", expected " + std::to_string(expected.c_cc[i]));
  }
  if (wrong.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the modes differ in " << wrong;
}

bool SameMode(const struct termios& a, const struct termios& b) {
  return static_cast<bool>(ModeIs(a, b));
}
