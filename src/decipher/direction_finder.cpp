#include "decipher/direction_finder.h"

#include <algorithm>

#include "decipher/key_table.h"
#include "input/word_table.h"

std::string Direction;

namespace {

// Every rule reads two letters, and a word slot keeps every byte of a word
// that a rule can match.
static_assert(std::all_of(DirectionRules.begin(), DirectionRules.end(),
                          [](const DirectionRule& rule) {
                            return rule.directionWord.size() >= 2 &&
                                   rule.directionLength() <= WordBytesKept;
                          }));

bool Fits(const DirectionRule& rule, const WordEntry& entry) {
  return entry.wordLength == rule.directionLength() &&
         KeyIs(entry.cipherWord[0], rule.firstLetter()) &&
         KeyIs(entry.cipherWord[1], rule.secondLetter());
}

}  // namespace

void FindDirection() {
  Direction = "nincs";
  for (const DirectionRule& rule : DirectionRules) {
    for (int slot = 1; slot <= WordSlotCount; ++slot) {
      if (Fits(rule, WordTable.Slot(slot))) Direction = rule.directionWord;
    }
  }
}
