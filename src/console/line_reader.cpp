#include "console/line_reader.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <variant>

#include "console/cursor_question.h"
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

// The prompt, then `afterPrompt`, then what is typed, as the screen shows it:
// a Tab as its spaces.
void Draw(ScreenLine& line, std::string_view afterPrompt = "") {
  line.drawnColumns = TerminalColumns();
  line.movedOn = false;
  line.drawPrompt();
  WriteText(afterPrompt);
  if (!line.echoed) return;
  PlaceTabs(line.promptWidth, line.glyphs, line.drawnColumns);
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

// Where the cursor rests past the last column, terminals disagree on where
// it is: before the line waits, a space takes it on to the next row, where
// the next character typed covers it. Erasing the space as well would make
// tmux take the wrap for a line's end, and no longer join the rows on a
// resize.
void RestAwayFromTheMargin(ScreenLine& line) {
  if (!Console.controlSequences || line.movedOn || !line.shown) return;
  if (!EndsAtTheMargin(Drawn(line)) || KeyWaiting()) return;
  WriteText(" \r");
  line.movedOn = true;
}

// Goes back `rowsUp` rows to the line's start, draws the prompt over itself,
// clears the screen from there and draws the rest. Clearing after the prompt
// rather than from the row's start keeps tmux from taking a clear from the
// top left corner for a clear of the screen, which it first pushes into its
// history, and a later resize brings back. Without control sequences only
// the cursor's own row can be drawn over, `blanks` spaces covering what the
// line no longer holds; a line that would have to climb a row goes on a
// fresh line.
void DrawLineAgain(ScreenLine& line, std::size_t rowsUp, std::size_t blanks) {
  if (!Console.controlSequences && rowsUp > 0) {
    LineBreak();
    Draw(line);
    return;
  }
  WriteText("\r");
  if (Console.controlSequences) {
    if (rowsUp > 0) WriteText("\x1b[" + std::to_string(rowsUp) + "A");
    Draw(line, "\x1b[J");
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

// The window's width now, folded into the narrowest seen, and whether the
// terminal can be asked what it holds.
void Measure(WindowNow& window) {
  window.terminalCanTell = CursorCanBeAsked();
  window.columns = TerminalColumns();
  if (window.columns != 0 && (window.narrowest == 0 || window.columns < window.narrowest)) {
    window.narrowest = window.columns;
  }
}

// Waits until the window's width has held still for SettleMs, keeping the
// keys that come meanwhile for the line. A stop ends the wait.
void Settle(WindowNow& window) {
  KeyReader& reader = StandardInput();
  std::int64_t deadline = reader.source.nowMs() + SettleMs;
  for (;;) {
    Measure(window);
    const Pumped pumped = Pump(reader, deadline);
    if (pumped.ended) return;
    if (pumped.resized) {
      reader.held.pop_back();
      deadline = reader.source.nowMs() + SettleMs;
    } else if (!reader.held.empty() &&
               reader.held.back() == Arrival{ScreenEvent::ContinuedAfterStop}) {
      return;
    }
  }
}

// A stop and `fg` while the line was planned: the shell has written below
// it, whatever the plan said, and the line goes on a fresh line for both.
bool TakeHeldStop() {
  std::deque<Arrival>& held = StandardInput().held;
  const auto stop = std::find(held.begin(), held.end(), Arrival{ScreenEvent::ContinuedAfterStop});
  if (stop == held.end()) return false;
  held.erase(stop);
  return true;
}

// The terminal told of a width that the window has not told of yet: it is
// still changing, and the answer describes a width the program cannot draw
// for.
bool StillMoving(const CursorAnswer& answer, const WindowNow& window) {
  return answer.columns && window.columns != 0 && *answer.columns != window.columns;
}

// How often a window still changing is waited for before the line goes on a
// fresh line instead: a storm of resizes ends, a width that the terminal and
// the window never agree on does not.
constexpr int WidthTries = 4;

LinePlan Plan(const ScreenLine& line, const WindowNow& window, const LineChange& change,
              const CursorAnswer* told) {
  if (change.event) return PlanRedraw(Drawn(line), window, *change.event, told);
  return PlanErase(Drawn(line), change.erased, told);
}

}  // namespace

DrawnLine Drawn(const ScreenLine& line) {
  return {line.promptWidth,
          line.echoed ? std::span<const Glyph>(line.glyphs) : std::span<const Glyph>(),
          line.drawnColumns, line.movedOn};
}

void DrawLine(ScreenLine& line) {
  ForgetScreenEvents();
  Draw(line);
}

LinePlan PlanWithTheTerminal(ScreenLine& line, LineChange change) {
  WindowNow window{0, line.drawnColumns};
  Measure(window);
  if (change.event == ScreenEvent::Resized) Settle(window);
  LinePlan plan = Plan(line, window, change, nullptr);
  for (int tries = 0; plan.step == LineStep::Ask;) {
    const std::optional<CursorAnswer> answer = AskWhereTheCursorIs();
    if (answer && !StillMoving(*answer, window)) {
      plan = Plan(line, window, change, &*answer);
    } else if (++tries > WidthTries) {
      plan = {LineStep::FreshLine};
    } else {
      change.event = ScreenEvent::Resized;
      Settle(window);
      plan = Plan(line, window, change, nullptr);
    }
  }
  if (TakeHeldStop()) return {LineStep::FreshLine};
  return plan;
}

void ShowPlan(ScreenLine& line, const LinePlan& plan) {
  switch (plan.step) {
    case LineStep::Nothing:
    case LineStep::Ask:
      return;
    case LineStep::Backspaces:
      for (std::size_t i = 0; i < plan.columns; ++i) WriteText("\b \b");
      // Backspaces leave no wrap pending: taken back to the start of a row,
      // the cursor stands there, whichever way the line fills the row before.
      line.movedOn = true;
      return;
    case LineStep::InPlace:
      DrawLineAgain(line, plan.rowsUp, plan.columns);
      return;
    case LineStep::FreshLine:
      LineBreak();
      Draw(line);
      return;
  }
}

LineKey ReadLineKey(ScreenLine& line) {
  for (;;) {
    RestAwayFromTheMargin(line);
    const std::optional<Arrival> arrival = ReadKey();
    if (!arrival) break;
    if (const ScreenEvent* event = std::get_if<ScreenEvent>(&*arrival)) {
      if (line.shown) ShowPlan(line, PlanWithTheTerminal(line, {.event = *event}));
      continue;
    }
    const Keystroke keystroke = std::get<Keystroke>(*arrival);
    // SIGWINCH tells of a new width only where it reaches the program, and a
    // launcher may leave it blocked: an echoed line meets a new width at each
    // key as a resize would, before an erase could work from the old one.
    if (line.echoed && TerminalColumns() != line.drawnColumns) {
      ShowPlan(line, PlanWithTheTerminal(line, {.event = ScreenEvent::Resized}));
    }
    if (IsSecondHalfOfCrLf(line, keystroke.key)) continue;
    if (EndsLine(line.ends, keystroke)) return {LineKeyKind::LineEnded};
    return {LineKeyKind::Typed, keystroke.key};
  }
  return {line.ends == LineEnds::Pause ? LineKeyKind::LineEnded : LineKeyKind::InputEnded};
}
