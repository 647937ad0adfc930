#include "console/line_input.h"

#include <cstdint>
#include <vector>

#include "console/characters.h"
#include "console/line_layout.h"
#include "console/line_reader.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::uint8_t TabByte = 9;

// Control bytes other than these would be stored unseen, and their echo
// could change the terminal's state (SO switches some to another character set).
bool KeptControl(std::uint8_t byte) {
  return byte == TabByte || byte == BackspaceByte || byte == EnterByte || byte == LineFeedByte ||
         byte == EscapeByte;
}

bool IsIgnoredControl(std::uint8_t byte) {
  return byte < 0x20 && !KeptControl(byte);
}

// A line key of the user's, where it is a control byte that no name could
// hold anyway, so no name that can be typed changes meaning.
bool IsLineKey(cc_t key, std::uint8_t byte) {
  return key != _POSIX_VDISABLE && byte == key && IsIgnoredControl(byte);
}

struct TypedLine {
  std::string_view prompt;
  std::size_t keep;
  std::string text;
  std::vector<Glyph> glyphs;
  PartialCharacter arriving;
  // The width the line on the screen was laid out at when it was drawn.
  std::size_t drawnColumns = 0;
};

void Draw(TypedLine& line) {
  line.drawnColumns = TerminalColumns();
  WriteText(line.prompt);
  WriteText(line.text);
}

// Takes the last `count` glyphs off the screen, by backspaces where they
// can, otherwise by going back to the prompt's start and clearing the screen
// below it: true when the line must then be drawn again.
bool EraseFromScreen(const TypedLine& line, std::size_t count) {
  const ErasePlan plan = PlanErase(line.prompt.size(), line.glyphs, count, line.drawnColumns);
  if (!plan.redraw || !ControlSequencesWanted()) {
    // Without control sequences this is the best a terminal allows.
    for (std::size_t i = 0; i < plan.columns; ++i) WriteText("\b \b");
    return false;
  }
  WriteText("\r");
  if (plan.rowsUp > 0) WriteText("\x1b[" + std::to_string(plan.rowsUp) + "A");
  WriteText("\x1b[J");
  return true;
}

void Erase(TypedLine& line, std::size_t count) {
  ForgetPartial(line.arriving);
  if (count == 0) return;
  const bool redraw = EchoTyping() && EraseFromScreen(line, count);
  for (std::size_t i = 0; i < count; ++i) {
    line.text.resize(line.text.size() - line.glyphs.back().bytes);
    line.glyphs.pop_back();
  }
  if (redraw) Draw(line);
}

// Keeps a whole character, or none of it when it does not fit, so the name
// opened is the name shown.
void Keep(TypedLine& line, const TypedCharacter& character) {
  if (line.text.size() + character.bytes.size() > line.keep) return;
  line.text.append(character.bytes);
  line.glyphs.push_back(character.glyph);
  if (EchoTyping()) WriteText(character.bytes);
}

void TypeByte(TypedLine& line, std::uint8_t byte) {
  if (byte == TabByte) {
    ForgetPartial(line.arriving);
    Keep(line, {"\t", {GlyphKind::Tab, 0, 1}});
  } else if (const std::optional<TypedCharacter> character = AddTypedByte(line.arriving, byte)) {
    Keep(line, *character);
  }
}

void EditLine(TypedLine& line, const LineKeys& keys, const Key& key) {
  // A key that types nothing also cuts short a character still arriving.
  if (key.kind != KeyKind::Byte) {
    ForgetPartial(line.arriving);
    return;
  }
  const std::uint8_t byte = key.code;
  if (byte == BackspaceByte || IsLineKey(keys.erase, byte)) {
    Erase(line, line.glyphs.empty() ? 0 : 1);
  } else if (IsLineKey(keys.kill, byte)) {
    Erase(line, line.glyphs.size());
  } else if (IsLineKey(keys.wordErase, byte)) {
    Erase(line, LastWordLength(line.glyphs));
  } else if (byte == EscapeByte || IsIgnoredControl(byte)) {
    ForgetPartial(line.arriving);
  } else {
    TypeByte(line, byte);
  }
}

// A line that input ended before Enter is no name: a hang-up in the middle
// of typing must not open what was typed so far.
ConsoleLine ReadTypedLine(std::string_view prompt, std::size_t keep) {
  TypedLine line{prompt, keep, {}, {}, {}};
  const LineKeys keys = UserLineKeys();
  const ScreenLine screen{LineEnds::Name, [&line] { Draw(line); }, EchoTyping(), EchoTyping()};
  DrawLine(screen);
  while (const std::optional<Key> key = ReadLineKey(screen)) {
    // A width that changed while no wake told of it: the line first goes
    // where the new width puts it, so no erase works from the old one.
    if (EchoTyping() && line.drawnColumns != TerminalColumns()) {
      LineBreak();
      Draw(line);
    }
    if (*key == Key{KeyKind::Byte, EnterByte}) {
      if (EchoTyping()) LineBreak();
      return {false, std::move(line.text)};
    }
    EditLine(line, keys, *key);
  }
  return {true, {}};
}

ConsoleLine ReadPipedLine(std::string_view prompt, std::size_t keep) {
  ConsoleLine line{true, {}};
  const ScreenLine screen{LineEnds::Name, [prompt] { WriteText(prompt); }, false, false};
  DrawLine(screen);
  while (const std::optional<Key> key = ReadLineKey(screen)) {
    line.inputEnded = false;
    if (*key == Key{KeyKind::Byte, EnterByte}) return line;
    if (line.text.size() < keep) line.text.push_back(static_cast<char>(key->code));
  }
  return line;
}

}  // namespace

ConsoleLine ReadConsoleLine(std::string_view prompt, std::size_t keep) {
  return KeysAreTyped() ? ReadTypedLine(prompt, keep) : ReadPipedLine(prompt, keep);
}
