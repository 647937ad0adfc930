// The description pipeline in process, from a file's bytes to the direction,
// for tests that look at the stages' results rather than at the terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/description_reader.h"

// Reads the file into WordTable through the reader's own loop, from a source
// whose reads end at `cuts` (ascending offsets; the last piece runs to the
// end). A piece longer than the room the reader offers is cut there by the
// reader, as a read(2) would be, and goes on in the next read.
ReadOutcome ReadInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts = {});

// Offsets that cut `size` bytes into pieces for ReadInPieces, each piece as
// long as `pieceLength` draws (at least 1); the last piece runs to the end.
std::vector<std::size_t> RandomCuts(std::size_t size,
                                    const std::function<std::size_t()>& pieceLength);

// ReadInPieces for a file the reader accepts: false when it has more than 50 words.
bool PassInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts = {});

// Fills WordTable and KeyTable from the file's bytes and returns what the
// verdict would name: the direction, "tul sok szo." or "nincs megoldas.".
std::string Decipher(std::string_view fileBytes);
