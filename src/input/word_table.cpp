#include "input/word_table.h"

#include <algorithm>
#include <cstring>

WordSlots WordTable;

namespace {

constexpr char Space = ' ';

// The word being cut lives in the slot after the last finished one.
void AddToWord(WordEntry& word, std::span<const char> bytes) {
  if (word.wordLength < WordBytesKept) {
    const auto kept = static_cast<std::size_t>(word.wordLength);
    const std::size_t room = WordBytesKept - kept;
    std::copy_n(bytes.begin(), std::min(room, bytes.size()), word.cipherWord.begin() + kept);
  }
  word.wordLength += bytes.size();
}

}  // namespace

void ClearWords() {
  WordTable = WordSlots{};
}

bool SplitWords(std::span<const char> normalised) {
  while (!normalised.empty()) {
    if (WordTable.wordCount == WordSlotCount) {
      if (normalised.front() != Space) return false;
      normalised = normalised.subspan(1);
      continue;
    }
    const auto* space =
        static_cast<const char*>(std::memchr(normalised.data(), Space, normalised.size()));
    const std::size_t length =
        space == nullptr ? normalised.size() : static_cast<std::size_t>(space - normalised.data());
    AddToWord(WordTable.slots.at(static_cast<std::size_t>(WordTable.wordCount)),
              normalised.first(length));
    if (space == nullptr) return true;
    ++WordTable.wordCount;
    normalised = normalised.subspan(length + 1);
  }
  return true;
}
