// How typed bytes become characters of the name: by the character set of the
// locale the environment names for LC_CTYPE, which the rest of the program
// never uses (it stays in "C"). The C and POSIX locales, and a locale that
// cannot be loaded, are taken as UTF-8: that is what they mean in practice
// ("no locale was set"), and what today's terminals send, even on a machine
// that has no C.UTF-8.
#pragma once

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>

#include "console/line_layout.h"

// A character typed whole: its bytes and how the screen shows it.
struct TypedCharacter {
  std::string bytes;
  Glyph glyph;
};

// The bytes of a character still arriving.
struct PartialCharacter {
  std::string bytes;
  std::mbstate_t state{};
};

// Adds one typed byte. Gives a character once its last byte is in; nothing
// while more are due, for bytes that form no character in the typing locale,
// and for control characters (C0, C1, the line and paragraph separators, and
// a code page's own), which the terminal could act on. A byte that cannot
// continue the character before it drops that character and is taken as the
// start of a new one. In a UTF-8 locale the program's own rules of UTF-8 say
// what is a character, the C library only how wide it is; a nonspacing or
// enclosing mark takes no column in any locale.
std::optional<TypedCharacter> AddTypedByte(PartialCharacter& partial, std::uint8_t byte);

// The same in the character set of `typing` rather than the environment's;
// with none, as where not even C.UTF-8 can be loaded, UTF-8 with the widths
// of the program's own table of Unicode's data.
std::optional<TypedCharacter> AddTypedByte(PartialCharacter& partial, std::uint8_t byte,
                                           locale_t typing);

// A byte that is a control character by itself, which no name keeps: C0 and
// DEL, in every locale the program decodes.
bool IsControlByte(std::uint8_t byte);

// Forgets a character cut short by some other key.
void ForgetPartial(PartialCharacter& partial);
