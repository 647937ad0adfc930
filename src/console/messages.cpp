#include "console/messages.h"

#include <cstdlib>
#include <string_view>

#include "console/line_reader.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MessageLimit = 255;
constexpr std::string_view PausePrompt = "->";

void ShowPausePrompt() {
  SetColour(Colour::Red);
  WriteText(PausePrompt);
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

// Only Enter ends the pause; so does the end of input, which would otherwise
// leave it waiting for ever.
void WaitForEnter() {
  LineBreak();
  ScreenLine pause{LineEnds::Pause, PausePrompt.size(), ShowPausePrompt, Console.outputIsTerminal,
                   false};
  DrawLine(pause);
  for (;;) {
    const std::optional<Key> key = ReadLineKey(pause);
    if (!key || *key == Key{KeyKind::Byte, EnterByte}) return;
  }
}

void EndProgram() {
  FlushOutput();
  RestoreTerminal();
  std::exit(0);
}
