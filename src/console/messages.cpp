#include "console/messages.h"

#include <cstdlib>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MessageLimit = 255;

// Enter, or the end of input, which would otherwise leave the pause waiting for
// ever. A terminal left in its own line mode delivers Enter as LF. Piped input
// gives its bytes undecoded, where only the byte 13 is Enter.
bool EndsPause(const std::optional<Key>& key) {
  if (!key) return true;
  if (key->kind != KeyKind::Byte) return false;
  return key->code == EnterByte || (key->code == LineFeedByte && LineFeedEndsPause());
}

void ShowPausePrompt() {
  SetColour(Colour::Red);
  WriteText("->");
  SetColour(Colour::LightGray);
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
  // A continue while the file was read asks for nothing more.
  ForgetContinue();
  LineBreak();
  ShowPausePrompt();
  for (;;) {
    const std::optional<Key> key = ReadKey();
    if (EndsPause(key)) return;
    // Back in the foreground after a stop: the prompt again on a fresh line.
    if (key->kind == KeyKind::Continued && OutputIsTerminal()) {
      LineBreak();
      ShowPausePrompt();
    }
  }
}

void EndProgram() {
  FlushOutput();
  RestoreTerminal();
  std::exit(0);
}
