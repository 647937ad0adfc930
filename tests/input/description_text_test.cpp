#include "input/description_text.h"
#include "input/word_table.h"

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

TEST(JoinLines, TurnsEveryLineEndIntoASpace) {
  for (const auto& [piece, joined] : {std::pair{"abc", "abc"},
                                      {"a\nb", "a b"},
                                      {"a\rb", "a b"},
                                      {"a\r\nb", "a  b"},
                                      {"\n\r\n", "   "},
                                      {"a\x1a\tb", "a\x1a\tb"}}) {
    std::string text = piece;
    EXPECT_EQ(std::string_view(JoinLines(std::span<char>(text)).data(), text.size()), joined)
        << testing::PrintToString(std::string(piece));
  }
}

TEST(HeldLineEnd, IsTheLineEndThatClosesAPiece) {
  for (const auto& [piece, held] : {std::pair{"abc", 0U},
                                    {"", 0U},
                                    {"abc\n", 1U},
                                    {"abc\r", 1U},
                                    {"abc\r\n", 2U},
                                    {"\n\r", 1U},
                                    {"\r\r\n", 2U},
                                    {"\n", 1U}}) {
    EXPECT_EQ(HeldLineEnd(std::string_view(piece)), held)
        << testing::PrintToString(std::string(piece));
  }
}

TEST(NormalisedText, ReadsLongLinesWhole) {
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

void ExpectTheReferenceWords(const std::string& file) {
  std::vector<std::string> words = ReferenceWords(file);
  if (words.size() == WordSlotCount + 1 && words.back().empty()) words.pop_back();
  ASSERT_LE(words.size(), std::size_t{WordSlotCount});
  ASSERT_EQ(WordTable.wordCount, static_cast<int>(words.size())) << testing::PrintToString(file);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const WordEntry& entry = WordTable.Slot(static_cast<int>(i) + 1);
    ASSERT_EQ(entry.wordLength, words[i].size()) << testing::PrintToString(file);
    ASSERT_EQ(entry.Kept(), words[i].substr(0, WordBytesKept)) << testing::PrintToString(file);
  }
}

// Whatever the pieces, one pass leaves the words that the rules, applied to
// the whole file byte by byte, would give.
TEST_P(AgainstTheRules, OnePassInPiecesGivesTheWordsOfTheRules) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string file = RandomText(random, GetParam());
    std::vector<std::size_t> cuts;
    for (std::size_t at = random() % 40; at < file.size(); at += random() % 40 + 1) {
      cuts.push_back(at);
    }
    const bool fits =
        ReferenceWords(file).size() <= WordSlotCount ||
        (ReferenceWords(file).size() == WordSlotCount + 1 && ReferenceWords(file).back().empty());
    ASSERT_EQ(PassInPieces(file, cuts), fits) << testing::PrintToString(file);
    if (fits) ExpectTheReferenceWords(file);
  }
}

INSTANTIATE_TEST_SUITE_P(Alphabets, AgainstTheRules,
                         testing::Values("  \n\n\rab", "a \n", "    \r\n", "abcdefgh \r",
                                         "ab    \t\n\n\n\n\n\n"));

}  // namespace
