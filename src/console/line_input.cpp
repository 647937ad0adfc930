#include "console/line_input.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::uint8_t TabByte = 9;

// A CR ended the last piped line; a LF right after it belongs to that line end.
bool lineFeedMayFollow = false;

void Echo(std::string_view bytes) {
  if (EchoTyping()) WriteText(bytes);
}

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// How many bytes the UTF-8 character that begins with `lead` has.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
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

struct TypedLine {
  std::string text;
  std::size_t keep;
  // A character that does not fit whole is dropped whole, so the name opened
  // is the name shown.
  bool droppingCharacter = false;
};

void EraseLastCharacter(std::string& text) {
  if (text.empty()) return;
  if (TypingIsUtf8()) {
    while (text.size() > 1 && IsContinuation(text.back())) text.pop_back();
  }
  text.pop_back();
  Echo("\b \b");
}

void Store(TypedLine& line, std::uint8_t byte) {
  const bool utf8 = TypingIsUtf8();
  if (utf8 && line.droppingCharacter && IsContinuation(static_cast<char>(byte))) return;
  line.droppingCharacter = false;
  const std::size_t length = utf8 ? Utf8Length(byte) : 1;
  if (line.text.size() + length > line.keep) {
    line.droppingCharacter = utf8;
    return;
  }
  line.text.push_back(static_cast<char>(byte));
  Echo(std::string_view(&line.text.back(), 1));
}

// A line that input ended before Enter is no name: a hang-up in the middle
// of typing must not open what was typed so far.
ConsoleLine ReadTypedLine(std::size_t keep) {
  TypedLine line{{}, keep};
  while (const std::optional<Key> key = ReadKey()) {
    if (key->kind == KeyKind::Special || key->code == EscapeByte || IsIgnoredControl(key->code)) {
      continue;
    }
    if (key->code == EnterByte || key->code == LineFeedByte) {
      if (EchoTyping()) LineBreak();
      return {false, std::move(line.text)};
    }
    if (key->code == BackspaceByte) {
      EraseLastCharacter(line.text);
    } else {
      Store(line, key->code);
    }
  }
  return {true, {}};
}

ConsoleLine ReadPipedLine(std::size_t keep) {
  ConsoleLine line{true, {}};
  while (const std::optional<std::uint8_t> byte = ReadInputByte()) {
    const bool afterCarriageReturn = lineFeedMayFollow;
    lineFeedMayFollow = false;
    if (*byte == LineFeedByte && afterCarriageReturn) continue;
    line.inputEnded = false;
    if (*byte == LineFeedByte) return line;
    if (*byte == EnterByte) {
      lineFeedMayFollow = true;
      return line;
    }
    if (line.text.size() < keep) line.text.push_back(static_cast<char>(*byte));
  }
  return line;
}

}  // namespace

ConsoleLine ReadConsoleLine(std::size_t keep) {
  return KeysAreTyped() ? ReadTypedLine(keep) : ReadPipedLine(keep);
}
