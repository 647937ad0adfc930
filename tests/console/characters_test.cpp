// Typed bytes under UTF-8 are decoded by the program's own rules, with a
// C library's locale or without one: they must keep exactly the characters
// that the library's UTF-8 keeps within Unicode, and drop exactly the bytes
// that it drops. Widths come from the library where it has a locale, and
// from the program's own table of Unicode's data where it has none; a mark
// takes no column in any locale.
#include "console/characters.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiled_locale.h"
#include "console/character_widths.h"
#include "row_name.h"

namespace {

// The typing locale that glibc ships, or a skip where it is not installed.
class UnderCUtf8 : public testing::Test {
 protected:
  void SetUp() override {
    if (utf8 == nullptr) GTEST_SKIP() << "C.UTF-8 is not installed";
  }
  void TearDown() override {
    if (utf8 != nullptr) freelocale(utf8);
  }
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
};

std::vector<TypedCharacter> TypeAll(const std::string& bytes, locale_t typing) {
  PartialCharacter partial;
  std::vector<TypedCharacter> kept;
  for (const char byte : bytes) {
    if (auto character = AddTypedByte(partial, static_cast<std::uint8_t>(byte), typing)) {
      kept.push_back(std::move(*character));
    }
  }
  return kept;
}

// Every byte, and the bytes at the edges of the ranges that the rules of
// UTF-8 tell apart, with ASCII that may begin a character of its own.
std::vector<std::uint8_t> EveryByte() {
  std::vector<std::uint8_t> bytes;
  for (int byte = 0; byte <= 0xFF; ++byte) bytes.push_back(static_cast<std::uint8_t>(byte));
  return bytes;
}
const std::vector<std::uint8_t> EdgeBytes = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                             0xA0, 0xBF, 0xC0, 0xC2, 0xE1, 0xF4};

// The characters that glibc's own UTF-8 gives for the bytes, typed one at
// a time: a byte that breaks a character begins one of its own, and the
// controls are dropped. glibc still takes the forms beyond U+10FFFF that
// the first UTF-8 had, up to six bytes long, for characters; Unicode has
// none there, no terminal draws them, and the program keeps none of them.
std::vector<std::string> LibraryCharacters(const std::string& bytes, locale_t utf8) {
  const std::string lastCodePoint = "\xf4\x8f\xbf\xbf";  // U+10FFFF
  const locale_t previous = uselocale(utf8);
  std::vector<std::string> kept;
  std::string partial;
  std::mbstate_t state{};
  for (const char byte : bytes) {
    partial.push_back(byte);
    for (;;) {
      wchar_t character = 0;
      const std::size_t got = std::mbrtowc(&character, &partial.back(), 1, &state);
      if (got == static_cast<std::size_t>(-2)) break;
      const std::string whole = std::exchange(partial, {});
      state = {};
      if (got == static_cast<std::size_t>(-1)) {
        if (whole.size() == 1) break;
        partial.push_back(whole.back());
        continue;
      }
      const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F) ||
                           iswcntrl(static_cast<wint_t>(character)) != 0;
      if (!control && whole <= lastCodePoint) kept.push_back(whole);
      break;
    }
  }
  uselocale(previous);
  return kept;
}

// Each first byte in [firstLead, lastLead], then every combination of the
// bytes in `later`. The sequences are made when the row runs: the four-byte
// family alone is some 300,000 strings, which every process of the test
// program made at its start, a fifth of a second each.
struct SequenceFamily {
  const char* name;
  std::uint8_t firstLead;
  std::uint8_t lastLead;
  std::vector<std::vector<std::uint8_t>> later;
};

std::vector<std::string> Sequences(const SequenceFamily& family) {
  std::vector<std::string> sequences;
  for (int lead = family.firstLead; lead <= family.lastLead; ++lead) {
    sequences.emplace_back(1, static_cast<char>(lead));
  }
  for (const std::vector<std::uint8_t>& choices : family.later) {
    std::vector<std::string> longer;
    for (const std::string& start : sequences) {
      for (const std::uint8_t byte : choices) longer.push_back(start + static_cast<char>(byte));
    }
    sequences = std::move(longer);
  }
  return sequences;
}

// The library's C.UTF-8 is what the program's own rules are compared with,
// with that locale loaded and without it.
class OwnUtf8 : public UnderCUtf8, public testing::WithParamInterface<SequenceFamily> {};

