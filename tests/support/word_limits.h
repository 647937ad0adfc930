// What the 50 word slots make of a file by the reference rules, for the tests
// and the fuzzer that hold the one pass to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/word_table.h"
#include "reference_text.h"

// The reference words as the word table keeps them: at most 50, with the
// empty word that a trailing space adds after the 50th dropped, since no rule
// can match it; none when a 51st word begins.
inline std::optional<std::vector<std::string>> WordsThatFit(std::string_view file) {
  std::vector<std::string> words = ReferenceWords(file);
  if (words.size() == WordSlotCount + 1 && words.back().empty()) words.pop_back();
  if (words.size() > WordSlotCount) return std::nullopt;
  return words;
}

// How WordTable differs from holding `words`, each with its whole length and
// its kept bytes, and nothing in the slots after them; empty when it does not.
inline std::string TableMismatch(const std::vector<std::string>& words) {
  if (WordTable.wordCount != static_cast<int>(words.size())) {
    return std::to_string(WordTable.wordCount) + " words, not " + std::to_string(words.size());
  }
  for (int slot = 1; slot <= WordSlotCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot) - 1;
    const std::string_view word = index < words.size() ? std::string_view(words[index]) : "";
    const WordEntry& entry = WordTable.Slot(slot);
    if (entry.wordLength != word.size() || entry.Kept() != word.substr(0, WordBytesKept)) {
      return "slot " + std::to_string(slot) + " holds " + std::to_string(entry.wordLength) +
             " bytes beginning \"" + std::string(entry.Kept()) + "\", not " +
             std::to_string(word.size()) + " beginning \"" +
             std::string(word.substr(0, WordBytesKept)) + "\"";
    }
  }
  return "";
}
