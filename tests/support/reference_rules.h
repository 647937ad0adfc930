// The crib rules and the direction rules applied as their tables read, to the
// whole words of a file and a key of plain maps, to check the solver and the
// finder, with their word slots, kept bytes and key entries, against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"

// The cipher characters that have a key entry, all 54: only letters, the
// comma and the period stand for anything.
inline constexpr std::string_view KeyDomain =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.";

inline bool HasKeyEntry(char cipher) {
  return KeyDomain.find(cipher) != std::string_view::npos;
}

// The plain letter that each cipher byte is known to stand for.
using ReferenceKey = std::map<char, char>;

inline bool StandsFor(const ReferenceKey& key, char cipher, char plain) {
  const auto known = key.find(cipher);
  return known != key.end() && known->second == plain;
}

struct ReferenceSolution {
  int failingRule = NoFailingRule;  // or the first rule, from 1, that no word fits
  ReferenceKey key;
};

// Whether `word` fits the rule, read through the key as it stands. Positions
// count from 1, and 0 marks a place of the table that is not used.
inline bool ReferenceFits(const CribRule& rule, std::string_view word, const ReferenceKey& key) {
  if (word.size() != static_cast<std::size_t>(rule.cribLength)) return false;
  const auto at = [&](int position) { return word[static_cast<std::size_t>(position) - 1]; };
  const bool patternFits = std::ranges::all_of(rule.equalPairs, [&](const EqualPair& pair) {
    return pair.first == 0 || at(pair.first) == at(pair.second);
  });
  return patternFits && std::ranges::all_of(rule.keyTests, [&](const KeyTest& test) {
           return test.position == 0 ||
                  StandsFor(key, at(test.position), test.plain) == test.expected;
         });
}

// A byte without a key entry learns nothing.
inline void ReferenceRecord(const CribRule& rule, std::string_view word, ReferenceKey& key) {
  for (const KeyAssignment& assignment : rule.keyAssignments) {
    if (assignment.position == 0) continue;
    const char cipher = word[static_cast<std::size_t>(assignment.position) - 1];
    if (HasKeyEntry(cipher)) key[cipher] = assignment.plain;
  }
}

// The rules in order, each over the words in order: every word that fits
// records its letters at once, and the first rule that none fits ends it.
inline ReferenceSolution ReferenceCribs(const std::vector<std::string>& words) {
  ReferenceSolution solution;
  for (std::size_t number = 1; number <= CribRules.size(); ++number) {
    const CribRule& rule = CribRules.at(number - 1);
    bool fitted = false;
    for (const std::string& word : words) {
      if (!ReferenceFits(rule, word, solution.key)) continue;
      ReferenceRecord(rule, word, solution.key);
      fitted = true;
    }
    if (!fitted) {
      solution.failingRule = static_cast<int>(number);
      return solution;
    }
  }
  return solution;
}

// "nincs", or the direction word of the last rule that a word fits by its
// length and its first two letters read through the key.
inline std::string ReferenceDirection(const std::vector<std::string>& words,
                                      const ReferenceKey& key) {
  std::string direction = "nincs";
  for (const DirectionRule& rule : DirectionRules) {
    for (const std::string& word : words) {
      if (word.size() == rule.directionLength() && StandsFor(key, word[0], rule.firstLetter()) &&
          StandsFor(key, word[1], rule.secondLetter())) {
        direction = rule.directionWord;
      }
    }
  }
  return direction;
}
