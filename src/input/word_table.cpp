#include "input/word_table.h"

#include "console/messages.h"
#include "input/description_reader.h"

WordSlots WordTable;

bool FillWordTable(std::string_view text, WordSlots& table) {
  table = WordSlots{};
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (table.wordCount == WordSlotCount) return word.empty() && space + 1 == text.size();
    table.slots.at(table.wordCount) = WordEntry{word, word.size()};
    ++table.wordCount;
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return true;
}

void SplitWords() {
  if (!FillWordTable(DescriptionText, WordTable)) HaltAfterPause("tul sok szo.");
}
