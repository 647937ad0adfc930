#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "pipeline.h"
#include "program_run.h"
#include "room_text.h"

namespace {

const std::string Domain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,.";

std::string ReadExample(std::string_view name) {
  return ReadFile(ExamplePath(name));
}

// Replaces every character of the key's domain by another one, one to one,
// and leaves every other byte alone.
std::string Encipher(const std::string& plain, std::mt19937& random) {
  std::string shuffled = Domain;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::array<char, 256> replacement{};
  for (int b = 0; b < 256; ++b) replacement.at(b) = static_cast<char>(b);
  for (std::size_t i = 0; i < Domain.size(); ++i) {
    replacement.at(static_cast<unsigned char>(Domain[i])) = shuffled[i];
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

void PrintTo(const Description& c, std::ostream* os) {
  *os << c.name;
}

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
    [](const testing::TestParamInfo<Description>& info) { return std::string(info.param.name); });

TEST(Examples, TheEncipheredExampleGivesKelet) {
  EXPECT_EQ(Decipher(ReadExample("enciphered.txt")), "kelet");
  EXPECT_NE(ReadExample("enciphered.txt"), ReadExample("room.txt"));
  EXPECT_EQ(ReadExample("room.txt"), RoomText) << "the tests' room is the example's";
}

}  // namespace
