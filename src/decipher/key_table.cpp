#include "decipher/key_table.h"

KeyEntries KeyTable;

namespace {

// The entry of a cipher character, or nullptr outside the table's 54 characters.
char* EntryOf(char cipher) {
  if (cipher == ',') return &KeyTable.commaKey;
  if (cipher == '.') return &KeyTable.periodKey;
  if (cipher >= 'a' && cipher <= 'z') return &KeyTable.lowerKey.at(cipher - 'a');
  if (cipher >= 'A' && cipher <= 'Z') return &KeyTable.upperKey.at(cipher - 'A');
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
