// Feeds arbitrary file contents, cut into pieces at arbitrary places, through
// the one pass of joining, normalising and splitting, with each way of
// scanning in turn, then solving and finding, and checks the words against
// the rules applied byte by byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_text.h"
#include "input/word_table.h"
#include "pipeline.h"
#include "reference_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDirection(std::string_view word) {
  return word == "nincs" ||
         std::any_of(DirectionRules.begin(), DirectionRules.end(),
                     [&](const DirectionRule& rule) { return rule.directionWord == word; });
}

// The first input byte picks the piece sizes, so the fuzzer explores the cuts too.
std::vector<std::size_t> Cuts(std::uint8_t seed, std::size_t size) {
  std::vector<std::size_t> cuts;
  std::uint32_t state = seed * 2654435761U + 1;
  for (std::size_t at = 0;;) {
    state = state * 1103515245U + 12345U;
    at += 1 + (state >> 16) % (seed % 64 + 1);
    if (at >= size) return cuts;
    cuts.push_back(at);
  }
}

// Slots hold the reference's words, at most 50, with the empty word that a
// trailing space adds after the 50th dropped.
void RequireReferenceWords(std::string_view file) {
  std::vector<std::string> words = ReferenceWords(file);
  if (words.size() == WordSlotCount + 1 && words.back().empty()) words.pop_back();
  Require(WordTable.wordCount == static_cast<int>(words.size()));
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const WordEntry& entry = WordTable.Slot(slot);
    if (slot > WordTable.wordCount) {
      Require(entry.wordLength == 0);
      continue;
    }
    const std::string& word = words[static_cast<std::size_t>(slot) - 1];
    Require(entry.wordLength == word.size());
    Require(entry.Kept() == std::string_view(word).substr(0, WordBytesKept));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ReadOutcome outcome = ReadInPieces(file, Cuts(data[0], file.size()));
  // The reader refuses an empty file and one that begins with byte 26.
  Require((outcome == ReadOutcome::Unusable) == (file.empty() || file[0] == 26));
  if (outcome == ReadOutcome::Unusable) return 0;
  const std::size_t references = ReferenceWords(file).size();
  const bool fits = references <= WordSlotCount ||
                    (references == WordSlotCount + 1 && ReferenceWords(file).back().empty());
  // Each way of scanning in turn, the widest last, so that the solver below
  // reads the words of the default scan. The cut pieces are at most 64
  // bytes, two blocks of 32; the whole file in one piece makes the block
  // loops run on.
  const std::vector<std::size_t> cuts = Cuts(data[0], file.size());
  for (const BlockScan scan : {BlockScan::Bytes, BlockScan::Sse2, BlockScan::Avx2}) {
    if (!ScanWith(scan)) continue;
    for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{}, cuts}) {
      Require((ReadInPieces(file, pieces) == ReadOutcome::Read) == fits);
      if (fits) RequireReferenceWords(file);
    }
  }
  if (!fits) return 0;
  const int failingRule = SolveCribs();
  Require(failingRule >= 0 && failingRule <= static_cast<int>(CribRules.size()));
  Require((failingRule == 0) == cribFound);
  if (failingRule != 0) return 0;
  FindDirection();
  Require(IsDirection(Direction));
  return 0;
}
