// Feeds arbitrary file contents, cut into pieces at arbitrary places, through
// the one pass of joining, normalising and splitting, with each way of
// scanning in turn, then solving and finding, and checks the words against
// the rules applied byte by byte and each way against the byte at a time,
// and the key and the direction against the crib and direction rules
// applied to those words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "decipher/key_table.h"
#include "input/description_text.h"
#include "pipeline.h"
#include "reference_rules.h"
#include "word_limits.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The first input byte picks the piece sizes, so the fuzzer explores the cuts too.
std::vector<std::size_t> Cuts(std::uint8_t seed, std::size_t size) {
  std::uint32_t state = seed * 2654435761U + 1;
  return RandomCuts(size, [&] {
    state = state * 1103515245U + 12345U;
    return 1 + (state >> 16) % (seed % 64 + 1);
  });
}

// Every cipher byte stands for what the reference key says, for each letter a
// rule can record.
void RequireReferenceKey(const ReferenceKey& key) {
  for (const CribRule& rule : CribRules) {
    for (const KeyAssignment& assignment : rule.keyAssignments) {
      if (assignment.position == 0) continue;
      for (int cipher = 0; cipher < 256; ++cipher) {
        const auto byte = static_cast<char>(cipher);
        Require(KeyIs(byte, assignment.plain) == StandsFor(key, byte, assignment.plain));
      }
    }
  }
}

// The solver and the finder give what the rules, applied to the whole words,
// give: the same first rule that no word fits, the same key, the same direction.
void RequireReferenceSolution(const std::vector<std::string>& words) {
  const ReferenceSolution expected = ReferenceCribs(words);
  Require(ApplyCribRules() == expected.failingRule);
  RequireReferenceKey(expected.key);
  if (expected.failingRule != NoFailingRule) return;
  FindDirection();
  Require(Direction == ReferenceDirection(words, expected.key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ReadOutcome outcome = ReadInPieces(file, Cuts(data[0], file.size()));
  // The reader refuses an empty file and one that begins with byte 26.
  Require((outcome == ReadOutcome::Unusable) == (file.empty() || file[0] == 26));
  if (outcome == ReadOutcome::Unusable) return 0;
  const std::optional<std::vector<std::string>> words = WordsThatFit(file);
  // The byte at a time gives the words of the rules, and every other way of
  // scanning the same outcome and table as it, a refused file's too. The
  // cut pieces are at most 64 bytes, the four blocks of 16 that the vectors
  // check at once; the whole file in one piece makes the block loops run on.
  const std::vector<std::size_t> cuts = Cuts(data[0], file.size());
  for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{}, cuts}) {
    ScanWith(BlockScan::Bytes);
    const ReadOutcome byBytes = ReadInPieces(file, pieces);
    Require((byBytes == ReadOutcome::Read) == words.has_value());
    if (words) Require(TableMismatch(*words).empty());
    const WordSlots bytesTable = WordTable;
    for (const BlockScan scan : {BlockScan::Uint64, BlockScan::Vectors, BlockScan::Avx2}) {
      if (!ScanWith(scan)) continue;
      Require(ReadInPieces(file, pieces) == byBytes);
      Require(TableMismatch(bytesTable).empty());
    }
  }
  // The solver reads the words that every way left alike.
  if (words) RequireReferenceSolution(*words);
  return 0;
}
