/*
 * Checks the key table through its three calls. Each case clears the key, makes its SetKey calls
 * in order, then expects KeyIs to be true for every pair in holds and false for every pair in
 * lacks. The cases cover case-sensitive entries, punctuation, silent overwrites, several cipher
 * bytes sharing one plain byte, and bytes outside the domain. A separate test fills every domain
 * entry and then checks that ClearKey leaves no entry matching any plain byte from 1 to 255.
 */
#include "decipher/key_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "reference_rules.h"
#include "row_name.h"

namespace {

struct KeyCase {
  const char* name;
  std::vector<std::pair<char, char>> recorded;  // SetKey calls, in order
  std::vector<std::pair<char, char>> holds;     // KeyIs must be true
  std::vector<std::pair<char, char>> lacks;     // KeyIs must be false
};

class KeyRecording : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRecording, AnswersKeyIsFromWhatWasRecorded) {
  // The key is a single table shared by every test, with no handle passed, so each case must start
  // from an empty one.
  ClearKey();
  for (const auto& [cipher, plain] : GetParam().recorded) SetKey(cipher, plain);
  for (const auto& [cipher, plain] : GetParam().holds) {
    EXPECT_TRUE(KeyIs(cipher, plain)) << cipher << " -> " << plain;
  }
  for (const auto& [cipher, plain] : GetParam().lacks) {
    EXPECT_FALSE(KeyIs(cipher, plain)) << cipher << " -> " << plain;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, KeyRecording,
    testing::Values(
        KeyCase{
            "LowerCaseKeepsCaseOnBothSides", {{'x', 'e'}}, {{'x', 'e'}}, {{'x', 'E'}, {'X', 'e'}}},
        KeyCase{"UpperCaseHasItsOwnEntry", {{'Q', 'A'}}, {{'Q', 'A'}}, {{'q', 'A'}}},
        KeyCase{"Comma", {{',', 'A'}}, {{',', 'A'}}, {{'.', 'A'}}},
        KeyCase{"PeriodForItself", {{'.', '.'}}, {{'.', '.'}}, {{',', '.'}}},
        KeyCase{"OverwriteIsSilent", {{'k', 'n'}, {'k', 'a'}}, {{'k', 'a'}}, {{'k', 'n'}}},
        KeyCase{"NotOneToOne", {{'k', 'a'}, {'w', 'a'}}, {{'k', 'a'}, {'w', 'a'}}, {}},
        // Bytes with no entry are ignored on the way in and never match.
        KeyCase{"OutsideTheDomain",
                {{'7', 'e'}, {'\xe1', 'e'}, {'\0', 'e'}, {'-', 'e'}},
                {},
                {{'7', 'e'}, {'\xe1', 'e'}, {'\0', 'e'}, {'-', 'e'}, {'A', 'e'}, {'a', 'e'}}}),
    RowName());

TEST(ClearKey, UnsetsEveryEntry) {
  // Each entry is set first, so any entry that ClearKey misses shows up below as matching 'e'.
  for (const char cipher : KeyDomain) SetKey(cipher, 'e');
  ClearKey();
  for (const char cipher : KeyDomain) {
    for (int plain = 1; plain < 256; ++plain) {
      ASSERT_FALSE(KeyIs(cipher, static_cast<char>(plain))) << cipher << " -> " << plain;
    }
  }
}

}  // namespace
