// The description pipeline in process, from a file's bytes to the direction,
// for tests that look at the stages' results rather than at the terminal.
#pragma once

#include <string>
#include <string_view>

// The file's bytes joined and normalised into one line.
std::string NormalisedText(std::string_view fileBytes);

// Fills WordTable and KeyTable from the file's bytes and returns what the
// verdict would name: the direction, "tul sok szo." or "nincs megoldas.".
std::string Decipher(std::string_view fileBytes);
