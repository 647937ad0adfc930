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
  bool holds;  // Is or IsNot: what KeyIs says of the two
};

struct CribCase {
  const char* name;
  std::string text;  // normalised words
  int failingRule;   // or NoFailingRule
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
    testing::Values(
        CribCase{.name = "TheExampleFillsTheKey",
                 .text = Example,
                 .failingRule = NoFailingRule,
                 .facts = {{'A', 'A', Is},
                           {'k', 'k', Is},
                           {'l', 'l', Is},
                           {'b', 'b', Is},
                           {'.', '.', Is},
                           {',', ',', Is},
                           {'c', 'c', IsNot}}},
        CribCase{.name = "AMissingCribWordStopsAtItsRule",
                 .text = "A innen. ",
                 .failingRule = 2,
                 .facts = {{'A', 'A', Is}, {'i', 'i', IsNot}}},
        // Every one-byte word is taken for "A"; a digit has no entry to fill.
        CribCase{.name = "OneByteWordsOfEachKind",
                 .text = "A b Q , . 7 fele ",
                 .failingRule = 3,
                 .facts = {{'b', 'A', Is},
                           {'Q', 'A', Is},
                           {',', 'A', Is},
                           {'.', 'A', Is},
                           {'7', 'A', IsNot},
                           {'B', 'A', IsNot}}},
        // A later false match replaces what the crib word recorded for a shared byte.
        CribCase{.name = "FalseMatchInALaterSlot",
                 .text = "A fele ebeb ",
                 .failingRule = 3,
                 .facts = {{'f', 'f', Is},
                           {'l', 'l', Is},
                           {'e', 'l', Is},
                           {'e', 'e', IsNot},
                           {'b', 'e', Is}}},
        // Bytes 1 and 3 are one byte: the later assignment, 'l', stays.
        CribCase{.name = "EqualBytesAtTwoAssignments",
                 .text = "A kuku ",
                 .failingRule = 3,
                 .facts = {{'k', 'l', Is}, {'k', 'f', IsNot}, {'u', 'e', Is}}},
        CribCase{.name = "ACribWordTwice",
                 .text = "A fele fele ",
                 .failingRule = 3,
                 .facts = {{'f', 'f', Is}, {'e', 'e', Is}, {'l', 'l', Is}}},
        // Rule 4 takes the repeated byte that stands for 'e'; rule 5 refuses it.
        CribCase{.name = "RepeatedEGoesToVezet",
                 .text = "A fele innen. vezet. ",
                 .failingRule = 5,
                 .facts = {{'v', 'v', Is}, {'z', 'z', Is}, {'t', 't', Is}}},
        CribCase{.name = "UnsetRepeatGoesToValami",
                 .text = "A fele innen. vezet. vazat. ",
                 .failingRule = 6,
                 .facts = {{'a', 'a', Is}, {'t', 'm', Is}, {'t', 't', IsNot}}},
        CribCase{.name = "ValamiOverwritesAnotherLetter",
                 .text = "A fele innen. vezet. vnznt. ",
                 .failingRule = 6,
                 .facts = {{'n', 'a', Is}, {'n', 'n', IsNot}, {'v', 'v', Is}}},
        CribCase{.name = "EmptyWordsNeverMatch", .text = "  ", .failingRule = 1, .facts = {}},
        // Every rule scans all 50 slots.
        CribCase{.name = "ACribWordInTheFiftiethSlotCounts",
                 .text = LastCribWordInSlot50(),
                 .failingRule = NoFailingRule,
                 .facts = {{'b', 'b', Is}}}),
    RowName());

}  // namespace
