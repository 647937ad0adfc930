// Names the direction of the room's passage from a word that the key lets the
// program read.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct DirectionRule {
  std::string_view directionWord;
  int directionLength;
  char firstLetter;
  char secondLetter;
};

// Later rules win, so the order is part of the result.
// clang-format off
inline constexpr std::array<DirectionRule, 16> DirectionRules{{
    // directionWord   length  first  second
    {"ki",             2,      'k',   'i'},
    {"be",             2,      'b',   'e'},
    {"le",             2,      'l',   'e'},
    {"del",            3,      'd',   'e'},
    {"fel",            3,      'f',   'e'},
    {"kelet",          5,      'k',   'e'},
    {"balra",          5,      'b',   'a'},
    {"elore",          5,      'e',   'l'},
    {"eszak",          5,      'e',   's'},
    {"vissza",         6,      'v',   'i'},
    {"nyugat",         6,      'n',   'y'},
    {"jobbra",         6,      'j',   'o'},
    {"delkelet",       8,      'd',   'e'},
    {"delnyugat",      9,      'd',   'e'},
    {"eszakkelet",     10,     'e',   's'},
    {"eszaknyugat",    11,     'e',   's'},
}};
// clang-format on

// What the verdict line names: "nincs" or one of the direction words.
extern std::string Direction;

// Sets Direction to "nincs", then to the word of every rule that a slot of
// WordTable fits, read through KeyTable.
void FindDirection();
