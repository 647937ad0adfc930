/*
 * Runs the description reader and the deciphering stages in process. ReadInPieces feeds the reader
 * a file's bytes through a callback that stops each read at the next cut. PassInPieces and
 * Decipher build on it, and Decipher then applies the crib rules and the direction finder,
 * returning the direction they leave.
 */
#include "pipeline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"

ReadOutcome ReadInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts) {
  std::size_t at = 0;
  auto nextCut = cuts.begin();
  return ReadWords([&](std::span<char> room) -> std::ptrdiff_t {
    // The reader always offers a whole piece, behind at most two held bytes.
    if (room.size() < DescriptionPieceSize || room.size() > DescriptionPieceSize + 2) std::abort();
    // An empty read would be the end of the file, so empty pieces are skipped.
    while (nextCut != cuts.end() && *nextCut <= at) ++nextCut;
    // With cuts {3, 7} on 10 bytes, the reads give 3, 4 and 3 bytes, each capped by the room
    // offered. Once `at` reaches the end, `given` is 0, which is the end of the file.
    const std::size_t end = nextCut == cuts.end() ? fileBytes.size() : *nextCut;
    const std::size_t given = std::min(room.size(), end - at);
    std::memcpy(room.data(), fileBytes.data() + at, given);
    at += given;
    return static_cast<std::ptrdiff_t>(given);
  });
}

std::vector<std::size_t> RandomCuts(std::size_t size,
                                    const std::function<std::size_t()>& pieceLength) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = pieceLength(); at < size; at += pieceLength()) cuts.push_back(at);
  return cuts;
}

bool PassInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts) {
  const ReadOutcome outcome = ReadInPieces(fileBytes, cuts);
  if (outcome == ReadOutcome::Unusable) std::abort();
  return outcome == ReadOutcome::Read;
}

std::string Decipher(std::string_view fileBytes) {
  if (!PassInPieces(fileBytes)) return "tul sok szo.";
  if (ApplyCribRules() != NoFailingRule) return "nincs megoldas.";
  FindDirection();
  return Direction;
}
