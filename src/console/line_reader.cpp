#include "console/line_reader.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/terminal.h"

namespace {

// A CR ended the last piped name; a LF right after it belongs to that line end.
bool lineFeedMayFollow = false;

bool EndsLine(LineEnds ends, const Key& key) {
  if (key.kind != KeyKind::Byte) return false;
  if (key.code == EnterByte) return true;
  if (key.code != LineFeedByte) return false;
  return ends == LineEnds::Name || key.typedAhead || LineFeedEndsPause();
}

// Piped names end at LF, CR LF or CR: the LF of a CR LF is no second line.
bool IsSecondHalfOfCrLf(const ScreenLine& line, const Key& key) {
  const bool afterCarriageReturn = lineFeedMayFollow;
  lineFeedMayFollow =
      line.ends == LineEnds::Name && !KeysAreTyped() && key == Key{KeyKind::Byte, EnterByte};
  return afterCarriageReturn && key == Key{KeyKind::Byte, LineFeedByte};
}

bool DrawnAgain(const ScreenLine& line, KeyKind kind) {
  return kind == KeyKind::Continued ? line.drawnAgainAfterStop : line.drawnAgainAfterResize;
}

}  // namespace

void DrawLine(const ScreenLine& line) {
  ForgetRedraws();
  line.draw();
}

std::optional<Key> ReadLineKey(const ScreenLine& line) {
  while (std::optional<Key> key = ReadKey()) {
    if (key->kind == KeyKind::Continued || key->kind == KeyKind::Resized) {
      if (DrawnAgain(line, key->kind)) {
        LineBreak();
        line.draw();
      }
      continue;
    }
    if (IsSecondHalfOfCrLf(line, *key)) continue;
    if (EndsLine(line.ends, *key)) return Key{KeyKind::Byte, EnterByte};
    return key;
  }
  return std::nullopt;
}
