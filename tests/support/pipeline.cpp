#include "pipeline.h"

#include <cstring>
#include <memory>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_text.h"
#include "input/word_table.h"

std::string NormalisedText(std::string_view fileBytes) {
  std::string text(fileBytes);
  const std::span<char> whole(text);
  bool afterSpace = true;
  const std::span<char> normalised =
      NormaliseSpaces(JoinLines(whole.first(whole.size() - HeldLineEnd(whole))), afterSpace);
  return std::string(normalised.data(), normalised.size()) + " ";
}

bool PassInPieces(std::string_view fileBytes, const std::vector<std::size_t>& cuts) {
  DescriptionPass pass;
  StartPass(pass);
  std::string held;
  std::size_t at = 0;
  for (std::size_t piece = 0; piece <= cuts.size(); ++piece) {
    const std::size_t end = piece < cuts.size() ? cuts[piece] : fileBytes.size();
    const std::size_t length = held.size() + (end - at);
    const auto buffer = std::make_unique<char[]>(length);
    std::memcpy(buffer.get(), held.data(), held.size());
    std::memcpy(buffer.get() + held.size(), fileBytes.data() + at, end - at);
    PassPiece(buffer.get(), length, pass);
    if (pass.tooManyWords) return false;
    held.assign(buffer.get(), pass.heldBytes);
    at = end;
  }
  FinishPass(pass);
  return true;
}

std::string Decipher(std::string_view fileBytes) {
  if (!PassInPieces(fileBytes)) return "tul sok szo.";
  if (SolveCribs() != 0) return "nincs megoldas.";
  FindDirection();
  return Direction;
}
