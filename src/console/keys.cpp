#include "console/keys.h"

namespace {

constexpr std::uint8_t DeleteByte = 127;

bool IsParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsCsiFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool IsGraphic(std::uint8_t b) {
  return b >= 0x20 && b <= 0x7E;
}

KeyScan Ordinary(std::uint8_t b) {
  return {true, 1, {KeyKind::Byte, b == DeleteByte ? BackspaceByte : b}};
}

KeyScan Ignored(std::size_t consumed) {
  return {true, consumed, {KeyKind::Ignored, 0}};
}

// The bytes so far are a sequence that has not ended yet.
KeyScan Unfinished(std::size_t length, bool timedOut) {
  return timedOut ? Ignored(length) : KeyScan{false, 0, {KeyKind::Byte, 0}};
}

// ESC [ parameters intermediates final.
KeyScan ScanCsi(std::span<const std::uint8_t> pending, bool timedOut) {
  std::size_t i = 2;
  while (i < pending.size() && IsParameter(pending[i])) ++i;
  while (i < pending.size() && IsIntermediate(pending[i])) ++i;
  if (i == pending.size()) return Unfinished(i, timedOut);
  // A byte that breaks the grammar ends the sequence and is read as a key of its own.
  return IsCsiFinal(pending[i]) ? Ignored(i + 1) : Ignored(i);
}

// ESC O and one graphic byte.
KeyScan ScanSs3(std::span<const std::uint8_t> pending, bool timedOut) {
  if (pending.size() < 3) return Unfinished(pending.size(), timedOut);
  return IsGraphic(pending[2]) ? Ignored(3) : Ignored(2);
}

}  // namespace

KeyScan ScanKey(std::span<const std::uint8_t> pending, std::int64_t msSinceLastByte) {
  const bool timedOut = msSinceLastByte >= EscapeWaitMs;
  if (pending.empty()) return {false, 0, {KeyKind::Byte, 0}};
  if (pending[0] != EscapeByte) return Ordinary(pending[0]);
  if (pending.size() == 1) return timedOut ? Ordinary(EscapeByte) : Unfinished(1, false);
  const std::uint8_t second = pending[1];
  if (second == '[') return ScanCsi(pending, timedOut);
  if (second == 'O') return ScanSs3(pending, timedOut);
  return Ordinary(EscapeByte);
}
