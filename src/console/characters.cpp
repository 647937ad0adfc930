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
  // Built into the C library since glibc 2.35. Where even this is missing,
  // every byte is a character of its own, and one above ASCII has no known
  // width, so an erase of it draws the line again.
  return newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
}

locale_t TypingLocale() {
  static const locale_t typing = LoadTypingLocale();
  return typing;
}

enum class Step : std::uint8_t { More, Done, Invalid };

// No character set gives it: what a decoding that has given none leaves.
constexpr wchar_t NoCharacter = -1;

// glibc's decoders for CP1255, CP1258 and TCVN5712-1 hold a letter back in
// case a combining accent follows: they consume its byte and give no
// character until the next byte comes. At a keyboard that can be a long time
// or never, and the name shown must be the name kept, so the letter is taken
// at once by ending the input behind it: for an empty string glibc gives the
// character it holds. Every byte of these single-byte code pages is then a
// character of its own, an accent typed after its letter included. Decoding
// them a byte at a time by btowc is no way round: it gives WEOF for exactly
// the letters held back.
Step DecodeByLocale(locale_t typing, PartialCharacter& partial, wchar_t& character) {
  const locale_t previous = uselocale(typing);
  character = NoCharacter;
  std::size_t got = std::mbrtowc(&character, &partial.bytes.back(), 1, &partial.state);
  if (got == 1 && character == NoCharacter) got = std::mbrtowc(&character, "", 1, &partial.state);
  uselocale(previous);
  if (got == static_cast<std::size_t>(-2)) return Step::More;
  if (got == static_cast<std::size_t>(-1) || character == NoCharacter) return Step::Invalid;
  return Step::Done;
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
  Step step = Step::Done;
  if (typing != nullptr) {
    step = DecodeByLocale(typing, partial, character);
  } else {
    character = byte;
  }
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