TEST_P(OwnUtf8, KeepsWhatTheLibrarysUtf8Keeps) {
  for (const std::string& typed : Sequences(GetParam())) {
    const std::vector<std::string> expected = LibraryCharacters(typed, utf8);
    for (const locale_t typing : {utf8, locale_t{nullptr}}) {
      const std::vector<TypedCharacter> kept = TypeAll(typed, typing);
      ASSERT_EQ(kept.size(), expected.size()) << testing::PrintToString(typed);
      for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].bytes, expected[i]) << testing::PrintToString(typed);
        ASSERT_EQ(kept[i].glyph.byteCount, kept[i].bytes.size());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OwnUtf8,
    testing::Values(SequenceFamily{"OneByte", 0x00, 0xFF, {}},
                    SequenceFamily{"TwoBytes", 0x80, 0xFF, {EveryByte()}},
                    SequenceFamily{"ThreeBytes", 0xE0, 0xEF, {EveryByte(), EdgeBytes}},
                    SequenceFamily{"FourBytes", 0xF0, 0xF7, {EveryByte(), EdgeBytes, EdgeBytes}}),
    RowName());

// A character cut short by another key leaves nothing of itself to the
// next: 0xA1 alone is no character, and after a 0xC3 kept it would be U+00E1.
TEST_F(UnderCUtf8, AForgottenHalfCharacterLeavesNoByteBehind) {
  for (const locale_t typing : {utf8, locale_t{nullptr}}) {
    PartialCharacter partial;
    EXPECT_FALSE(AddTypedByte(partial, 0xC3, typing));
    ForgetPartial(partial);
    EXPECT_FALSE(AddTypedByte(partial, 0xA1, typing)) << (typing == nullptr ? "own" : "library");
    const std::optional<TypedCharacter> next = AddTypedByte(partial, 'a', typing);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->bytes, "a");
  }
}

// glibc puts the line and paragraph separators among the controls, which a
// terminal could act on: dropped with its UTF-8 and without it.
TEST_F(UnderCUtf8, TheSeparatorsAreDroppedInBothSetUps) {
  for (const locale_t typing : {utf8, locale_t{nullptr}}) {
    EXPECT_TRUE(TypeAll("\xe2\x80\xa8\xe2\x80\xa9", typing).empty());
    EXPECT_EQ(TypeAll("\xe2\x80\xa6", typing).size(), 1U) << "an ellipsis is no control";
  }
}

// A terminal that honours 8-bit controls takes U+009B for CSI: every C1
// control is dropped, with the library's UTF-8 and without it.
TEST_F(UnderCUtf8, EveryC1ControlIsDropped) {
  for (const locale_t typing : {utf8, locale_t{nullptr}}) {
    for (int control = 0x80; control <= 0x9F; ++control) {
      const std::string bytes{'\xc2', static_cast<char>(control)};
      EXPECT_TRUE(TypeAll(bytes, typing).empty()) << std::hex << control;
    }
  }
}

struct WidthCase {
  const char* name;
  std::string bytes;  // one character in UTF-8
  Glyph withTheLibrary;
  Glyph withoutIt;  // by the program's own table
};

class CharacterWidth : public UnderCUtf8, public testing::WithParamInterface<WidthCase> {};

TEST_P(CharacterWidth, ComesFromTheLibraryOrTheOwnTable) {
  const WidthCase& c = GetParam();
  for (const auto& [typing, glyph] :
       {std::pair{utf8, c.withTheLibrary}, std::pair{locale_t{nullptr}, c.withoutIt}}) {
    const std::vector<TypedCharacter> kept = TypeAll(c.bytes, typing);
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept[0].glyph.kind, glyph.kind) << (typing == nullptr ? "own" : "library");
    EXPECT_EQ(kept[0].glyph.width, glyph.width) << (typing == nullptr ? "own" : "library");
    EXPECT_EQ(kept[0].glyph.byteCount, c.bytes.size());
  }
}

constexpr Glyph Columns(std::uint8_t width) {
  return {GlyphKind::Printing, width, 0};
}
constexpr Glyph UnknownWidth{GlyphKind::UnknownWidth, 0, 0};
constexpr Glyph Joiner{GlyphKind::Joiner, 0, 0};

