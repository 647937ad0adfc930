#include "decipher/key_table.h"

#include <array>
#include <cstddef>

namespace {

struct KeyEntries {
  std::array<char, 26> lowerKey{};  // cipher 'a' to 'z'
  std::array<char, 26> upperKey{};  // cipher 'A' to 'Z'
  char commaKey = '\0';
  char periodKey = '\0';
};

KeyEntries KeyTable;

// How far `letter` stands from `first` in the alphabet; `letter` is not before it.
std::size_t LetterIndex(char letter, char first) {
  return static_cast<std::size_t>(letter - first);
}

// The entry of a cipher character, or nullptr outside the table's 54 characters.
char* EntryOf(char cipher) {
  if (cipher == ',') return &KeyTable.commaKey;
  if (cipher == '.') return &KeyTable.periodKey;
  if (cipher >= 'a' && cipher <= 'z') return &KeyTable.lowerKey.at(LetterIndex(cipher, 'a'));
  if (cipher >= 'A' && cipher <= 'Z') return &KeyTable.upperKey.at(LetterIndex(cipher, 'A'));
  return nullptr;
}

}  // namespace

void ClearKey() {
  KeyTable = KeyEntries{};
}

void SetKey(char cipher, char plain) {
  if (char* entry = EntryOf(cipher)) *entry = plain;
}

bool KeyIs(char cipher, char plain) {
  const char* entry = EntryOf(cipher);
  return entry != nullptr && *entry == plain;
}
