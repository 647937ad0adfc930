// Where not even C.UTF-8 can be loaded, typed bytes are decoded as UTF-8 by
// the program's own rules. They must keep exactly the characters that the C
// library's UTF-8 keeps, drop exactly the bytes that it drops, and know no
// width above ASCII.
#include "console/characters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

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

// glibc's UTF-8 still takes the forms beyond U+10FFFF that the first UTF-8
// had, up to six bytes long, for characters; Unicode has none there, and the
// program's own rules keep none of them.
std::vector<TypedCharacter> WithinUnicode(std::vector<TypedCharacter> characters) {
  const std::string lastCodePoint = "\xf4\x8f\xbf\xbf";  // U+10FFFF
  std::erase_if(characters,
                [&](const TypedCharacter& character) { return character.bytes > lastCodePoint; });
  return characters;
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

// The library's C.UTF-8 is what the program's own rules are compared with.
class OwnUtf8 : public UnderCUtf8, public testing::WithParamInterface<SequenceFamily> {};

TEST_P(OwnUtf8, KeepsWhatTheLibrarysUtf8Keeps) {
  for (const std::string& typed : Sequences(GetParam())) {
    const std::vector<TypedCharacter> own = TypeAll(typed, nullptr);
    const std::vector<TypedCharacter> expected = WithinUnicode(TypeAll(typed, utf8));
    ASSERT_EQ(own.size(), expected.size()) << testing::PrintToString(typed);
    for (std::size_t i = 0; i < own.size(); ++i) {
      ASSERT_EQ(own[i].bytes, expected[i].bytes) << testing::PrintToString(typed);
      const bool ascii = static_cast<std::uint8_t>(own[i].bytes.front()) < 0x80;
      EXPECT_EQ(own[i].glyph.kind, ascii ? expected[i].glyph.kind : GlyphKind::UnknownWidth)
          << testing::PrintToString(typed);
      EXPECT_EQ(own[i].glyph.bytes, own[i].bytes.size());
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

// A character cut short by another key leaves nothing of itself to the next.
TEST_F(UnderCUtf8, AForgottenHalfCharacterLeavesNoByteBehind) {
  PartialCharacter partial;
  EXPECT_FALSE(AddTypedByte(partial, 0xC3, utf8));
  ForgetPartial(partial);
  const std::optional<TypedCharacter> next = AddTypedByte(partial, 'a', utf8);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bytes, "a");
}

// The locale's own control class counts too: glibc puts the line and
// paragraph separators there, which a terminal could act on.
TEST_F(UnderCUtf8, TheLocalesOwnControlsAreDropped) {
  EXPECT_TRUE(TypeAll("\xe2\x80\xa8\xe2\x80\xa9", utf8).empty());
  EXPECT_EQ(TypeAll("\xe2\x80\xa6", utf8).size(), 1U) << "an ellipsis is no control";
}

}  // namespace