// A width is known only where terminals agree on it: in the library's locale
// too, whatever its wcwidth says.
INSTANTIATE_TEST_SUITE_P(
    Unicode, CharacterWidth,
    testing::Values(
        WidthCase{"AnAccentedLetter", "\xc3\xa1", Columns(1), Columns(1)},
        WidthCase{"ACombiningAcute", "\xcc\x81", Columns(0), Columns(0)},
        WidthCase{"AHebrewPoint", "\xd6\xb8", Columns(0), Columns(0)},
        WidthCase{"AnEnclosingCircle", "\xe2\x83\x9d", Columns(0), Columns(0)},
        WidthCase{"AZeroWidthSpace", "\xe2\x80\x8b", Columns(0), Columns(0)},
        WidthCase{"ASoftHyphenIsDrawn", "\xc2\xad", Columns(1), Columns(1)},
        WidthCase{"AHangulVowelJoinsItsSyllable", "\xe1\x85\xa0", Columns(0), Columns(0)},
        WidthCase{"AChineseCharacter", "\xe4\xb8\xad", Columns(2), Columns(2)},
        WidthCase{"AnEmoji", "\xf0\x9f\x98\x80", Columns(2), Columns(2)},
        WidthCase{"AnEmojiOfUnicode13", "\xf0\x9f\xa5\xb2", Columns(2), Columns(2)},
        WidthCase{"APrivateUseCharacter", "\xee\x80\x80", Columns(1), Columns(1)},
        WidthCase{"AnUnassignedCodePoint", "\xcd\xb8", UnknownWidth, UnknownWidth},
        // Newer than the tables of the oldest systems: U+1FAE0 (14.0),
        // U+11B00 and the mark U+1E08F (15.0).
        WidthCase{"AnEmojiOfUnicode14", "\xf0\x9f\xab\xa0", UnknownWidth, UnknownWidth},
        WidthCase{"ADevanagariHeadMarkOfUnicode15", "\xf0\x91\xac\x80", UnknownWidth, UnknownWidth},
        WidthCase{"AMarkOfUnicode15", "\xf0\x9e\x82\x8f", UnknownWidth, UnknownWidth},
        // Made wide by Unicode 16, or by glibc's own rules.
        WidthCase{"AYijingTrigram", "\xe2\x98\xb0", UnknownWidth, UnknownWidth},
        WidthCase{"ACountingRod", "\xf0\x9d\x8d\xa0", UnknownWidth, UnknownWidth},
        WidthCase{"AYijingHexagram", "\xe4\xb7\x80", UnknownWidth, UnknownWidth},
        WidthCase{"ACircledNumberOnABlackSquare", "\xe3\x89\x88", UnknownWidth, UnknownWidth},
        // Drawn joined to the character before, or not.
        WidthCase{"ASkinToneModifier", "\xf0\x9f\x8f\xbb", UnknownWidth, UnknownWidth},
        WidthCase{"TheEmojiVariationSelector", "\xef\xb8\x8f", UnknownWidth, UnknownWidth},
        WidthCase{"AnotherVariationSelectorIsAMark", "\xef\xb8\x80", Columns(0), Columns(0)},
        WidthCase{"ARegionalIndicator", "\xf0\x9f\x87\xa6", UnknownWidth, UnknownWidth},
        WidthCase{"ATagCharacter", "\xf3\xa0\x81\xa7", UnknownWidth, UnknownWidth},
        WidthCase{"TheZeroWidthJoiner", "\xe2\x80\x8d", Joiner, Joiner},
        // Drawn in none, one or two columns.
        WidthCase{"TheHangulFiller", "\xe3\x85\xa4", UnknownWidth, UnknownWidth},
        WidthCase{"TheHalfwidthHangulFiller", "\xef\xbe\xa0", UnknownWidth, UnknownWidth},
        WidthCase{"TheHangulChoseongFiller", "\xe1\x85\x9f", UnknownWidth, UnknownWidth}),
    RowName());

