#include "input/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Words(int count, const std::string& tail = "") {
  std::string text;
  for (int i = 0; i < count; ++i) text.append("w").append(std::to_string(i)).append(" ");
  return text + tail;
}

std::vector<std::string> StoredWords(const WordSlots& table) {
  std::vector<std::string> words;
  for (int slot = 1; slot <= table.wordCount; ++slot) {
    words.emplace_back(table.Slot(slot).cipherWord);
  }
  return words;
}

struct SplitCase {
  std::string text;
  std::vector<std::string> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.text);
}

class SplittingWords : public testing::TestWithParam<SplitCase> {};

TEST_P(SplittingWords, StoresEachWordInTextOrder) {
  WordSlots table;
  ASSERT_TRUE(FillWordTable(GetParam().text, table));
  EXPECT_EQ(StoredWords(table), GetParam().words);
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    EXPECT_EQ(table.Slot(slot).wordLength, table.Slot(slot).cipherWord.size()) << "slot " << slot;
    if (slot > table.wordCount) {
      EXPECT_EQ(table.Slot(slot).wordLength, 0U) << "slot " << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplittingWords,
    testing::Values(SplitCase{"abc ", {"abc"}}, SplitCase{"abc def ", {"abc", "def"}},
                    // The second space of a text that ended in one is an empty word.
                    SplitCase{"abc  ", {"abc", ""}}, SplitCase{" ", {""}},
                    SplitCase{"\tabc ", {"\tabc"}}, SplitCase{"a,b. ", {"a,b."}},
                    SplitCase{std::string(300, 'q') + " ", {std::string(300, 'q')}}));

TEST(WordLimit, FiftyWordsFillEverySlot) {
  WordSlots table;
  ASSERT_TRUE(FillWordTable(Words(50), table));
  EXPECT_EQ(table.wordCount, 50);
  EXPECT_EQ(table.Slot(50).cipherWord, "w49");
}

TEST(WordLimit, TheEmptyWordAfterTheFiftiethIsDropped) {
  WordSlots table;
  ASSERT_TRUE(FillWordTable(Words(50, " "), table));
  EXPECT_EQ(table.wordCount, 50);
}

TEST(WordLimit, AFiftyFirstWordDoesNotFit) {
  WordSlots table;
  EXPECT_FALSE(FillWordTable(Words(51), table));
  EXPECT_FALSE(FillWordTable(Words(50, "x  "), table));
}

}  // namespace
