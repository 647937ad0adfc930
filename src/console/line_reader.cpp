#include "console/line_reader.h"

#include <string>
#include <string_view>
#include <variant>

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

// A CR ended the last piped name; a LF right after it belongs to that line end.
bool lineFeedMayFollow = false;

// What ends the pause:
// - piped input: CR only;
// - a terminal left in its own line mode: CR or LF, which that mode makes of Enter;
// - single-key mode: CR, or an LF typed before the switch, under the mode before it;
// - and the end of input (ReadLineKey), which would leave the pause waiting for ever.
bool EndsPause(const Keystroke& keystroke) {
  if (keystroke.key.byte == EnterByte) return true;
  if (keystroke.key.byte != LineFeedByte || !Console.keysAreTyped) return false;
  return !Console.keysInSingleKeyMode || keystroke.typedBeforeSwitch;
}

bool EndsLine(LineEnds ends, const Keystroke& keystroke) {
  if (keystroke.key.kind != KeyKind::Byte) return false;
  if (ends == LineEnds::Pause) return EndsPause(keystroke);
  return keystroke.key.byte == EnterByte || keystroke.key.byte == LineFeedByte;
}

// Piped names end at LF, CR LF or CR: the LF of a CR LF is no second line.
bool IsSecondHalfOfCrLf(const ScreenLine& line, const Key& key) {
  const bool afterCarriageReturn = lineFeedMayFollow;
  lineFeedMayFollow =
      line.ends == LineEnds::Name && !Console.keysAreTyped && key == Key{KeyKind::Byte, EnterByte};
  return afterCarriageReturn && key == Key{KeyKind::Byte, LineFeedByte};
}

// The window's width now, folded into the narrowest the line has seen.
WindowNow Measure(ScreenLine& line) {
  const std::size_t columns = TerminalColumns();
  if (columns != 0 && (line.narrowestColumns == 0 || columns < line.narrowestColumns)) {
    line.narrowestColumns = columns;
  }
  return {columns, line.narrowestColumns};
}

// What is typed, as the screen shows it: a Tab as its spaces.
void WriteTyped(const ScreenLine& line) {
  std::size_t at = 0;
  for (const Glyph& glyph : line.glyphs) {
    if (glyph.kind == GlyphKind::Tab) {
      WriteText(std::string(glyph.width, ' '));
    } else {
      WriteText(std::string_view(line.text).substr(at, glyph.byteCount));
    }
    at += glyph.byteCount;
  }
}

void Draw(ScreenLine& line) {
  line.drawnColumns = TerminalColumns();
  line.narrowestColumns = line.drawnColumns;
  line.drawPrompt();
  if (!line.echoed) return;
  PlaceTabs(line.promptWidth, line.glyphs, line.drawnColumns);
  WriteTyped(line);
}

// A plan that needs the terminal's cursor asks for it, and again for the
// newest width when the window changed before the answer came.
RedrawPlan PlanWithTheTerminal(ScreenLine& line, ScreenEvent event) {
  RedrawPlan plan = PlanRedraw(Drawn(line), Measure(line), event);
  while (plan.how == Redraw::Asking) {
    const std::optional<CursorAnswer> answer = AskWhereTheCursorIs();
    if (!answer) event = ScreenEvent::Resized;
    plan = PlanRedraw(Drawn(line), Measure(line), event, answer.value_or(CursorAnswer{}));
  }
  return plan;
}

}  // namespace

void AnswerScreenEvent(ScreenLine& line, ScreenEvent event) {
  if (!line.shown) return;
  const RedrawPlan plan = PlanWithTheTerminal(line, event);
  if (plan.how == Redraw::Nothing) return;
  if (plan.how == Redraw::InPlace) {
    DrawLineAgain(line, plan.rowsUp);
    return;
  }
  DrawOnAFreshLine(line);
}

DrawnLine Drawn(const ScreenLine& line) {
  return {line.promptWidth,
          line.echoed ? std::span<const Glyph>(line.glyphs) : std::span<const Glyph>(),
          line.drawnColumns};
}

void DrawLine(ScreenLine& line) {
  ForgetScreenEvents();
  Draw(line);
}

void DrawLineAgain(ScreenLine& line, std::size_t rowsUp, std::size_t blanks) {
  if (!Console.controlSequences && rowsUp > 0) {
    DrawOnAFreshLine(line);
    return;
  }
  WriteText("\r");
  if (Console.controlSequences) {
    if (rowsUp > 0) WriteText("\x1b[" + std::to_string(rowsUp) + "A");
    WriteText("\x1b[J");
    Draw(line);
    return;
  }
  Draw(line);
  if (blanks == 0) return;
  // The blanks leave the cursor behind them: back to the row's start, and
  // the line once more, which ends where the cursor must stand.
  WriteText(std::string(blanks, ' '));
  WriteText("\r");
  Draw(line);
}

void DrawOnAFreshLine(ScreenLine& line) {
  LineBreak();
  Draw(line);
}

std::optional<CursorAnswer> AskWhereTheCursorIs() {
  const CursorReply reply = AskCursorColumn();
  if (reply.resized) return std::nullopt;
  return CursorAnswer{true, reply.column};
}

LineKey ReadLineKey(ScreenLine& line) {
  while (const std::optional<Arrival> arrival = ReadKey()) {
    if (const ScreenEvent* event = std::get_if<ScreenEvent>(&*arrival)) {
      AnswerScreenEvent(line, *event);
      continue;
    }
    const Keystroke keystroke = std::get<Keystroke>(*arrival);
    // SIGWINCH tells of a new width only where it reaches the program, and a
    // launcher may leave it blocked: an echoed line meets a new width at each
    // key as a resize would, before an erase could work from the old one.
    if (line.echoed && TerminalColumns() != line.drawnColumns) {
      AnswerScreenEvent(line, ScreenEvent::Resized);
    }
    if (IsSecondHalfOfCrLf(line, keystroke.key)) continue;
    if (EndsLine(line.ends, keystroke)) return {LineKeyKind::LineEnded};
    return {LineKeyKind::Typed, keystroke.key};
  }
  return {line.ends == LineEnds::Pause ? LineKeyKind::LineEnded : LineKeyKind::InputEnded};
}
