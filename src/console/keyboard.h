// Standard input, read one byte at a time, so that whatever follows the last
// byte the program needs stays for the next reader: the shell on a terminal,
// the next command on a pipe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "console/keys.h"
#include "console/screen_event.h"
#include "console/terminal.h"

// What the key loop gives: the next key, or an event on the screen that came
// while it waited for one.
using Arrival = std::variant<Key, ScreenEvent>;

// The next key, or an event on the screen. Keys typed on a terminal are
// decoded; any other input gives each byte as it is, as a Byte key. Empty
// when input has ended (end of file, or the terminal hung up) and no byte is
// left.
//
// This is the only way to read standard input: every caller takes whole keys,
// so none can take a byte from the middle of a key still being decoded. The
// prompt and the pause read them through ReadLineKey, which owns what ends a
// line and what an event asks of it.
std::optional<Arrival> ReadKey();

enum class ReadResult : std::uint8_t {
  Byte,
  Again,  // nothing after all (interrupted, or taken by another reader): wait again
  Ended,
};

// Where the key loop gets its bytes and its time: standard input and the
// monotonic clock in the program, a script of bytes and a fake clock in tests.
struct KeySource {
  // Waits at most `waitMs` (negative: no limit) for a byte or an event.
  Wake (*wait)(std::int64_t waitMs);
  // Reads the byte that the wait found.
  ReadResult (*read)(std::uint8_t& byte);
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
std::optional<Arrival> NextKey(KeyReader& reader);
