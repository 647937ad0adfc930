#include "input/description_text.h"
#include "input/word_table.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pipeline.h"
#include "reference_words.h"
#include "row_name.h"
#include "word_limits.h"

namespace {

struct TextCase {
  std::string file;
  std::string normalised;
};

// The edge cases of joining and normalising.
const std::vector<TextCase> EdgeCases = {
    TextCase{"abc", "abc "}, TextCase{"abc\n", "abc "}, TextCase{"abc\r\ndef\r\n", "abc def "},
    TextCase{"abc\rdef", "abc def "}, TextCase{"abc\ndef\n", "abc def "},
    // Empty lines and trailing spaces inside the file leave no trace.
    TextCase{"abc\n\ndef\n", "abc def "}, TextCase{"abc \ndef\n", "abc def "},
    // A last line that is empty or ends in a space leaves a second space.
    TextCase{"abc\n\n", "abc  "}, TextCase{"abc \n", "abc  "}, TextCase{"abc\n \n", "abc  "},
    TextCase{"  lead\n  next  \n", "lead next  "}, TextCase{"\n", " "}, TextCase{"\r\n", " "},
    TextCase{"\tabc\n", "\tabc "}, TextCase{"abc\t\n", "abc\t "}, TextCase{"ab\ncd\n", "ab cd "},
    // LF CR is two line ends with an empty line between them.
    TextCase{"a\n\rb\n", "a b "},
    // Only the very first byte is checked for SUB; inside it is a word byte.
    TextCase{"a\x1a"
             "b\n",
             "a\x1a"
             "b "},
    TextCase{std::string("a\0b\n", 4), std::string("a\0b ", 4)}, TextCase{"a\r\r\nb", "a b "},
    // Each kind of line end between two words, and an LF and a CR LF alone.
    TextCase{"a\nb", "a b "}, TextCase{"a\rb", "a b "}, TextCase{"a\r\nb", "a b "},
    TextCase{"\n\r\n", " "},
    // Only CR and LF end a line; other control bytes belong to the word.
    TextCase{"a\x1a\tb", "a\x1a\tb "}};

TEST(HeldLineEnd, IsTheLineEndThatClosesAPiece) {
  for (const auto& [piece, held] : {std::pair{"abc", 0U},
                                    {"", 0U},
                                    {"abc\n", 1U},
                                    {"abc\r", 1U},
                                    {"abc\r\n", 2U},
                                    {"\n\r", 1U},
                                    {"\r\r\n", 2U},
                                    {"\n", 1U}}) {
    EXPECT_EQ(HeldLineEnd(std::string_view(piece)), held)
        << testing::PrintToString(std::string(piece));
  }
}

TEST(OnePass, ReadsLongLinesWhole) {
  const std::string line(100000, 'x');
  ASSERT_TRUE(PassInPieces(line + "\n" + line));
  EXPECT_EQ(TableMismatch({line, line}), "");
}

}  // namespace

