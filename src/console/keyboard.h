// Standard input, read one byte at a time, so that whatever follows the last
// byte the program needs stays for the next reader: the shell on a terminal,
// the next command on a pipe.
#pragma once

#include <cstdint>
#include <optional>

#include "console/keys.h"

// Waits for the next key typed on a terminal. Empty when input has ended (end
// of file, or the terminal hung up) and no byte is left. An LF that was typed
// before the mode switched is the Enter key, since the terminal's previous
// mode had turned Enter into LF.
std::optional<Key> ReadKey();

// The next input byte as it is, without key decoding. Empty when input has
// ended.
std::optional<std::uint8_t> ReadInputByte();
