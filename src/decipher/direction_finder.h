// Names the direction of the room's passage from a word that the key lets the
// program read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A rule is its direction word: a word fits it by the word's length and by
// what its first two letters stand for, and is never compared with it whole.
struct DirectionRule {
  std::string_view directionWord;

  [[nodiscard]] constexpr std::uint64_t directionLength() const { return directionWord.size(); }
  [[nodiscard]] constexpr char firstLetter() const { return directionWord[0]; }
  [[nodiscard]] constexpr char secondLetter() const { return directionWord[1]; }
};

// Later rules win, so the order is part of the result.
inline constexpr std::array<DirectionRule, 16> DirectionRules{{
    {"ki"},           // out
    {"be"},           // in
    {"le"},           // down
    {"del"},          // south
    {"fel"},          // up
    {"kelet"},        // east
    {"balra"},        // to the left
    {"elore"},        // forward
    {"eszak"},        // north
    {"vissza"},       // back
    {"nyugat"},       // west
    {"jobbra"},       // to the right
    {"delkelet"},     // south-east
    {"delnyugat"},    // south-west
    {"eszakkelet"},   // north-east
    {"eszaknyugat"},  // north-west
}};

// What the verdict line names: "nincs" or one of the direction words.
extern std::string Direction;

// Sets Direction to "nincs", then to the word of every rule that a slot of
// WordTable fits, read through KeyTable.
void FindDirection();
