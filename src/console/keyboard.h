// Standard input, read one byte at a time, so that whatever follows the last
// byte the program needs stays for the next reader: the shell on a terminal,
// the next command on a pipe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/keys.h"

// The next key. Keys typed on a terminal are decoded; any other input gives
// each byte as it is, as a Byte key. Continued when the program was continued
// in the foreground, Resized when the window's width changed, so the caller
// can draw its line again. Empty when input has ended (end of file, or the
// terminal hung up) and no byte is left.
//
// This is the only way to read standard input: every caller takes whole keys,
// so none can take a byte from the middle of a key still being decoded. The
// prompt and the pause read them through ReadLineKey, which owns what ends a
// line and when it is drawn again.
std::optional<Key> ReadKey();

// What a byte source gives when asked for the next byte.
enum class SourceEvent : std::uint8_t { Byte, Timeout, Continued, Resized, Ended };

// Where the key loop gets its bytes and its time: standard input and the
// monotonic clock in the program, a script of bytes and a fake clock in tests.
struct KeySource {
  // Waits at most `waitMs` (negative: no limit) for a byte and reads it.
  SourceEvent (*next)(std::int64_t waitMs, std::uint8_t& byte);
  std::int64_t (*nowMs)();
};

// The key loop's state: the bytes of a key whose sequence is still arriving.
struct KeyReader {
  KeySource source;
  bool decode;                    // keys typed on a terminal: decode sequences
  std::size_t typedBeforeSwitch;  // bytes typed under the terminal's previous mode
  std::array<std::uint8_t, 256> pending{};
  std::size_t pendingLength = 0;
  std::size_t bytesTaken = 0;
  bool inputEnded = false;
  std::int64_t lastArrivalMs = 0;
};

// The key loop that ReadKey runs on standard input, on any source.
std::optional<Key> NextKey(KeyReader& reader);
