#include "console/keys.h"

#include <algorithm>

namespace {

constexpr std::uint8_t DeleteByte = 127;
// Code of a sequence that names no key the program knows.
constexpr std::uint8_t UnknownKey = 0;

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

struct FinalCode {
  std::uint8_t finalByte;
  std::uint8_t code;
};

// The classic PC scan codes of the cursor keys, by the final byte of their
// CSI or SS3 sequence.
constexpr FinalCode CursorKeys[] = {
    {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75}, {'H', 71},
    {'F', 79}, {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62},
};

struct NumberCode {
  int number;
  std::uint8_t code;
};

// Keys sent as CSI number ~.
constexpr NumberCode TildeKeys[] = {
    {1, 71},  {2, 82},  {3, 83},  {4, 79},  {5, 73},   {6, 81},   {7, 71},
    {8, 79},  {11, 59}, {12, 60}, {13, 61}, {14, 62},  {15, 63},  {17, 64},
    {18, 65}, {19, 66}, {20, 67}, {21, 68}, {23, 133}, {24, 134},
};

std::uint8_t CursorCode(std::uint8_t finalByte) {
  const auto* found =
      std::find_if(std::begin(CursorKeys), std::end(CursorKeys),
                   [&](const FinalCode& row) { return row.finalByte == finalByte; });
  return found == std::end(CursorKeys) ? UnknownKey : found->code;
}

std::uint8_t TildeCode(std::span<const std::uint8_t> parameters) {
  int number = 0;
  for (const std::uint8_t b : parameters) {
    if (b < '0' || b > '9' || number > 99) break;
    number = number * 10 + (b - '0');
  }
  const auto* found = std::find_if(std::begin(TildeKeys), std::end(TildeKeys),
                                   [&](const NumberCode& row) { return row.number == number; });
  return found == std::end(TildeKeys) ? UnknownKey : found->code;
}

KeyScan Ordinary(std::uint8_t b) {
  return {true, 1, {KeyKind::Byte, b == DeleteByte ? BackspaceByte : b}};
}

KeyScan Special(std::size_t consumed, std::uint8_t code) {
  return {true, consumed, {KeyKind::Special, code}};
}

// The bytes so far are a sequence that has not ended yet.
KeyScan Unfinished(std::size_t length, bool timedOut) {
  return timedOut ? Special(length, UnknownKey) : KeyScan{false, 0, {KeyKind::Byte, 0}};
}

// ESC [ parameters intermediates final.
KeyScan ScanCsi(std::span<const std::uint8_t> pending, bool timedOut) {
  std::size_t i = 2;
  while (i < pending.size() && IsParameter(pending[i])) ++i;
  const std::size_t parametersEnd = i;
  while (i < pending.size() && IsIntermediate(pending[i])) ++i;
  if (i == pending.size()) return Unfinished(i, timedOut);
  // A byte that breaks the grammar ends the sequence and is read as a key of its own.
  if (!IsCsiFinal(pending[i])) return Special(i, UnknownKey);
  const std::uint8_t finalByte = pending[i];
  const std::uint8_t code =
      finalByte == '~' ? TildeCode(pending.subspan(2, parametersEnd - 2)) : CursorCode(finalByte);
  return Special(i + 1, code);
}

// ESC O and one graphic byte.
KeyScan ScanSs3(std::span<const std::uint8_t> pending, bool timedOut) {
  if (pending.size() < 3) return Unfinished(pending.size(), timedOut);
  if (!IsGraphic(pending[2])) return Special(2, UnknownKey);
  return Special(3, CursorCode(pending[2]));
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
