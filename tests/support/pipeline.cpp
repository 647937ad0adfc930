#include "pipeline.h"

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_text.h"
#include "input/word_table.h"

namespace {

// The normalised text of the last Decipher call; the word slots view into it.
std::string heldText;

}  // namespace

std::string NormalisedText(std::string_view fileBytes) {
  std::string text(1, ' ');
  text.append(fileBytes);
  const std::size_t joined = JoinLines(text.data(), text.size());
  text.resize(joined + 1);  // room for the SP that normalising adds
  return std::string(CollapseSpaces(text.data(), joined));
}

std::string Decipher(std::string_view fileBytes) {
  heldText = NormalisedText(fileBytes);
  if (!FillWordTable(heldText, WordTable)) return "tul sok szo.";
  if (SolveCribs() != 0) return "nincs megoldas.";
  FindDirection();
  return Direction;
}
