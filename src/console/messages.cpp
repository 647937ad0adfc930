#include "console/messages.h"

#include <cstdlib>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MessageLimit = 255;

// Keys come from a terminal and are decoded; anything else is read as bytes,
// where only the byte 13 is Enter. Empty at the end of input.
std::optional<Key> NextPauseKey() {
  if (KeysAreTyped()) return ReadKey();
  const std::optional<std::uint8_t> byte = ReadInputByte();
  if (!byte) return std::nullopt;
  return Key{KeyKind::Byte, *byte};
}

// Enter, or the end of input, which would otherwise leave the pause waiting for
// ever. A terminal left in its own line mode delivers Enter as LF.
bool EndsPause(const std::optional<Key>& key) {
  if (!key) return true;
  if (key->kind != KeyKind::Byte) return false;
  return key->code == EnterByte || (key->code == LineFeedByte && LineFeedEndsPause());
}

}  // namespace

void ShowError(std::string_view message) {
  SetColour(Colour::Red);
  WriteText("hiba");
  SetColour(Colour::LightGray);
  WriteText(" : ");
  WriteText(message.substr(0, MessageLimit));
  LineBreak();
}

void WaitForEnter() {
  LineBreak();
  SetColour(Colour::Red);
  WriteText("->");
  SetColour(Colour::LightGray);
  while (!EndsPause(NextPauseKey())) {
  }
}

void EndProgram() {
  FlushOutput();
  RestoreTerminal();
  std::exit(0);
}
