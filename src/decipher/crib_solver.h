// Breaks the substitution with thirteen words known to stand in the plain
// text, each found by its length and its pattern of repeated letters.
#pragma once

#include <array>
#include <string_view>

struct EqualPair {
  int first;  // 0: unused
  int second;
};

struct KeyTest {
  int position;  // 0: unused
  char plain;
  bool expected;
};

struct KeyAssignment {
  int position;  // 0: unused
  char plain;
};

// A rule's word is its name, and the table checks every letter the rule
// names against it; the solver compares no word with it.
struct CribRule {
  std::string_view cribWord;
  int cribLength;
  std::array<EqualPair, 3> equalPairs;
  std::array<KeyTest, 2> keyTests;
  std::array<KeyAssignment, 3> keyAssignments;
};

inline constexpr bool Is = true;
inline constexpr bool IsNot = false;

// Each rule learns letters that later rules test, so the order is part of the result.
// clang-format off
inline constexpr std::array<CribRule, 13> CribRules{{
    // cribWord  length equalPairs                  keyTests                              keyAssignments
    {"A",        1,     {},                         {},                                   {{{1, 'A'}}}},
    {"fele",     4,     {{{2, 4}}},                 {},                                   {{{1, 'f'}, {2, 'e'}, {3, 'l'}}}},
    {"innen.",   6,     {{{2, 3}, {2, 5}, {3, 5}}}, {},                                   {{{1, 'i'}, {2, 'n'}, {6, '.'}}}},
    {"vezet.",   6,     {{{2, 4}}},                 {{{2, 'e', Is}, {4, 'e', Is}}},       {{{1, 'v'}, {3, 'z'}, {5, 't'}}}},
    {"valami",   6,     {{{2, 4}}},                 {{{2, 'e', IsNot}, {4, 'e', IsNot}}}, {{{2, 'a'}, {5, 'm'}}}},
    {"titkos",   6,     {{{1, 3}}},                 {},                                   {{{4, 'k'}, {5, 'o'}, {6, 's'}}}},
    {"padlora",  7,     {{{2, 7}}},                 {},                                   {{{1, 'p'}, {3, 'd'}, {6, 'r'}}}},
    {"nyilas,",  7,     {},                         {{{1, 'n', Is}}},                     {{{2, 'y'}, {7, ','}}}},
    {"elozohoz", 8,     {{{3, 5}, {3, 7}, {5, 7}}}, {},                                   {{{6, 'h'}}}},
    {"egyetlen", 8,     {},                         {{{3, 'y', Is}}},                     {{{2, 'g'}}}},
    {"ut",       2,     {},                         {{{2, 't', Is}}},                     {{{1, 'u'}}}},
    {"jarat",    5,     {},                         {{{2, 'a', Is}, {3, 'r', Is}}},       {{{1, 'j'}}}},
    {"szobaban", 8,     {},                         {{{1, 's', Is}, {2, 'z', Is}}},       {{{4, 'b'}}}},
}};
// clang-format on

// What ApplyCribRules returns when every rule matched a slot.
inline constexpr int NoFailingRule = 0;

// Clears the key and applies the rules in order to WordTable, each to every
// slot. Returns the number, from 1, of the first rule that matched no slot:
// its crib word cannot be placed, and the later rules were not tried. Returns
// NoFailingRule when every rule matched, and the key is what they recorded.
int ApplyCribRules();
