#include "console/characters.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string_view>

namespace {

constexpr std::uint8_t SpaceByte = 32;

// The LC_CTYPE the environment names, by the usual precedence.
std::string_view LocaleNamed() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

locale_t LoadTypingLocale() {
  const std::string name(LocaleNamed());
  if (name != "C" && name != "POSIX") {
    if (const locale_t named = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr)) return named;
  }
  // Empty where not even this is installed: then UTF-8 is decoded by hand
  // and no width beyond ASCII is known.
  return newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
}

locale_t TypingLocale() {
  static const locale_t typing = LoadTypingLocale();
  return typing;
}

// Where no UTF-8 locale can be loaded at all, the shortest forms of UTF-8
// are decoded here, as the C library would.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of a complete sequence, or nothing for a form UTF-8 does not
// allow: an overlong one, a surrogate, one past U+10FFFF.
std::optional<wchar_t> Utf8CodePoint(std::string_view bytes) {
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t point = static_cast<std::uint8_t>(bytes.front()) & (0xFFU >> (bytes.size() + 1));
  if (bytes.size() == 1) point = static_cast<std::uint8_t>(bytes.front());
  for (const char byte : bytes.substr(1)) {
    if ((static_cast<std::uint8_t>(byte) & 0xC0U) != 0x80U) return std::nullopt;
    point = (point << 6U) | (static_cast<std::uint8_t>(byte) & 0x3FU);
  }
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  if (point < Smallest[bytes.size()] || point > 0x10FFFF || surrogate) return std::nullopt;
  return static_cast<wchar_t>(point);
}

enum class Step : std::uint8_t { More, Done, Invalid };

Step DecodeByHand(PartialCharacter& partial, wchar_t& character) {
  const std::size_t length = Utf8Length(static_cast<std::uint8_t>(partial.bytes.front()));
  if (length == 0) return Step::Invalid;
  if (partial.bytes.size() < length) {
    const auto last = static_cast<std::uint8_t>(partial.bytes.back());
    return partial.bytes.size() == 1 || (last & 0xC0U) == 0x80U ? Step::More : Step::Invalid;
  }
  const std::optional<wchar_t> point = Utf8CodePoint(partial.bytes);
  if (!point) return Step::Invalid;
  character = *point;
  return Step::Done;
}

Step DecodeByLocale(locale_t typing, PartialCharacter& partial, wchar_t& character) {
  const locale_t previous = uselocale(typing);
  const std::size_t got = std::mbrtowc(&character, &partial.bytes.back(), 1, &partial.state);
  uselocale(previous);
  if (got == static_cast<std::size_t>(-2)) return Step::More;
  return got == static_cast<std::size_t>(-1) ? Step::Invalid : Step::Done;
}

// The C0 and C1 controls and DEL, whatever the locale says: a terminal that
// honours 8-bit controls takes U+009B for CSI.
bool IsControl(wchar_t character, locale_t typing) {
  if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) return true;
  return typing != nullptr && iswcntrl_l(static_cast<wint_t>(character), typing) != 0;
}

Glyph GlyphOf(wchar_t character, std::size_t bytes, locale_t typing) {
  const auto size = static_cast<std::uint8_t>(bytes);
  if (character == SpaceByte) return {GlyphKind::Space, 1, size};
  if (character < 0x80) return {GlyphKind::Printing, 1, size};
  if (typing == nullptr) return {GlyphKind::UnknownWidth, 0, size};
  const locale_t previous = uselocale(typing);
  const int width = wcwidth(character);
  uselocale(previous);
  if (width < 0) return {GlyphKind::UnknownWidth, 0, size};
  return {GlyphKind::Printing, static_cast<std::uint8_t>(width > 2 ? 2 : width), size};
}

}  // namespace

std::optional<TypedCharacter> AddTypedByte(PartialCharacter& partial, std::uint8_t byte) {
  const locale_t typing = TypingLocale();
  const bool continuing = !partial.bytes.empty();
  partial.bytes.push_back(static_cast<char>(byte));
  wchar_t character = 0;
  const Step step = typing != nullptr ? DecodeByLocale(typing, partial, character)
                                      : DecodeByHand(partial, character);
  if (step == Step::More) return std::nullopt;
  std::string bytes = std::move(partial.bytes);
  ForgetPartial(partial);
  if (step == Step::Invalid) {
    // The byte may begin a character of its own.
    return continuing ? AddTypedByte(partial, byte) : std::nullopt;
  }
  if (IsControl(character, typing)) return std::nullopt;
  const Glyph glyph = GlyphOf(character, bytes.size(), typing);
  return TypedCharacter{std::move(bytes), glyph};
}

void ForgetPartial(PartialCharacter& partial) {
  partial.bytes.clear();
  partial.state = {};
}
