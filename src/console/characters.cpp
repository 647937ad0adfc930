#include "console/characters.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <string_view>

#include "console/character_widths.h"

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
  // C.UTF-8 is a locale file like any other, which Debian's libc-bin
  // installs and some minimal images and other systems lack. Without it
  // there is no typing locale: the program decodes UTF-8 itself and takes
  // the widths from its own table of Unicode's data.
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

// The well-formed UTF-8 sequences by their first byte: how many bytes they
// take, which bits of the first one the character keeps, and the range of
// the second, which keeps out the overlong forms, the surrogates and all
// above U+10FFFF. Every later byte is a continuation, 0x80 to 0xBF.
struct Utf8Lead {
  std::uint8_t first;
  std::uint8_t last;
  std::uint8_t length;
  std::uint8_t bits;
  std::uint8_t secondLowest;
  std::uint8_t secondHighest;
};

constexpr std::array<Utf8Lead, 9> Utf8Leads{{
    {0x00, 0x7F, 1, 0x7F, 0x00, 0x00},
    {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x07, 0x80, 0x8F},
}};

constexpr std::uint8_t ContinuationLowest = 0x80;
constexpr std::uint8_t ContinuationHighest = 0xBF;

// The bytes so far, all but the last already found good.
Step DecodeUtf8(std::string_view bytes, wchar_t& character) {
  const auto first = static_cast<std::uint8_t>(bytes.front());
  const auto* lead = std::find_if(Utf8Leads.begin(), Utf8Leads.end(), [first](const Utf8Lead& l) {
    return first >= l.first && first <= l.last;
  });
  if (lead == Utf8Leads.end()) return Step::Invalid;
  if (bytes.size() > 1) {
    const auto last = static_cast<std::uint8_t>(bytes.back());
    const bool second = bytes.size() == 2;
    if (last < (second ? lead->secondLowest : ContinuationLowest) ||
        last > (second ? lead->secondHighest : ContinuationHighest))
      return Step::Invalid;
  }
  if (bytes.size() < lead->length) return Step::More;
  character = static_cast<wchar_t>(first & lead->bits);
  for (const char continuation : bytes.substr(1)) {
    character = static_cast<wchar_t>((character << 6) | (continuation & 0x3F));
  }
  return Step::Done;
}

// The C0 and C1 controls and DEL, and the line and paragraph separators,
// whatever the locale says: a terminal that honours 8-bit controls takes
// U+009B for CSI, and some take the separators for a line end. A code page's
// own control class counts too.
bool IsControl(wchar_t character, locale_t codePage) {
  if (character < 0x80 && IsControlByte(static_cast<std::uint8_t>(character))) return true;
  if (character >= 0x80 && character <= 0x9F) return true;
  if (character == 0x2028 || character == 0x2029) return true;
  return codePage != nullptr && iswcntrl_l(static_cast<wint_t>(character), codePage) != 0;
}

// The class of the character in the own table, or none where it takes one column.
std::optional<WidthClass> WidthClassOf(wchar_t character) {
  const auto point = static_cast<char32_t>(character);
  const auto* range =
      std::lower_bound(std::begin(WidthRanges), std::end(WidthRanges), point,
                       [](const WidthRange& r, char32_t wanted) { return r.last < wanted; });
  if (range == std::end(WidthRanges) || range->first > point) return std::nullopt;
  return range->widthClass;
}

// The glyph by the program's own table, for UTF-8 with no library locale.
Glyph OwnGlyph(std::optional<WidthClass> widthClass, std::uint8_t byteCount) {
  if (!widthClass) return {GlyphKind::Printing, 1, byteCount};
  switch (*widthClass) {
    case WidthClass::Mark:
    case WidthClass::ZeroWidth:
      return {GlyphKind::Printing, 0, byteCount};
    case WidthClass::Wide:
      return {GlyphKind::Printing, 2, byteCount};
    case WidthClass::Joiner:
      return {GlyphKind::Joiner, 0, byteCount};
    case WidthClass::Unknown:
      break;
  }
  return {GlyphKind::UnknownWidth, 0, byteCount};
}

// The library's width where the own table knows one and the two agree: the
// terminal draws by tables of its own, older or newer than either, and a
// width that only one of them gives is not one to count on. A mark takes no
// column in any locale: the tables of CP1255, CP1258 and TCVN5712-1 give it
// one, and the terminal draws it on the letter before it.
Glyph LibraryGlyph(wchar_t character, std::uint8_t byteCount, locale_t typing) {
  const std::optional<WidthClass> widthClass = WidthClassOf(character);
  const Glyph own = OwnGlyph(widthClass, byteCount);
  if (own.kind != GlyphKind::Printing || widthClass == WidthClass::Mark) return own;
  const locale_t previous = uselocale(typing);
  const int width = wcwidth(character);
  uselocale(previous);
  if (width != own.width) return {GlyphKind::UnknownWidth, 0, byteCount};
  return own;
}

Glyph GlyphOf(wchar_t character, std::size_t byteCount, locale_t typing) {
  const auto count = static_cast<std::uint8_t>(byteCount);
  if (character == SpaceByte) return {GlyphKind::Space, 1, count};
  if (character < 0x80) return {GlyphKind::Printing, 1, count};
  if (typing == nullptr) return OwnGlyph(WidthClassOf(character), count);
  return LibraryGlyph(character, count, typing);
}

bool IsUtf8(locale_t typing) {
  return typing == nullptr || std::strcmp(nl_langinfo_l(CODESET, typing), "UTF-8") == 0;
}

}  // namespace

std::optional<TypedCharacter> AddTypedByte(PartialCharacter& partial, std::uint8_t byte) {
  return AddTypedByte(partial, byte, TypingLocale());
}

std::optional<TypedCharacter> AddTypedByte(PartialCharacter& partial, std::uint8_t byte,
                                           locale_t typing) {
  const bool continuing = !partial.bytes.empty();
  partial.bytes.push_back(static_cast<char>(byte));
  // In every UTF-8 locale the program's own rules say what is a character:
  // glibc's take forms beyond U+10FFFF and five- and six-byte ones too, which
  // no terminal draws, so the name would hold bytes the screen does not show.
  const bool utf8 = IsUtf8(typing);
  wchar_t character = 0;
  const Step step =
      utf8 ? DecodeUtf8(partial.bytes, character) : DecodeByLocale(typing, partial, character);
  if (step == Step::More) return std::nullopt;
  std::string bytes = std::move(partial.bytes);
  ForgetPartial(partial);
  if (step == Step::Invalid) {
    // The byte may begin a character of its own.
    return continuing ? AddTypedByte(partial, byte, typing) : std::nullopt;
  }
  if (IsControl(character, utf8 ? nullptr : typing)) return std::nullopt;
  const Glyph glyph = GlyphOf(character, bytes.size(), typing);
  return TypedCharacter{std::move(bytes), glyph};
}

bool IsControlByte(std::uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

void ForgetPartial(PartialCharacter& partial) {
  partial.bytes.clear();
  partial.state = {};
}
