#include "console/line_input.h"

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::uint8_t TabByte = 9;
constexpr std::uint8_t SpaceByte = 32;
constexpr std::size_t TabStop = 8;

// A CR ended the last piped line; a LF right after it belongs to that line end.
bool lineFeedMayFollow = false;

bool IsContinuation(std::uint8_t byte) {
  return (byte & 0xC0U) == 0x80U;
}

// How many bytes the UTF-8 character that begins with `lead` has; 1 for a
// byte that begins none.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

char32_t CodePoint(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes.front());
  if (bytes.size() == 1) return lead;
  char32_t point = lead & (0x7FU >> bytes.size());
  for (const char byte : bytes.substr(1)) {
    point = (point << 6U) | (static_cast<std::uint8_t>(byte) & 0x3FU);
  }
  return point;
}

// Control bytes other than these would be stored unseen, and their echo
// could change the terminal's state (SO switches some to another character set).
bool KeptControl(std::uint8_t byte) {
  return byte == TabByte || byte == BackspaceByte || byte == EnterByte || byte == LineFeedByte ||
         byte == EscapeByte;
}

bool IsIgnoredControl(std::uint8_t byte) {
  return byte < 0x20 && !KeptControl(byte);
}

// The 8-bit controls: a terminal that honours them takes 0x9B for CSI.
bool IsC1Control(char32_t point) {
  return point >= 0x80 && point <= 0x9F;
}

// A line key of the user's, where it is a control byte that no name could
// hold anyway, so no name that can be typed changes meaning.
bool IsLineKey(cc_t key, std::uint8_t byte) {
  return key != _POSIX_VDISABLE && byte == key && IsIgnoredControl(byte);
}

// The columns a character takes, by the user's own locale, which the rest of
// the program never uses.
std::uint8_t ColumnsOf(char32_t point) {
  static const locale_t typing = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (typing == nullptr) return 1;
  const locale_t previous = uselocale(typing);
  const int width = wcwidth(static_cast<wchar_t>(point));
  uselocale(previous);
  return width < 0 ? 1 : static_cast<std::uint8_t>(width > 2 ? 2 : width);
}

// One character of the name, as the screen shows it.
struct Glyph {
  std::uint8_t bytes;
  std::uint8_t width;  // a Tab's width depends on where it stands
  bool tab;
};

struct Cursor {
  std::size_t row = 0;
  std::size_t column = 0;
  // At the last column after writing there: the next character goes on the
  // next row, but the cursor has not moved there yet.
  bool wrapPending = false;
};

// Moves the cursor over one glyph as a terminal with automatic margins does,
// and gives the columns the glyph took. `columns` is 0 when the width is not
// known: then nothing wraps.
std::size_t Advance(Cursor& at, const Glyph& glyph, std::size_t columns) {
  if (glyph.tab) {
    if (at.wrapPending) return 0;
    std::size_t next = (at.column / TabStop + 1) * TabStop;
    if (columns != 0 && next > columns - 1) next = columns - 1;
    const std::size_t advance = next - at.column;
    at.column = next;
    return advance;
  }
  if (glyph.width == 0) return 0;
  if (at.wrapPending || (columns != 0 && at.column + glyph.width > columns)) {
    at = {at.row + 1, 0, false};
  }
  at.column += glyph.width;
  if (columns != 0 && at.column >= columns) at = {at.row, columns - 1, true};
  return glyph.width;
}

struct TypedLine {
  std::string_view prompt;
  std::size_t keep;
  std::string text;
  std::vector<Glyph> glyphs;
  // The first bytes of a UTF-8 character whose other bytes are still coming.
  std::string arriving;
};

// Where the cursor was before a glyph, where the glyph begins, where it
// leaves the cursor, and the columns it took, counted from the prompt's start.
struct Placed {
  Cursor before;
  Cursor start;
  Cursor end;
  std::size_t advance;
};

