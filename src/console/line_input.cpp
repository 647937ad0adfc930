#include "console/line_input.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/characters.h"
#include "console/line_layout.h"
#include "console/line_reader.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

constexpr std::uint8_t TabByte = 9;

// The control bytes that mean something at the prompt of their own: Tab is
// kept, Backspace erases, Enter and LF end the line, and Escape begins the
// sequences of cursor and function keys.
bool MeansItsOwn(std::uint8_t byte) {
  return byte == TabByte || byte == BackspaceByte || byte == EnterByte || byte == LineFeedByte ||
         byte == EscapeByte;
}

// A line key of the user's, where it is a control byte that no name could
// hold anyway and that means nothing else here, so no name that can be typed
// changes meaning.
bool IsLineKey(cc_t key, std::uint8_t byte) {
  return key != _POSIX_VDISABLE && byte == key && IsControlByte(byte) && !MeansItsOwn(byte);
}

struct TypedLine {
  ScreenLine screen;
  std::size_t keep;
  PartialCharacter arriving{};
};

// Takes the last `count` characters off the name, and off the screen: the
// plan is made with them still drawn, and shown without them.
void Erase(TypedLine& line, std::size_t count) {
  ForgetPartial(line.arriving);
  if (count == 0) return;
  ScreenLine& screen = line.screen;
  const std::optional<LinePlan> plan =
      screen.echoed ? std::optional(PlanWithTheTerminal(screen, {.erased = count})) : std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bytes =
        std::min<std::size_t>(screen.glyphs.back().byteCount, screen.text.size());
    screen.text.erase(screen.text.size() - bytes);
    screen.glyphs.pop_back();
  }
  if (plan) ShowPlan(screen, *plan);
}

// Keeps a whole character, or none of it when it does not fit, so the name
// opened is the name shown. A Tab is shown as its spaces.
void Keep(TypedLine& line, const TypedCharacter& character) {
  ScreenLine& screen = line.screen;
  if (screen.text.size() + character.bytes.size() > line.keep) return;
  const bool afterAJoiner =
      !screen.glyphs.empty() && screen.glyphs.back().kind == GlyphKind::Joiner;
  screen.text.append(character.bytes);
  screen.glyphs.push_back(character.glyph);
  // A terminal may draw it joined to the character before the joiner, in
  // none of its own columns, or as it stands alone.
  if (afterAJoiner && character.glyph.kind == GlyphKind::Printing) {
    screen.glyphs.back().kind = GlyphKind::UnknownWidth;
  }
  if (!screen.echoed) return;
  if (character.glyph.kind != GlyphKind::Tab) {
    WriteText(character.bytes);
  } else {
    PlaceTabs(screen.promptWidth, screen.glyphs, screen.drawnColumns);
    WriteText(std::string(screen.glyphs.back().width, ' '));
  }
  screen.movedOn = false;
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
  const std::uint8_t byte = key.byte;
  if (byte == BackspaceByte || IsLineKey(keys.erase, byte)) {
    Erase(line, line.screen.glyphs.empty() ? 0 : 1);
  } else if (IsLineKey(keys.kill, byte)) {
    Erase(line, line.screen.glyphs.size());
  } else if (IsLineKey(keys.wordErase, byte)) {
    Erase(line, LastWordLength(line.screen.glyphs));
  } else {
    // Escape and the other control bytes are dropped there, as characters.
    TypeByte(line, byte);
  }
}

ScreenLine PromptLine(std::string_view prompt, bool echoed) {
  return {.ends = LineEnds::Name,
          .promptWidth = prompt.size(),
          .drawPrompt = [prompt] { WriteText(prompt); },
          .shown = Console.outputIsTerminal,
          .echoed = echoed};
}

// A line that input ended before Enter is no name: a hang-up in the middle
// of typing must not open what was typed so far.
ConsoleLine ReadTypedLine(std::string_view prompt, std::size_t keep) {
  TypedLine line{PromptLine(prompt, Console.echoTyping), keep};
  DrawLine(line.screen);
  for (;;) {
    const LineKey key = ReadLineKey(line.screen);
    if (key.kind == LineKeyKind::InputEnded) return {true, {}};
    if (key.kind == LineKeyKind::LineEnded) {
      if (line.screen.echoed) LineBreak();
      return {false, std::move(line.screen.text)};
    }
    EditLine(line, Console.lineKeys, key.key);
  }
}

// Nothing of the name is shown, but the prompt is, on an output terminal.
// Input that ends after some bytes ends the name they make.
ConsoleLine ReadPipedLine(std::string_view prompt, std::size_t keep) {
  ScreenLine screen = PromptLine(prompt, false);
  DrawLine(screen);
  for (bool anyByte = false;; anyByte = true) {
    const LineKey key = ReadLineKey(screen);
    if (key.kind != LineKeyKind::Typed) {
      return {key.kind == LineKeyKind::InputEnded && !anyByte, std::move(screen.text)};
    }
    if (screen.text.size() < keep) screen.text.push_back(static_cast<char>(key.key.byte));
  }
}

}  // namespace

ConsoleLine ReadConsoleLine(std::string_view prompt, std::size_t keep) {
  return Console.keysAreTyped ? ReadTypedLine(prompt, keep) : ReadPipedLine(prompt, keep);
}
