#include "decipher/crib_solver.h"

#include <algorithm>

#include "decipher/key_table.h"
#include "input/word_table.h"

namespace {

// Positions count the bytes of a word from 1.
constexpr char ByteAt(std::string_view word, int position) {
  return word.at(static_cast<std::size_t>(position) - 1);
}

constexpr bool InWord(const CribRule& rule, int position) {
  return position >= 1 && position <= rule.cribLength;
}

constexpr char LetterAt(const CribRule& rule, int position) {
  return ByteAt(rule.cribWord, position);
}

// The rules restate their crib words, so each is held to its word: as long
// as it, every equal pair two equal letters of it, every key test true of
// its letter exactly when it expects so, and every assignment its letter. A
// place of the table that a rule leaves unused holds nothing at all, so a
// position 0 beside a letter is a mistake, not an unused place.
constexpr bool SpellsItsWord(const CribRule& rule) {
  bool spells = rule.cribWord.size() == static_cast<std::size_t>(rule.cribLength);
  for (const EqualPair& pair : rule.equalPairs) {
    if (pair.first == 0 && pair.second == 0) continue;
    spells = spells && InWord(rule, pair.first) && InWord(rule, pair.second) &&
             LetterAt(rule, pair.first) == LetterAt(rule, pair.second);
  }
  for (const KeyTest& test : rule.keyTests) {
    if (test.position == 0 && test.plain == '\0') continue;
    spells = spells && InWord(rule, test.position) &&
             (LetterAt(rule, test.position) == test.plain) == test.expected;
  }
  for (const KeyAssignment& assignment : rule.keyAssignments) {
    if (assignment.position == 0 && assignment.plain == '\0') continue;
    spells = spells && InWord(rule, assignment.position) &&
             LetterAt(rule, assignment.position) == assignment.plain;
  }
  return spells;
}
static_assert(std::all_of(CribRules.begin(), CribRules.end(), SpellsItsWord));

// A word slot keeps every byte that a rule can read.
static_assert(std::all_of(CribRules.begin(), CribRules.end(), [](const CribRule& rule) {
  return static_cast<std::size_t>(rule.cribLength) <= WordBytesKept;
}));

bool PatternFits(const CribRule& rule, std::string_view word) {
  return std::all_of(rule.equalPairs.begin(), rule.equalPairs.end(), [&](const EqualPair& pair) {
    return pair.first == 0 || ByteAt(word, pair.first) == ByteAt(word, pair.second);
  });
}

// Tests in list order; all_of stops at the first that fails, as the rule requires.
bool KeyFits(const CribRule& rule, std::string_view word) {
  return std::all_of(rule.keyTests.begin(), rule.keyTests.end(), [&](const KeyTest& test) {
    return test.position == 0 || KeyIs(ByteAt(word, test.position), test.plain) == test.expected;
  });
}

void Assign(const CribRule& rule, std::string_view word) {
  for (const KeyAssignment& assignment : rule.keyAssignments) {
    if (assignment.position != 0) SetKey(ByteAt(word, assignment.position), assignment.plain);
  }
}

// Every slot that fits records its letters, each in turn, so a later slot's
// key tests see what an earlier one recorded. True when at least one fitted.
bool ApplyRule(const CribRule& rule) {
  bool found = false;
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const WordEntry& entry = WordTable.Slot(slot);
    if (entry.wordLength != static_cast<std::uint64_t>(rule.cribLength)) continue;
    const std::string_view word = entry.Kept();
    if (!PatternFits(rule, word) || !KeyFits(rule, word)) continue;
    Assign(rule, word);
    found = true;
  }
  return found;
}

}  // namespace

int ApplyCribRules() {
  ClearKey();
  for (std::size_t rule = 0; rule < CribRules.size(); ++rule) {
    if (!ApplyRule(CribRules.at(rule))) return static_cast<int>(rule) + 1;
  }
  return NoFailingRule;
}
