#include "console/messages.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MessageLimit = 255;

// Enter, or the end of input, which would otherwise leave the pause waiting for
// ever. A terminal left in its own line mode delivers Enter as LF.
bool EndsPause(const std::optional<Key>& key) {
  if (!key) return true;
  if (key->kind != KeyKind::Byte) return false;
  return key->code == EnterByte || (key->code == LineFeedByte && InputIsCookedTerminal());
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

void FatalError(std::string_view message) {
  ShowError(message);
  EndProgram();
}

void WaitForEnter() {
  LineBreak();
  SetColour(Colour::Red);
  WriteText("->");
  SetColour(Colour::LightGray);
  while (!EndsPause(ReadKey())) {
  }
}

void HaltAfterPause(std::string_view message) {
  ShowError(message);
  WaitForEnter();
  EndProgram();
}