namespace {

// Every way of scanning that the test can force, by name, with the default
// put back afterwards for the tests that take it.
struct NamedScan {
  const char* name;
  BlockScan scan;
};

const std::vector<NamedScan> Scans = {{"Bytes", BlockScan::Bytes},
                                      {"Uint64", BlockScan::Uint64},
                                      {"Vectors", BlockScan::Vectors},
                                      {"Avx2", BlockScan::Avx2}};

// Skips where this build or this processor has no such way.
class UnderAScan {
 protected:
  static void Take(BlockScan scan) {
    if (!ScanWith(scan)) GTEST_SKIP() << "not in this build or on this processor";
  }
  static void PutTheDefaultBack() { ScanWith(DefaultScan()); }
};

class ScanningWith : public testing::TestWithParam<NamedScan>, UnderAScan {
 protected:
  void SetUp() override { Take(GetParam().scan); }
  void TearDown() override { PutTheDefaultBack(); }
};

// Cuts at random places, the pieces at most 3, 40, 200 or 5000 bytes.
std::vector<std::size_t> RandomShortCuts(std::mt19937& random, std::size_t size) {
  constexpr std::array<std::size_t, 4> Longest = {3, 40, 200, 5000};
  const std::size_t longest = Longest.at(random() % Longest.size());
  return RandomCuts(size, [&] { return random() % longest + 1; });
}

// The edge cases, as the words that a pass in one piece, and in pieces of
// one byte, leaves.
TEST_P(ScanningWith, TheEdgeCasesGiveTheWordsOfTheirText) {
  for (const TextCase& c : EdgeCases) {
    std::vector<std::size_t> everyByte;
    for (std::size_t at = 1; at < c.file.size(); ++at) everyByte.push_back(at);
    for (const std::vector<std::size_t>& cuts : {std::vector<std::size_t>{}, everyByte}) {
      ASSERT_TRUE(TheReferenceWords(c.file, cuts));
      std::string words;
      for (int slot = 1; slot <= WordTable.wordCount; ++slot) {
        words.append(WordTable.Slot(slot).Kept()).push_back(' ');
      }
      EXPECT_EQ(words, c.normalised) << testing::PrintToString(c.file);
    }
  }
}

// A word and a run of breaks of every length up to a few blocks, so that each
// run ends in every lane of a block, at its edge and after several blocks.
TEST_P(ScanningWith, RunsEndInEveryLane) {
  constexpr std::string_view Breaks = " \r\n \r\r\n\n ";
  for (std::size_t word = 1; word <= 100; ++word) {
    for (std::size_t breaks = 1; breaks <= 100; ++breaks) {
      std::string file(word, 'w');
      for (std::size_t i = 0; i < breaks; ++i) file.push_back(Breaks[i % Breaks.size()]);
      file.append("end");
      ASSERT_TRUE(TheReferenceWords(file));
    }
  }
}

std::string RandomText(std::mt19937& random, std::string_view alphabet) {
  std::uniform_int_distribution<std::size_t> length(1, 300);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

// Runs of word bytes and of breaks, short ones and ones of many blocks, so
// that the block scans pass over whole blocks as well as stop inside them,
// and words run past the bytes a slot keeps; some texts have too many words.
std::string RandomRuns(std::mt19937& random) {
  constexpr std::string_view Breaks = "  \r\n";
  constexpr std::string_view Letters = "ab\t\x1a";
  std::string text;
  bool breaks = random() % 2 == 0;
  for (std::size_t runs = random() % 110 + 1; runs > 0; --runs, breaks = !breaks) {
    const std::string_view bytes = breaks ? Breaks : Letters;
    const std::size_t length = random() % 2 == 0 ? random() % 3 + 1 : random() % 100 + 1;
    for (std::size_t i = 0; i < length; ++i) text.push_back(bytes[random() % bytes.size()]);
  }
  return text;
}

// Stretches of one kind longer than a piece, so that the ends of pieces fall
// inside words, runs of blanks and pairs of line ends alike, with short mixed
// text between.
std::string RandomLargeFile(std::mt19937& random) {
  constexpr std::string_view Fillers[] = {"x", " ", "\r\n", "\n", "\r", "\n\r", " \r\n"};
  std::string file;
  const std::size_t stretches = 2 + random() % 4;
  for (std::size_t i = 0; i < stretches; ++i) {
    const std::string_view filler = Fillers[random() % std::size(Fillers)];
    const std::size_t length = random() % (DescriptionPieceSize + DescriptionPieceSize / 4);
    for (std::size_t end = file.size() + length; file.size() < end;) file.append(filler);
    for (std::size_t mixed = random() % 12; mixed > 0; --mixed) {
      file.push_back("ab \r\n"[random() % 5]);
    }
  }
  if (file.empty()) file = "a";
  return file;
}

// Reads of every size: a few bytes, about one piece, and several pieces at once.
std::vector<std::size_t> RandomReads(std::mt19937& random, std::size_t size) {
  return RandomCuts(size, [&]() -> std::size_t {
    switch (random() % 3) {
      case 0:
        return 1 + random() % 100;
      case 1:
        return DescriptionPieceSize - 3 + random() % 8;
      default:
        return 1 + random() % (3 * DescriptionPieceSize);
    }
  });
}

// Random files and random pieces of them, of one kind each.
struct RandomFiles {
  const char* name;
  std::uint32_t seed;
  int rounds;
  std::string (*file)(std::mt19937& random);
  std::vector<std::size_t> (*cuts)(std::mt19937& random, std::size_t size);
};

// Texts of the bytes that matter to joining and normalising, by alphabet.
template <const char* Alphabet>
std::string TextOf(std::mt19937& random) {
  return RandomText(random, Alphabet);
}
constexpr char BlanksLineEndsAndTwoLetters[] = "  \n\n\rab";
constexpr char OneLetterSpaceAndLf[] = "a \n";
constexpr char SpacesAndCrLf[] = "    \r\n";
constexpr char LettersSpaceAndCr[] = "abcdefgh \r";
constexpr char TabAndManyLineFeeds[] = "ab    \t\n\n\n\n\n\n";

// clang-format off
const RandomFiles Generators[] = {
    // name                           seed  rounds  file                                   cuts
    {"BlanksLineEndsAndTwoLetters",   7,    3000,   TextOf<BlanksLineEndsAndTwoLetters>,   RandomShortCuts},
    {"OneLetterSpaceAndLf",           8,    3000,   TextOf<OneLetterSpaceAndLf>,           RandomShortCuts},
    {"SpacesAndCrLf",                 9,    3000,   TextOf<SpacesAndCrLf>,                 RandomShortCuts},
    {"LettersSpaceAndCr",             10,   3000,   TextOf<LettersSpaceAndCr>,             RandomShortCuts},
    {"TabAndManyLineFeeds",           12,   3000,   TextOf<TabAndManyLineFeeds>,           RandomShortCuts},
    {"LongRuns",                      11,   3000,   RandomRuns,                            RandomShortCuts},
    // The reference reads a large file slowly, so fewer rounds.
    {"LargeFilesInReadsOfEverySize",  11,   60,     RandomLargeFile,                       RandomReads},
};
// clang-format on

using RandomCase = std::tuple<RandomFiles, NamedScan>;

class RandomPieces : public testing::TestWithParam<RandomCase>, UnderAScan {
 protected:
  void SetUp() override { Take(std::get<1>(GetParam()).scan); }
  void TearDown() override { PutTheDefaultBack(); }
};

// Whatever the pieces and the scan, one pass leaves the words that the
// rules, applied to the whole file byte by byte, give.
TEST_P(RandomPieces, GiveTheWordsOfTheRules) {
  const RandomFiles& files = std::get<0>(GetParam());
  std::mt19937 random(files.seed);
  for (int round = 0; round < files.rounds; ++round) {
    const std::string file = files.file(random);
    ASSERT_TRUE(TheReferenceWords(file, files.cuts(random, file.size()))) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Generators, RandomPieces,
                         testing::Combine(testing::ValuesIn(Generators), testing::ValuesIn(Scans)),
                         [](const testing::TestParamInfo<RandomCase>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The byte at a time is the reference: every other way gives the same
// outcome and the same words, also for a file refused at its 51st word.
TEST_P(ScanningWith, CutsTheWordsThatTheByteScanCuts) {
  std::mt19937 random(13);
  for (int round = 0; round < 2000; ++round) {
    const std::string file = RandomRuns(random);
    const std::vector<std::size_t> cuts = RandomShortCuts(random, file.size());
    ScanWith(BlockScan::Bytes);
    const ReadOutcome byBytes = ReadInPieces(file, cuts);
    const WordSlots bytesTable = WordTable;
    ScanWith(GetParam().scan);
    ASSERT_EQ(ReadInPieces(file, cuts), byBytes) << testing::PrintToString(file);
    ASSERT_EQ(TableMismatch(bytesTable), "") << testing::PrintToString(file);
  }
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanningWith, testing::ValuesIn(Scans), RowName());

}  // namespace
