// The description's words in 50 numbered slots, in the order of the text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int WordSlotCount = 50;

struct WordEntry {
  // A view into DescriptionText, which lives as long as the table.
  std::string_view cipherWord;
  std::uint64_t wordLength = 0;
};

struct WordSlots {
  std::array<WordEntry, WordSlotCount> slots{};
  std::int16_t wordCount = 0;

  // Slots are numbered from 1.
  [[nodiscard]] const WordEntry& Slot(int number) const { return slots.at(number - 1); }
};

extern WordSlots WordTable;

// Cuts a normalised text at its spaces into `table`. A text with more than 50
// non-empty words does not fit and gives false; the empty word that a trailing
// space adds after the 50th word is dropped, since no rule can match it.
bool FillWordTable(std::string_view text, WordSlots& table);

// Splits DescriptionText into WordTable. A description with more than 50 words
// ends the program with "tul sok szo." and the pause.
void SplitWords();
