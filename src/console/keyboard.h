// Standard input, read one byte at a time, so that whatever follows the last
// byte the program needs stays for the next reader: the shell on a terminal,
// the next command on a pipe.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "console/keys.h"
#include "console/screen_event.h"
#include "console/terminal.h"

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
// cursor is never come out of it: one that comes after its wait is dropped,
// and a key of the same shape when none is due is an Ignored key.
std::optional<Arrival> ReadKey();

// The answer to where the cursor is: its column, from 0, or none where the
// terminal was not asked, did not answer in time or the input ended. After
// `resized` the window changed before the answer came, which then describes
// neither width; it is still due, and dropped when it comes.
struct CursorReply {
  std::optional<std::size_t> column{};
  bool resized = false;
};

// Asks the terminal where its cursor is, where it can be asked, and waits
// for the answer at most AnswerWaitMs, writing nothing meanwhile. Keys and
// other events that come first are kept, in order, for ReadKey.
CursorReply AskCursorColumn();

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
  bool decode;                         // keys typed on a terminal: decode sequences
  std::size_t bytesTypedBeforeSwitch;  // as Console has it
  std::array<std::uint8_t, 256> pending{};
  std::size_t pendingLength = 0;
  std::size_t bytesTaken = 0;
  bool inputEnded = false;
  std::int64_t lastArrivalMs = 0;
  // What came while an answer was awaited, handed out first, in order.
  std::deque<Arrival> held{};
};

inline constexpr std::int64_t NoDeadline = -1;

// The key loop that ReadKey runs on standard input, on any source: the next
// key, cursor reports included, or event, whatever is held. Empty when input
// has ended, or, with a deadline on the source's clock, when that has
// passed first; `inputEnded` tells which.
std::optional<Arrival> NextKey(KeyReader& reader, std::int64_t deadlineMs = NoDeadline);

// The next key or event for the line: what is held first, then NextKey's,
// with the cursor reports taken out as ReadKey says.
std::optional<Arrival> NextLineKey(KeyReader& reader);

// Waits until `deadlineMs` for the answer to the last question asked
// (CursorAnswersDue counts them), holding every key and event that comes
// first for NextLineKey, and dropping the answers to earlier ones. A report
// at row 1 and column 2 to 16 has the shape of a function key with a
// modifier, such as xterm's Shift-F3 (CSI 1 ; 2 R): it is taken for the
// answer only when no other report comes in the rest of the wait, and for
// a key otherwise. A wait that ends without an answer marks the terminal
// silent; a resize ends it at once.
CursorReply AwaitCursorAnswer(KeyReader& reader, std::int64_t deadlineMs);
