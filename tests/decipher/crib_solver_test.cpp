#include "decipher/crib_solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decipher/key_table.h"
#include "input/word_table.h"
#include "pipeline.h"
#include "room_text.h"
#include "row_name.h"
#include "text.h"

namespace {

struct KeyFact {
  char cipher;
  char plain;
  bool holds;
};

struct CribCase {
  const char* name;
  std::string text;  // normalised words
  int failingRule;   // 0: every rule matched
  std::vector<KeyFact> facts;
};

class CribRulesOn : public testing::TestWithParam<CribCase> {};

TEST_P(CribRulesOn, LeaveTheKeyThatTheirMatchesRecord) {
  const CribCase& c = GetParam();
  ASSERT_TRUE(PassInPieces(c.text));
  EXPECT_EQ(ApplyCribRules(), c.failingRule);
  for (const KeyFact& fact : c.facts) {
    EXPECT_EQ(KeyIs(fact.cipher, fact.plain), fact.holds)
        << "'" << fact.cipher << "' stands for '" << fact.plain << "'";
  }
}

const std::string& Example = RoomText;

// The example with "szobaban", the last rule's word, only in the last slot,
// after words of nine letters that no rule takes.
std::string LastCribWordInSlot50() {
  std::string text = ReplaceAll(Example, " szobaban", "");
  // One word short, the example fills the slots before RoomWordCount.
  for (int slot = RoomWordCount; slot < WordSlotCount; ++slot) text += "qqqqqqqqq ";
  return text + "szobaban ";
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, CribRulesOn,
    testing::Values(CribCase{"TheExampleFillsTheKey",
                             Example,
                             0,
                             {{'A', 'A', true},
                              {'k', 'k', true},
                              {'l', 'l', true},
                              {'b', 'b', true},
                              {'.', '.', true},
                              {',', ',', true},
                              {'c', 'c', false}}},
                    CribCase{"AMissingCribWordStopsAtItsRule",
                             "A innen. ",
                             2,
                             {{'A', 'A', true}, {'i', 'i', false}}},
                    // Every one-byte word is taken for "A"; a digit has no entry to fill.
                    CribCase{"OneByteWordsOfEachKind",
                             "A b Q , . 7 fele ",
                             3,
                             {{'b', 'A', true},
                              {'Q', 'A', true},
                              {',', 'A', true},
                              {'.', 'A', true},
                              {'7', 'A', false},
                              {'B', 'A', false}}},
                    // A later false match replaces what the crib word recorded for a shared byte.
                    CribCase{"FalseMatchInALaterSlot",
                             "A fele ebeb ",
                             3,
                             {{'f', 'f', true},
                              {'l', 'l', true},
                              {'e', 'l', true},
                              {'e', 'e', false},
                              {'b', 'e', true}}},
                    // Bytes 1 and 3 are one byte: the later assignment, 'l', stays.
                    CribCase{"EqualBytesAtTwoAssignments",
                             "A kuku ",
                             3,
                             {{'k', 'l', true}, {'k', 'f', false}, {'u', 'e', true}}},
                    CribCase{"ACribWordTwice",
                             "A fele fele ",
                             3,
                             {{'f', 'f', true}, {'e', 'e', true}, {'l', 'l', true}}},
                    // Rule 4 takes the repeated byte that stands for 'e'; rule 5 refuses it.
                    CribCase{"RepeatedEGoesToVezet",
                             "A fele innen. vezet. ",
                             5,
                             {{'v', 'v', true}, {'z', 'z', true}, {'t', 't', true}}},
                    CribCase{"UnsetRepeatGoesToValami",
                             "A fele innen. vezet. vazat. ",
                             6,
                             {{'a', 'a', true}, {'t', 'm', true}, {'t', 't', false}}},
                    CribCase{"ValamiOverwritesAnotherLetter",
                             "A fele innen. vezet. vnznt. ",
                             6,
                             {{'n', 'a', true}, {'n', 'n', false}, {'v', 'v', true}}},
                    CribCase{"EmptyWordsNeverMatch", "  ", 1, {}},
                    // Every rule scans all 50 slots.
                    CribCase{"ACribWordInTheFiftiethSlotCounts",
                             LastCribWordInSlot50(),
                             0,
                             {{'b', 'b', true}}}),
    RowName());

}  // namespace
