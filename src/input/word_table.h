// The description's words in 50 numbered slots, in the order of the text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int WordSlotCount = 50;

// How many bytes of a word a slot keeps. Every rule tests a word's length
// before any of its bytes, and no rule's word is longer than this, so a longer
// word can match no rule and its first bytes are all that is ever read.
inline constexpr std::size_t WordBytesKept = 16;

struct WordEntry {
  // The word's first bytes, at most WordBytesKept of them: the word itself
  // whenever it is short enough for a rule to read it.
  std::array<char, WordBytesKept> cipherWord{};
  // The length of the whole word.
  std::uint64_t wordLength = 0;

  // The bytes kept, which are the whole word when it is short enough.
  [[nodiscard]] std::string_view Kept() const {
    // At most WordBytesKept, which fits the size_t of a 32-bit system too.
    return {cipherWord.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(wordLength, WordBytesKept))};
  }
};

struct WordSlots {
  std::array<WordEntry, WordSlotCount> slots{};
  std::int16_t wordCount = 0;

  // Slots are numbered from 1.
  [[nodiscard]] const WordEntry& Slot(int number) const {
    return slots.at(static_cast<std::size_t>(number) - 1);
  }
};

extern WordSlots WordTable;

// Empties every slot, for a new description.
void ClearWords();

// Adds bytes to the word being cut, the one after the last finished word.
// False, with nothing stored, when they would begin a 51st word: such a
// description does not fit.
bool AddToWord(std::span<const char> bytes);

// Finishes the word being cut, which may be empty. After the 50th word it can
// only be the empty word of a trailing space, which is dropped, since no rule
// can match it.
void EndWord();
