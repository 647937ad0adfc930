// Feeds arbitrary file contents through joining, normalising, splitting,
// solving and finding, and checks what each stage promises the next.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_text.h"
#include "input/word_table.h"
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

void CheckNormalised(std::string_view text) {
  Require(!text.empty() && text.back() == ' ');
  Require(text == " " || text.front() != ' ');
  const std::size_t doubled = text.find("  ");
  Require(doubled == std::string_view::npos || doubled + 2 == text.size());
}

void CheckSlots() {
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const WordEntry& entry = WordTable.Slot(slot);
    Require(entry.wordLength == entry.cipherWord.size());
    Require(entry.cipherWord.find(' ') == std::string_view::npos);
    if (slot > WordTable.wordCount) Require(entry.wordLength == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader refuses an empty file and one that begins with byte 26.
  if (size == 0 || data[0] == 26) return 0;
  std::string text(1, ' ');
  text.append(reinterpret_cast<const char*>(data), size);
  const std::size_t joined = JoinLines(text.data(), text.size());
  Require(joined >= 1 && joined <= size + 1 && text[0] == ' ');
  text.resize(joined + 1);
  const std::string_view normalised = CollapseSpaces(text.data(), joined);
  Require(normalised.size() <= joined);
  Require(normalised.data() >= text.data() &&
          normalised.data() + normalised.size() <= text.data() + joined + 1);
  CheckNormalised(normalised);
  Require(normalised == ReferenceNormalised({reinterpret_cast<const char*>(data), size}));

  if (!FillWordTable(normalised, WordTable)) return 0;
  CheckSlots();
  const int failingRule = SolveCribs();
  Require(failingRule >= 0 && failingRule <= static_cast<int>(CribRules.size()));
  Require((failingRule == 0) == cribFound);
  if (failingRule != 0) return 0;
  FindDirection();
  Require(IsDirection(Direction));
  return 0;
}
