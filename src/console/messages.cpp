/*
 * Writes the error line and the pause through the buffered output, and ends a chosen run by
 * flushing, restoring the terminal and exiting.
 */
#include "console/messages.h"

#include <cstdlib>
#include <string_view>

#include "console/line_reader.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::size_t MessageLimit = 255;
// Its size becomes the pause line's prompt width, so it must stay one-column characters.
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

// What ends the pause is the pause line's to say (EndsPause); every other key
// is read and dropped.
void WaitForEnter() {
  LineBreak();
  ScreenLine pause{.ends = LineEnds::Pause,
                   .promptWidth = PausePrompt.size(),
                   .drawPrompt = ShowPausePrompt,
                   .shown = Console.outputIsTerminal,
                   .echoed = false};
  DrawLine(pause);
  // Stops on LineEnded or InputEnded, so the pause also ends when input runs out.
  while (ReadLineKey(pause).kind == LineKeyKind::Typed) {
  }
}

void EndProgram() {
  // Flushed before the restore, whose drain then waits for these bytes to reach the screen.
  FlushOutput();
  RestoreTerminal();
  std::exit(0);
}
