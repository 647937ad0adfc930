#include "input/description_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "pipeline.h"
#include "reference_text.h"

namespace {

struct TextCase {
  std::string file;
  std::string normalised;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.file);
}

class JoiningAndNormalising : public testing::TestWithParam<TextCase> {};

TEST_P(JoiningAndNormalising, GivesOneLineOfSingleSpacedWords) {
  EXPECT_EQ(NormalisedText(GetParam().file), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JoiningAndNormalising,
    testing::Values(TextCase{"abc", "abc "}, TextCase{"abc\n", "abc "},
                    TextCase{"abc\r\ndef\r\n", "abc def "}, TextCase{"abc\rdef", "abc def "},
                    TextCase{"abc\ndef\n", "abc def "},
                    // Empty lines and trailing spaces inside the file leave no trace.
                    TextCase{"abc\n\ndef\n", "abc def "}, TextCase{"abc \ndef\n", "abc def "},
                    // A last line that is empty or ends in a space leaves a second space.
                    TextCase{"abc\n\n", "abc  "}, TextCase{"abc \n", "abc  "},
                    TextCase{"abc\n \n", "abc  "}, TextCase{"  lead\n  next  \n", "lead next  "},
                    TextCase{"\n", " "}, TextCase{"\r\n", " "}, TextCase{"\tabc\n", "\tabc "},
                    TextCase{"abc\t\n", "abc\t "}, TextCase{"ab\ncd\n", "ab cd "},
                    // LF CR is two line ends with an empty line between them.
                    TextCase{"a\n\rb\n", "a b "},
                    // Only the very first byte is checked for SUB; inside it is a word byte.
                    TextCase{"a\x1a"
                             "b\n",
                             "a\x1a"
                             "b "},
                    TextCase{std::string("a\0b\n", 4), std::string("a\0b ", 4)},
                    TextCase{"a\r\r\nb", "a b "}));

TEST(JoinLines, KeepsALastLineWithoutLineEndAndDropsAFinalLineEnd) {
  for (const auto& [file, joined] : {std::pair{"abc", " abc"},
                                     {"abc\n", " abc"},
                                     {"abc\n\n", " abc "},
                                     {"\n", " "},
                                     {"a\r", " a"}}) {
    std::string text = std::string(" ") + file;
    text.resize(JoinLines(text.data(), text.size()));
    EXPECT_EQ(text, joined) << "file " << testing::PrintToString(std::string(file));
  }
}

TEST(JoinLines, ReadsLongLinesWhole) {
  const std::string line(100000, 'x');
  EXPECT_EQ(NormalisedText(line + "\n" + line), line + " " + line + " ");
}

}  // namespace

namespace {

// Texts of the bytes that matter to joining and normalising, long enough for
// the 16-byte block paths, split into pieces at random places.
class AgainstTheRules : public testing::TestWithParam<std::string_view> {};

std::string RandomText(std::mt19937& random, std::string_view alphabet) {
  std::uniform_int_distribution<std::size_t> length(1, 300);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

TEST_P(AgainstTheRules, JoiningInPiecesAndNormalisingAgreeWithTheRules) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string file = RandomText(random, GetParam());
    std::string text = " " + file + " ";
    JoinState state;
    std::size_t joined = 1;
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t piece = std::min(file.size() - at, std::size_t{random() % 40 + 1});
      // Each piece is moved next to the joined text, as the reader reads it.
      std::memmove(text.data() + joined, file.data() + at, piece);
      joined = JoinPiece(text.data(), joined, piece, state);
      at += piece;
    }
    joined = FinishJoin(joined, state);
    ASSERT_EQ(text.substr(0, joined), ReferenceJoined(file)) << testing::PrintToString(file);
    ASSERT_EQ(std::string(CollapseSpaces(text.data(), joined)), ReferenceNormalised(file))
        << testing::PrintToString(file);
  }
}

INSTANTIATE_TEST_SUITE_P(Alphabets, AgainstTheRules,
                         testing::Values("  \n\n\rab", "a \n", "    \r\n", "abcdefgh \r",
                                         "ab    \t\n\n\n\n\n\n"));

}  // namespace
