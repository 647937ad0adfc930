#include "console/keys.h"

#include <algorithm>
#include <optional>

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

bool IsDigit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}

// A number of a report's parameters, as large as it gets where a terminal
// is wider than any count would need.
std::uint16_t NumberOf(std::span<const std::uint8_t> digits) {
  std::uint32_t number = 0;
  for (const std::uint8_t digit : digits) {
    number = std::min<std::uint32_t>(number * 10 + (digit - '0'), 0xFFFF);
  }
  return static_cast<std::uint16_t>(number);
}

// The column of a cursor report's parameters, "row;column" after an optional
// "?", each at least one digit; none where they are anything else.
std::optional<std::uint16_t> ReportedColumn(std::span<const std::uint8_t> parameters) {
  if (!parameters.empty() && parameters[0] == '?') parameters = parameters.subspan(1);
  const auto separator = std::find(parameters.begin(), parameters.end(), ';');
  const std::span<const std::uint8_t> row(parameters.begin(), separator);
  if (separator == parameters.end() || row.empty()) return std::nullopt;
  const std::span<const std::uint8_t> column(separator + 1, parameters.end());
  if (column.empty() || !std::all_of(row.begin(), row.end(), IsDigit) ||
      !std::all_of(column.begin(), column.end(), IsDigit)) {
    return std::nullopt;
  }
  return NumberOf(column);
}

// A sequence's final byte, with its parameters and no intermediates: the
// terminal's answers, or a key.
KeyScan Final(std::span<const std::uint8_t> sequence, std::size_t parametersEnd) {
  const bool noIntermediates = parametersEnd + 1 == sequence.size();
  const std::span<const std::uint8_t> parameters = sequence.subspan(2, parametersEnd - 2);
  if (noIntermediates && sequence.back() == 'R') {
    if (const std::optional<std::uint16_t> column = ReportedColumn(parameters)) {
      return {true, sequence.size(), {KeyKind::CursorReport, 0, *column}};
    }
  }
  if (noIntermediates && sequence.back() == 'n' && parameters.size() == 1 && parameters[0] == '0') {
    return {true, sequence.size(), {KeyKind::StatusReport, 0}};
  }
  return Ignored(sequence.size());
}

// ESC [ parameters intermediates final.
KeyScan ScanCsi(std::span<const std::uint8_t> pending, bool timedOut) {
  std::size_t i = 2;
  while (i < pending.size() && IsParameter(pending[i])) ++i;
  const std::size_t parametersEnd = i;
  while (i < pending.size() && IsIntermediate(pending[i])) ++i;
  if (i == pending.size()) return Unfinished(i, timedOut);
  // A byte that breaks the grammar ends the sequence and is read as a key of its own.
  return IsCsiFinal(pending[i]) ? Final(pending.first(i + 1), parametersEnd) : Ignored(i);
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

bool MayBecomeAnAnswer(std::span<const std::uint8_t> pending) {
  if (pending.empty() || pending[0] != EscapeByte) return false;
  if (pending.size() > 1 && pending[1] != '[') return false;
  std::size_t i = 2;
  if (i < pending.size() && pending[i] == '?') ++i;
  return std::all_of(pending.begin() + static_cast<std::ptrdiff_t>(std::min(i, pending.size())),
                     pending.end(), [](std::uint8_t b) { return IsDigit(b) || b == ';'; });
}
