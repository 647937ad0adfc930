/*
 * Builds WordTable word by word: AddToWord appends bytes to the slot after the last finished word,
 * possibly over several calls, and EndWord moves on to the next slot.
 */
#include "input/word_table.h"

#include <algorithm>

WordSlots WordTable;

void ClearWords() {
  WordTable = WordSlots{};
}

bool AddToWord(std::span<const char> bytes) {
  if (bytes.empty()) return true;
  if (WordTable.wordCount == WordSlotCount) return false;
  WordEntry& word = WordTable.slots.at(static_cast<std::size_t>(WordTable.wordCount));
  // Only the first 16 bytes are stored, but wordLength counts them all; a 20-byte word keeps 16
  // bytes and records 20.
  if (word.wordLength < WordBytesKept) {
    const auto kept = static_cast<std::size_t>(word.wordLength);
    const std::size_t room = WordBytesKept - kept;
    std::copy_n(bytes.begin(), std::min(room, bytes.size()), word.cipherWord.begin() + kept);
  }
  word.wordLength += bytes.size();
  return true;
}

void EndWord() {
  if (WordTable.wordCount < WordSlotCount) ++WordTable.wordCount;
}
