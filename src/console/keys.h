// Turns the bytes that a keyboard sends into keys, by the ECMA-48 grammar of
// escape and control sequences. It is a pure function of the waiting bytes and
// of the time since the last of them arrived, so it never has to wait itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// How long an ESC waits for the rest of a cursor or function key's sequence.
// Over a slow link (ssh, a serial line) the bytes of one key can arrive
// hundreds of milliseconds apart, and a sequence cut short would type its tail
// into the name. Escape itself does nothing anywhere in this program, so a long
// wait costs nothing; readline and tmux wait as long.
inline constexpr std::int64_t EscapeWaitMs = 500;

// Byte: one ordinary key, given as its byte. Ignored: a cursor or function
// key, or any other sequence, which nothing in the program reads; the grammar
// only tells how many bytes it takes. The terminal's two answers to the
// program's question of where its cursor is: CursorReport, CSI row ; column R
// (or CSI ? row ; column R), which xterm's Shift-F3 sends too, as CSI 1 ; 2 R;
// and StatusReport, CSI 0 n, the answer to the status report that follows the
// question and that no key sends.
enum class KeyKind : std::uint8_t { Byte, Ignored, CursorReport, StatusReport };

struct Key {
  KeyKind kind;
  std::uint8_t byte;         // Byte only
  std::uint16_t column = 0;  // CursorReport only: counted from 1, as the terminal counts
  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr std::uint8_t EnterByte = 13;
inline constexpr std::uint8_t LineFeedByte = 10;
inline constexpr std::uint8_t BackspaceByte = 8;
inline constexpr std::uint8_t EscapeByte = 27;

struct KeyScan {
  bool complete;         // false: the bytes so far may still grow into a sequence
  std::size_t consumed;  // bytes of `pending` that make up the key
  Key key;
};

// Looks at the bytes waiting to be read. Only ESC [ and ESC O begin a
// sequence, since those are all that keyboards send; after any other byte
// the ESC is the Escape key alone and the byte a key of its own, so a letter
// typed quickly after Escape is not lost. `msSinceLastByte` is the time since
// the newest of them arrived; a sequence left unfinished for EscapeWaitMs or
// more is cut off where it stands. Pass EscapeWaitMs when no more input can come.
KeyScan ScanKey(std::span<const std::uint8_t> pending, std::int64_t msSinceLastByte);

// Whether the bytes so far may still grow into one of the terminal's answers,
// which are read whole however long their bytes take, while one is due.
bool MayBecomeAnAnswer(std::span<const std::uint8_t> pending);
