// Standard input, through one buffer that the key reading and the line input
// share, so that no key typed ahead is lost between them.
#pragma once

#include <cstdint>
#include <optional>

#include "console/keys.h"

// Waits for the next key. Empty when input has ended (end of file, or the
// terminal hung up) and no byte is left.
std::optional<Key> ReadKey();

// The next input byte as it is, without key decoding. Reads no further ahead
// than that byte, so a pipe keeps whatever follows for the next reader.
std::optional<std::uint8_t> ReadInputByte();
