// Standard input, read one byte at a time, so that whatever follows the last
// byte the program needs stays for the next reader: the shell on a terminal,
// the next command on a pipe.
#pragma once

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "console/cursor_question.h"
#include "console/key_wait.h"
#include "console/keys.h"
#include "console/screen_event.h"

// A key as it reached the program, and whether its bytes were typed before
// single-key mode began, under the terminal's own line mode, which turned
// Enter into LF.
struct Keystroke {
  Key key;
  bool typedBeforeSwitch = false;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// What the key loop gives: the next key, or an event on the screen that came
// while it waited for one.
using Arrival = std::variant<Keystroke, ScreenEvent>;

// The next key, or an event on the screen. Keys typed on a terminal are
// decoded; any other input gives each byte as it is, as a Byte key. Empty
// when input has ended (end of file, or the terminal hung up) and no byte is
// left.
//
// This is the only way to read standard input: every caller takes whole keys,
// so none can take a byte from the middle of a key still being decoded. The
// prompt and the pause read them through ReadLineKey, which owns what ends a
// line and what an event asks of it. The terminal's answers to where its
// cursor is never come out of it (cursor_question.h).
std::optional<Arrival> ReadKey();

// The bytes read and not yet taken as keys. The handler of a stop appends to
// standard input's what it reads while it waits for the terminal's answers,
// so the key loop changes them only with every signal held.
struct KeyBytes {
  std::array<std::uint8_t, 256> bytes{};
  volatile std::sig_atomic_t length = 0;
};

// Puts `byte` after the others, where there is room for it: the byte is in
// place before the length that a handler reads tells of it.
inline void Append(KeyBytes& pending, std::uint8_t byte) {
  pending.bytes[static_cast<std::size_t>(pending.length)] = byte;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending.length = pending.length + 1;
}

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
  // Reads the byte that the wait found onto the end of `pending`, which has
  // room for it.
  ReadResult (*read)(KeyBytes& pending);
  std::int64_t (*nowMs)();
};

// The key loop's state: the bytes of a key whose sequence is still arriving,
// and what was read for the line while something else was awaited.
struct KeyReader {
  KeySource source;
  bool decode;                         // keys typed on a terminal: decode sequences
  std::size_t bytesTypedBeforeSwitch;  // as Console has it
  KeyBytes* pending;
  std::size_t bytesTaken = 0;  // taken as keys, so far
  std::size_t lengthSeen = 0;  // of `pending`, when the key loop last looked
  bool inputEnded = false;
  std::int64_t lastArrivalMs = 0;
  // What came while something else was awaited, handed out first, in order.
  std::deque<Arrival> held{};
};

// Standard input's key loop, and its bytes, which the handlers of stops and
// deadly signals read too.
KeyReader& StandardInput();
extern KeyBytes StandardInputBytes;

inline constexpr std::int64_t NoDeadline = -1;

// The key loop on any source: the next key, the terminal's answers included,
// or event. Empty when input has ended, or, with a deadline on the source's
// clock, when that has passed first; `inputEnded` tells which.
std::optional<Arrival> NextKey(KeyReader& reader, std::int64_t deadlineMs = NoDeadline);

// What one more arrival from the key loop came to, once the terminal's
// answers were taken out of it.
struct Pumped {
  bool ended = false;    // nothing came by the deadline, or the input ended
  bool resized = false;  // a resize came, which is the last of `held` now
  // The answer to the newest question, where that is what came.
  std::optional<CursorAnswer> answer{};
};

// Reads the next arrival by `deadlineMs` for the line, onto the end of
// `held`: the answers to the terminal's question are taken out, and a key
// of their shape is an Ignored key.
Pumped Pump(KeyReader& reader, std::int64_t deadlineMs);

// The next key or event for the line: what is held first, then Pump's.
std::optional<Arrival> NextLineKey(KeyReader& reader);

// Whether standard input's next key is there already, so that ReadKey
// will not wait for it: held, decoded, or a byte to read.
bool KeyWaiting();
