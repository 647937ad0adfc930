#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"

#include "pipeline.h"
#include "program_run.h"
#include "reference_rules.h"
#include "reference_text.h"
#include "room_text.h"
#include "row_name.h"
#include "word_limits.h"

namespace {

std::string ReadExample(std::string_view name) {
  return ReadFile(ExamplePath(name));
}

// Replaces every character of the key's domain by another one, one to one,
// and leaves every other byte alone.
std::string Encipher(const std::string& plain, std::mt19937& random) {
  std::string shuffled(KeyDomain);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::array<char, 256> replacement{};
  for (int b = 0; b < 256; ++b) replacement.at(b) = static_cast<char>(b);
  for (std::size_t i = 0; i < KeyDomain.size(); ++i) {
    replacement.at(static_cast<unsigned char>(KeyDomain[i])) = shuffled[i];
  }
  std::string cipher = plain;
  for (char& c : cipher) c = replacement.at(static_cast<unsigned char>(c));
  return cipher;
}

struct Description {
  const char* name;
  std::string text;
  std::string direction;
};

// The room's opening with CR LF line ends.
std::string CrLfOpening() {
  std::string text;
  for (const char c : RoomOpening) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

const std::string Opening = CrLfOpening();

class AnyReplacement : public testing::TestWithParam<Description> {};

// The rules test only lengths, equal bytes and letters learned from earlier
// rules, so no one-to-one replacement of the cipher alphabet changes the result.
TEST_P(AnyReplacement, GivesTheSameDirection) {
  const Description& d = GetParam();
  ASSERT_EQ(Decipher(d.text), d.direction) << "in plain text";
  std::mt19937 random(20261216);
  for (int round = 0; round < 300; ++round) {
    const std::string cipher = Encipher(d.text, random);
    ASSERT_EQ(Decipher(cipher), d.direction) << "round " << round << ": " << cipher;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, AnyReplacement,
    testing::Values(Description{"Example", ReadExample("room.txt"), "kelet"},
                    Description{"North", Opening + "Arra van eszak A jarat fele vezet.", "eszak"},
                    Description{"SouthWest",
                                Opening + "\n\n  A jarat fele vezet.  \rdelnyugat fele.\n",
                                "delnyugat"},
                    Description{"Right", Opening + "A jarat jobbra fele vezet. Ki? le!", "jobbra"},
                    Description{"Nowhere", Opening + "A jarat fele vezet.", "nincs"}),
    RowName());

// The room's words, some left out, repeated or with a letter changed, and a
// few direction words, in any order: descriptions that stop at every rule,
// and that pass them all with every direction.
std::string RandomRoom(std::mt19937& random) {
  std::vector<std::string> words;
  for (std::string word : ReferenceWords(RoomText)) {
    if (word.empty() || random() % 8 == 0) continue;
    if (random() % 8 == 0) word[random() % word.size()] = "aelnt."[random() % 6];
    words.push_back(word);
    if (random() % 16 == 0) words.push_back(word);
  }
  for (std::size_t extra = random() % 10; extra > 0; --extra) {
    words.emplace_back(DirectionRules.at(random() % DirectionRules.size()).directionWord);
  }
  std::shuffle(words.begin(), words.end(), random);
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

// The solver and the finder, with their slots and key entries, give what the
// rules applied to the whole words with a key of plain maps give.
TEST(RandomRooms, GiveWhatTheRulesGive) {
  std::mt19937 random(31);
  std::vector<int> stops(CribRules.size() + 1);
  for (int round = 0; round < 3000; ++round) {
    const std::string cipher = Encipher(RandomRoom(random), random);
    const std::optional<std::vector<std::string>> words = WordsThatFit(cipher);
    ASSERT_TRUE(words.has_value());
    ASSERT_TRUE(PassInPieces(cipher));
    const ReferenceSolution expected = ReferenceCribs(*words);
    ASSERT_EQ(ApplyCribRules(), expected.failingRule) << cipher;
    ++stops.at(static_cast<std::size_t>(expected.failingRule));
    if (expected.failingRule != NoFailingRule) continue;
    FindDirection();
    ASSERT_EQ(Direction, ReferenceDirection(*words, expected.key)) << cipher;
  }
  // Every rule stops some descriptions, and some pass them all.
  for (std::size_t rule = 0; rule < stops.size(); ++rule) EXPECT_GT(stops[rule], 0) << rule;
}

TEST(Examples, TheEncipheredExampleGivesKelet) {
  EXPECT_EQ(Decipher(ReadExample("enciphered.txt")), "kelet");
  EXPECT_NE(ReadExample("enciphered.txt"), ReadExample("room.txt"));
  EXPECT_EQ(ReadExample("room.txt"), RoomText) << "the tests' room is the example's";
}

}  // namespace
