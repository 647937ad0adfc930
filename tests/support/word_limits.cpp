/*
 * Checks what the word table holds against the words that a file should leave there. WordsThatFit
 * takes the reference words and trims them to the slot count. Each TableMismatch overload walks
 * every slot from 1 to WordSlotCount and returns a description of the first difference in word
 * count, length or kept bytes, or an empty string when there is none.
 */
#include "word_limits.h"

#include <cstdint>

#include "input/word_table.h"
#include "reference_text.h"

std::optional<std::vector<std::string>> WordsThatFit(std::string_view file) {
  std::vector<std::string> words = ReferenceWords(file);
  // An empty word just past the last slot is dropped; any other word past it makes the file not
  // fit.
  if (words.size() == WordSlotCount + 1 && words.back().empty()) words.pop_back();
  if (words.size() > WordSlotCount) return std::nullopt;
  return words;
}

namespace {

// A word by its whole length and the bytes of it that a slot keeps.
std::string Describe(std::uint64_t length, std::string_view kept) {
  return std::to_string(length) + " bytes beginning \"" + std::string(kept) + "\"";
}

std::string Describe(const WordEntry& entry) {
  return Describe(entry.wordLength, entry.Kept());
}

}  // namespace

std::string TableMismatch(const std::vector<std::string>& words) {
  if (WordTable.wordCount != static_cast<int>(words.size())) {
    return std::to_string(WordTable.wordCount) + " words, not " + std::to_string(words.size());
  }
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot) - 1;
    // Slots past the words are checked against an empty word, so they must hold length 0 and no
    // kept bytes.
    const std::string_view word = index < words.size() ? std::string_view(words[index]) : "";
    const WordEntry& entry = WordTable.Slot(slot);
    // The whole length must match, but only the first WordBytesKept bytes are compared.
    if (entry.wordLength != word.size() || entry.Kept() != word.substr(0, WordBytesKept)) {
      return "slot " + std::to_string(slot) + " holds " + Describe(entry) + ", not " +
             Describe(word.size(), word.substr(0, WordBytesKept));
    }
  }
  return "";
}

std::string TableMismatch(const WordSlots& expected) {
  if (WordTable.wordCount != expected.wordCount) {
    return std::to_string(WordTable.wordCount) + " words, not " +
           std::to_string(expected.wordCount);
  }
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const WordEntry& entry = WordTable.Slot(slot);
    const WordEntry& other = expected.Slot(slot);
    if (entry.wordLength != other.wordLength || entry.Kept() != other.Kept()) {
      return "slot " + std::to_string(slot) + " holds " + Describe(entry) + ", not " +
             Describe(other);
    }
  }
  return "";
}