std::vector<Placed> Layout(const TypedLine& line, Cursor& end) {
  const std::size_t columns = TerminalColumns();
  constexpr Glyph PromptByte{1, 1, false};
  for (std::size_t i = 0; i < line.prompt.size(); ++i) Advance(end, PromptByte, columns);
  std::vector<Placed> placed;
  placed.reserve(line.glyphs.size());
  for (const Glyph& glyph : line.glyphs) {
    const Cursor before = end;
    Cursor start = before;
    const std::size_t advance = Advance(end, glyph, columns);
    if (start.wrapPending && advance > 0) start = {start.row + 1, 0, false};
    placed.push_back({before, start, end, advance});
  }
  return placed;
}

// One column wide, with the cursor behind it on the same row before and
// after: BS SP BS erases it. A glyph at the last column, or the first of a
// wrapped row, leaves the cursor where the terminal's wrap would not.
bool ErasedByBackspace(const Placed& glyph) {
  return glyph.advance == 1 && !glyph.before.wrapPending && !glyph.end.wrapPending &&
         glyph.end.row == glyph.start.row;
}

// Takes the last `count` glyphs off the screen. Where BS SP BS cannot do it
// (a Tab, a wide character, the wrap), the cursor goes back to the prompt's
// start and the screen is cleared below it; true when the line must then be
// written again.
bool EraseFromScreen(const TypedLine& line, std::size_t count) {
  Cursor end;
  const std::vector<Placed> placed = Layout(line, end);
  bool plain = true;
  std::size_t erasedColumns = 0;
  for (std::size_t i = placed.size() - count; i < placed.size(); ++i) {
    plain = plain && ErasedByBackspace(placed[i]);
    erasedColumns += placed[i].advance;
  }
  if (plain || !ControlSequencesWanted()) {
    // Without control sequences this is the best a terminal allows.
    for (std::size_t i = 0; i < erasedColumns; ++i) WriteText("\b \b");
    return false;
  }
  WriteText("\r");
  if (end.row > 0) WriteText("\x1b[" + std::to_string(end.row) + "A");
  WriteText("\x1b[J");
  return true;
}

void DrawLine(const TypedLine& line) {
  WriteText(line.prompt);
  WriteText(line.text);
}

void Erase(TypedLine& line, std::size_t count) {
  line.arriving.clear();
  if (count == 0) return;
  const bool redraw = EchoTyping() && EraseFromScreen(line, count);
  for (std::size_t i = 0; i < count; ++i) {
    line.text.resize(line.text.size() - line.glyphs.back().bytes);
    line.glyphs.pop_back();
  }
  if (redraw) DrawLine(line);
}

bool IsBlank(const TypedLine& line, std::size_t glyphEnd) {
  const char byte = line.text[glyphEnd - 1];
  return byte == static_cast<char>(SpaceByte) || byte == static_cast<char>(TabByte);
}

// How many glyphs the word erase takes: the blanks before the cursor, then
// the other characters before them, as the terminal's own line mode does.
std::size_t LastWord(const TypedLine& line) {
  std::size_t count = 0;
  std::size_t end = line.text.size();
  const auto take = [&](bool blank) {
    while (count < line.glyphs.size()) {
      const Glyph& glyph = line.glyphs[line.glyphs.size() - 1 - count];
      if ((glyph.bytes == 1 && IsBlank(line, end)) != blank) return;
      end -= glyph.bytes;
      ++count;
    }
  };
  take(true);
  take(false);
  return count;
}

// Keeps a whole character, or none of it when it does not fit, so the name
// opened is the name shown.
void Keep(TypedLine& line, std::string_view bytes, Glyph glyph) {
  if (line.text.size() + bytes.size() > line.keep) return;
  line.text.append(bytes);
  line.glyphs.push_back(glyph);
  if (EchoTyping()) WriteText(bytes);
}

// The shortest form of a character that UTF-8 may encode: anything else a
// terminal may show in any width, or not at all.
bool IsWellFormed(std::string_view bytes, char32_t point) {
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return point >= Smallest[bytes.size()] && point <= 0x10FFFF && !surrogate;
}

