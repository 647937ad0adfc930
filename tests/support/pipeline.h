// The description pipeline in process, from a file's bytes to the direction,
// for tests that look at the stages' results rather than at the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes joined and normalised into one line, by the stages
// themselves on the file as one piece.
std::string NormalisedText(std::string_view fileBytes);

// Passes the file into WordTable in pieces that end at `cuts` (ascending
// offsets; the last piece runs to the end), each in a buffer of exactly its
// size, as the reader would. False when the file has more than 50 words.
bool PassInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts = {});

// Fills WordTable and KeyTable from the file's bytes and returns what the
// verdict would name: the direction, "tul sok szo." or "nincs megoldas.".
std::string Decipher(std::string_view fileBytes);
