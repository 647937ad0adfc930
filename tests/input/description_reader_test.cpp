// The reader's own loop over a file that arrives in pieces of any size: what
// it makes of the bytes, when it refuses them, and when it stops reading.
#include "input/description_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/word_table.h"
#include "pipeline.h"
#include "reference_words.h"
#include "room_text.h"
#include "row_name.h"

namespace {

// The first piece of a file fills the whole buffer, since nothing is held yet.
constexpr std::size_t FirstRead = DescriptionPieceSize + 2;

struct BoundaryCase {
  const char* name;
  std::string lineEnd;  // what the first read ends in
  std::string after;    // what the next read begins with
};

class LineEndAtTheFirstPieceEnd : public testing::TestWithParam<BoundaryCase> {};

// A line end that closes the first full read is held at the start of the
// buffer; only the next read tells what it is.
TEST_P(LineEndAtTheFirstPieceEnd, IsJoinedWithWhatTheNextReadBrings) {
  const BoundaryCase& c = GetParam();
  // Blanks that normalising drops, and a word right before the line end.
  const std::string file =
      std::string(FirstRead - c.lineEnd.size() - 4, ' ') + "word" + c.lineEnd + c.after;
  EXPECT_TRUE(TheReferenceWords(file));
}

INSTANTIATE_TEST_SUITE_P(Reads, LineEndAtTheFirstPieceEnd,
                         testing::Values(BoundaryCase{"CrThenLf", "\r", "\nnext\n"},
                                         BoundaryCase{"CrThenWord", "\r", "next"},
                                         BoundaryCase{"CrLfThenWord", "\r\n", "next"},
                                         BoundaryCase{"LfThenCr", "\n", "\rnext"},
                                         BoundaryCase{"CrLfThenEnd", "\r\n", ""},
                                         BoundaryCase{"LfThenEnd", "\n", ""},
                                         BoundaryCase{"CrThenEnd", "\r", ""},
                                         BoundaryCase{"CrLfThenCrLf", "\r\n", "\r\nnext "}),
                         RowName());

// A source that counts how often it was asked, for the ends that must stop reading.
struct CountedSource {
  std::string bytes;
  bool endless = false;  // the bytes come again and again
  int failAt = -1;       // the read that fails, counting from 0
  int reads = 0;
  std::size_t at = 0;

  std::ptrdiff_t Give(std::span<char> room) {
    if (reads++ == failAt) return -1;
    if (endless && at == bytes.size()) at = 0;
    const std::size_t given = std::min(room.size(), bytes.size() - at);
    std::memcpy(room.data(), bytes.data() + at, given);
    at += given;
    return static_cast<std::ptrdiff_t>(given);
  }
};

struct OutcomeCase {
  const char* name;
  CountedSource source;
  ReadOutcome outcome;
  int readsAtMost;
};

class ReaderOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ReaderOutcome, IsSettledWithoutReadingFurther) {
  CountedSource source = GetParam().source;
  EXPECT_EQ(ReadWords([&](std::span<char> room) { return source.Give(room); }), GetParam().outcome);
  EXPECT_LE(source.reads, GetParam().readsAtMost);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ReaderOutcome,
    testing::Values(
        OutcomeCase{"Empty", {""}, ReadOutcome::Unusable, 1},
        OutcomeCase{"SubFirst",
                    {"\x1a"
                     "a b c ",
                     true},
                    ReadOutcome::Unusable,
                    1},
        OutcomeCase{"SubLater", {"a\x1a b\n"}, ReadOutcome::Read, 2},
        OutcomeCase{"FailsAtOnce", {"a b\n", false, 0}, ReadOutcome::Unusable, 1},
        OutcomeCase{
            "FailsAfterAPiece", {std::string(FirstRead, 'a'), false, 1}, ReadOutcome::Unusable, 2},
        OutcomeCase{"FiftyWords", {Words(50)}, ReadOutcome::Read, 2},
        OutcomeCase{"EndlessWords", {Words(1000), true}, ReadOutcome::TooManyWords, 1},
        // A long word that never ends is read to its end, however long.
        OutcomeCase{"FiftyOneWordsAfterALongWord",
                    // Appended rather than summed: GCC 12 takes a sum of temporary strings
                    // in this table for a write out of bounds (-Warray-bounds).
                    {std::string(3 * DescriptionPieceSize, 'x').append(" " + Words(50))},
                    ReadOutcome::TooManyWords,
                    4}),
    RowName());

}  // namespace
