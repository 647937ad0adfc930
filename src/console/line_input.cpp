#include "console/line_input.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

// A CR ended the last piped line; a LF right after it belongs to that line end.
bool lineFeedMayFollow = false;

void Echo(std::string_view bytes) {
  if (EchoTyping()) WriteText(bytes);
}

ConsoleLine ReadTypedLine(std::size_t keep) {
  ConsoleLine line{true, {}};
  while (const std::optional<Key> key = ReadKey()) {
    line.inputEnded = false;
    if (key->kind == KeyKind::Special || key->code == EscapeByte) continue;
    if (key->code == EnterByte || key->code == LineFeedByte) {
      if (EchoTyping()) LineBreak();
      return line;
    }
    if (key->code == BackspaceByte) {
      if (!line.text.empty()) {
        line.text.pop_back();
        Echo("\b \b");
      }
    } else if (line.text.size() < keep) {
      line.text.push_back(static_cast<char>(key->code));
      Echo(std::string_view(&line.text.back(), 1));
    }
  }
  return line;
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
  return InputIsTerminal() ? ReadTypedLine(keep) : ReadPipedLine(keep);
}