// The own table's rules stand for glibc's: every width it knows is the
// width that glibc's C.UTF-8 gives, so that a machine without the locale
// counts as one with it does.
TEST_F(UnderCUtf8, EveryKnownWidthOfTheOwnTableIsTheLibrarys) {
  const locale_t previous = uselocale(utf8);
  std::size_t differing = 0;
  std::string shown;  // the first few
  for (char32_t point = 0; point <= 0x10FFFF; ++point) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = wcrtomb(bytes, static_cast<wchar_t>(point), &state);
    if (length == static_cast<std::size_t>(-1)) continue;  // a surrogate
    const std::vector<TypedCharacter> kept = TypeAll({bytes, length}, nullptr);
    if (kept.empty()) continue;  // a control, dropped
    const Glyph& glyph = kept[0].glyph;
    if (glyph.kind != GlyphKind::Printing && glyph.kind != GlyphKind::Space) continue;
    const int width = wcwidth(static_cast<wchar_t>(point));
    if (width != glyph.width && ++differing <= 20) {
      std::array<char, 64> each{};
      std::snprintf(each.data(), each.size(), "U+%04X: %d by the own table, %d by the library\n",
                    static_cast<unsigned>(point), glyph.width, width);
      shown += each.data();
    }
  }
  uselocale(previous);
  EXPECT_EQ(differing, 0U) << shown;
}

// The table is in order and without overlaps, which its lookup relies on.
TEST(OwnWidthTable, IsInOrder) {
  for (std::size_t i = 0; i < std::size(WidthRanges); ++i) {
    EXPECT_LE(WidthRanges[i].first, WidthRanges[i].last) << i;
    if (i > 0) {
      EXPECT_LT(WidthRanges[i - 1].last, WidthRanges[i].first) << i;
    }
  }
}

// The glyphs of `bytes` typed in the locale `name` from the folder `locales`,
// or none where this build's C library cannot decode with it, as where it
// gives nothing for `letter`: a cross build's has no converters for the code
// pages. In a child: glibc's newlocale loses the copy of LOCPATH it splits,
// which LeakSanitizer would take for a leak of the test's.
std::optional<std::vector<Glyph>> GlyphsIn(const std::string& locales, const char* name,
                                           const std::string& letter, const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    setenv("LOCPATH", locales.c_str(), 1);
    const locale_t typing = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (typing == nullptr || TypeAll(letter, typing).empty()) _exit(1);
    for (const TypedCharacter& character : TypeAll(bytes, typing)) {
      [[maybe_unused]] const ssize_t put = write(ends[1], &character.glyph, sizeof(Glyph));
    }
    _exit(0);
  }
  close(ends[1]);
  std::vector<Glyph> glyphs;
  Glyph glyph{};
  while (read(ends[0], &glyph, sizeof glyph) == sizeof glyph) glyphs.push_back(glyph);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return glyphs;
}

// Code pages whose C library tables give a mark one column: the mark is
// drawn on the letter before it, and takes none.
TEST(CodePageMarks, TakeNoColumn) {
  const std::optional<std::string> compiled = CompileLocale("he_IL", "CP1255");
  if (!compiled) GTEST_SKIP() << "localedef or the character map CP1255 is missing";
  // Alef, then qamats.
  const std::optional<std::vector<Glyph>> glyphs =
      GlyphsIn(*compiled, "he_IL.CP1255", "\xe0", "\xe0\xc8");
  std::filesystem::remove_all(*compiled);
  if (!glyphs) GTEST_SKIP() << "this build's C library does not decode CP1255";
  ASSERT_EQ(glyphs->size(), 2U);
  EXPECT_EQ((*glyphs)[0].width, 1);
  EXPECT_EQ((*glyphs)[1].kind, GlyphKind::Printing);
  EXPECT_EQ((*glyphs)[1].width, 0);
}

// GBK's table gives every character of two bytes two columns, where
// Unicode's data gives the ambiguous ones one, and terminals draw them in
// either: a width counts only where the library and the own table agree.
// U+4E2D is wide in both, U+00A7 only in GBK.
TEST(CodePageWidths, CountOnlyWhereTheOwnTableAgrees) {
  const std::optional<std::string> compiled = CompileLocale("zh_CN", "GBK");
  if (!compiled) GTEST_SKIP() << "localedef or the character map GBK is missing";
  const std::optional<std::vector<Glyph>> glyphs =
      GlyphsIn(*compiled, "zh_CN.GBK", "\xd6\xd0", "\xd6\xd0\xa1\xec");
  std::filesystem::remove_all(*compiled);
  if (!glyphs) GTEST_SKIP() << "this build's C library does not decode GBK";
  ASSERT_EQ(glyphs->size(), 2U);
  EXPECT_EQ((*glyphs)[0].kind, GlyphKind::Printing);
  EXPECT_EQ((*glyphs)[0].width, 2);
  EXPECT_EQ((*glyphs)[1].kind, GlyphKind::UnknownWidth);
}

}  // namespace