void KeepCharacter(TypedLine& line, std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes.front());
  if (bytes.size() == 1) {
    // A byte above ASCII is a character of its own only outside UTF-8.
    const bool character = TypingIsUtf8() ? lead < 0x80 : !IsC1Control(lead);
    if (character) Keep(line, bytes, {1, 1, lead == TabByte});
    return;
  }
  const char32_t point = CodePoint(bytes);
  if (!IsWellFormed(bytes, point) || IsC1Control(point)) return;
  Keep(line, bytes, {static_cast<std::uint8_t>(bytes.size()), ColumnsOf(point), false});
}

// Gathers the bytes of a UTF-8 character before it is kept and shown whole.
// In a UTF-8 locale a byte that begins no character, a character cut short
// and a malformed one are neither kept nor shown, like control keys: a
// terminal shows them in no width anyone can know.
void Type(TypedLine& line, std::uint8_t byte) {
  if (!TypingIsUtf8()) {
    KeepCharacter(line, std::string(1, static_cast<char>(byte)));
    return;
  }
  if (!line.arriving.empty()) {
    if (IsContinuation(byte)) {
      line.arriving.push_back(static_cast<char>(byte));
      const auto lead = static_cast<std::uint8_t>(line.arriving.front());
      if (line.arriving.size() == Utf8Length(lead)) {
        KeepCharacter(line, line.arriving);
        line.arriving.clear();
      }
      return;
    }
    line.arriving.clear();
  }
  if (Utf8Length(byte) > 1) {
    line.arriving.push_back(static_cast<char>(byte));
  } else {
    KeepCharacter(line, std::string(1, static_cast<char>(byte)));
  }
}

// A line that input ended before Enter is no name: a hang-up in the middle
// of typing must not open what was typed so far.
ConsoleLine ReadTypedLine(std::string_view prompt, std::size_t keep) {
  TypedLine line{prompt, keep, {}, {}, {}};
  const LineKeys keys = UserLineKeys();
  while (const std::optional<Key> key = ReadKey()) {
    if (key->kind == KeyKind::Continued) {
      if (EchoTyping()) {
        LineBreak();
        DrawLine(line);
      }
      continue;
    }
    const std::uint8_t byte = key->code;
    if (key->kind == KeyKind::Special) continue;
    if (byte == EnterByte || byte == LineFeedByte) {
      if (EchoTyping()) LineBreak();
      return {false, std::move(line.text)};
    }
    if (byte == BackspaceByte || IsLineKey(keys.erase, byte)) {
      Erase(line, line.glyphs.empty() ? 0 : 1);
    } else if (IsLineKey(keys.kill, byte)) {
      Erase(line, line.glyphs.size());
    } else if (IsLineKey(keys.wordErase, byte)) {
      Erase(line, LastWord(line));
    } else if (byte != EscapeByte && !IsIgnoredControl(byte)) {
      Type(line, byte);
    }
  }
  return {true, {}};
}

ConsoleLine ReadPipedLine(std::size_t keep) {
  ConsoleLine line{true, {}};
  while (const std::optional<Key> key = ReadKey()) {
    if (key->kind != KeyKind::Byte) continue;
    const std::uint8_t byte = key->code;
    const bool afterCarriageReturn = lineFeedMayFollow;
    lineFeedMayFollow = false;
    if (byte == LineFeedByte && afterCarriageReturn) continue;
    line.inputEnded = false;
    if (byte == LineFeedByte) return line;
    if (byte == EnterByte) {
      lineFeedMayFollow = true;
      return line;
    }
    if (line.text.size() < keep) line.text.push_back(static_cast<char>(byte));
  }
  return line;
}

}  // namespace

ConsoleLine ReadConsoleLine(std::string_view prompt, std::size_t keep) {
  // A continue before the prompt is written asks for nothing more.
  ForgetContinue();
  WriteText(prompt);
  return KeysAreTyped() ? ReadTypedLine(prompt, keep) : ReadPipedLine(keep);
}
