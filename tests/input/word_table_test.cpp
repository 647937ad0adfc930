#include "input/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "room_text.h"
#include "row_name.h"

namespace {

std::vector<std::string> StoredWords() {
  std::vector<std::string> words;
  for (int slot = 1; slot <= WordTable.wordCount; ++slot) {
    words.emplace_back(WordTable.Slot(slot).Kept());
  }
  return words;
}

// Gives the table a normalised text's words as the pass cuts them: the bytes
// before each space go to the word being cut, and the space ends it. False
// once the table refuses bytes.
bool CutAtSpaces(std::string_view text) {
  for (std::size_t space = text.find(' '); space != std::string_view::npos;
       space = text.find(' ')) {
    if (!AddToWord(text.substr(0, space))) return false;
    EndWord();
    text.remove_prefix(space + 1);
  }
  return AddToWord(text);
}

// The text given in two pieces cut at `cut`, so a word may be left unfinished
// for the second piece to go on with.
bool CutInTwo(std::string_view text, std::size_t cut) {
  ClearWords();
  return CutAtSpaces(text.substr(0, cut)) && CutAtSpaces(text.substr(cut));
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};

class SplittingWords : public testing::TestWithParam<SplitCase> {};

// Wherever the text is cut into pieces, even inside a word.
TEST_P(SplittingWords, StoresEachWordInTextOrder) {
  const std::string& text = GetParam().text;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    ASSERT_TRUE(CutInTwo(text, cut));
    EXPECT_EQ(StoredWords(), GetParam().words) << "cut at " << cut;
    for (int slot = WordTable.wordCount + 1; slot <= WordSlotCount; ++slot) {
      EXPECT_EQ(WordTable.Slot(slot).wordLength, 0U) << "slot " << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplittingWords,
    testing::Values(SplitCase{"OneWord", "abc ", {"abc"}},
                    SplitCase{"TwoWords", "abc def ", {"abc", "def"}},
                    // The second space of a text that ended in one is an empty word.
                    SplitCase{"TrailingSpace", "abc  ", {"abc", ""}},
                    SplitCase{"OnlyASpace", " ", {""}},
                    SplitCase{"TabBelongsToTheWord", "\tabc ", {"\tabc"}},
                    SplitCase{"PunctuationBelongsToTheWord", "a,b. ", {"a,b."}}),
    RowName());

TEST(LongWord, KeepsItsLengthAndItsFirstBytes) {
  const std::string word = "0123456789abcdefghij" + std::string(280, 'q');
  for (const std::size_t cut : {1UL, 15UL, 16UL, 17UL, 200UL}) {
    ASSERT_TRUE(CutInTwo(word + " next ", cut));
    ASSERT_EQ(WordTable.wordCount, 2);
    EXPECT_EQ(WordTable.Slot(1).wordLength, 300U) << "cut at " << cut;
    EXPECT_EQ(WordTable.Slot(1).Kept(), "0123456789abcdef") << "cut at " << cut;
    EXPECT_EQ(WordTable.Slot(2).Kept(), "next") << "cut at " << cut;
  }
}

TEST(WordLimit, FiftyWordsFillEverySlot) {
  ASSERT_TRUE(CutInTwo(Words(50), 0));
  EXPECT_EQ(WordTable.wordCount, 50);
  EXPECT_EQ(WordTable.Slot(50).Kept(), "w49");
}

TEST(WordLimit, TheEmptyWordAfterTheFiftiethIsDropped) {
  ASSERT_TRUE(CutInTwo(Words(50, " "), 0));
  EXPECT_EQ(WordTable.wordCount, 50);
}

TEST(WordLimit, AFiftyFirstWordDoesNotFitFromItsFirstByte) {
  EXPECT_FALSE(CutInTwo(Words(51), 0));
  EXPECT_FALSE(CutInTwo(Words(50, "x"), 0));
  // The refusal comes with the 51st word's first byte, not its end.
  ClearWords();
  ASSERT_TRUE(CutAtSpaces(Words(50)));
  EXPECT_FALSE(AddToWord(std::string_view("x")));
}

}  // namespace
