// Holds the one pass to the reference rules, for the tests of the reader and
// of the scans: whatever the pieces, the pass leaves the words that the
// rules, applied to the whole file byte by byte, give.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/description_reader.h"
#include "pipeline.h"
#include "word_limits.h"

// Reads `file` cut at `cuts` and compares WordTable with the reference words,
// or the outcome with the refusal: the reader refuses an empty file and one
// that begins with byte 26 before any word is cut, and one of 51 words once
// the 51st begins.
inline testing::AssertionResult TheReferenceWords(const std::string& file,
                                                  const std::vector<std::size_t>& cuts = {}) {
  const auto failure = [&] {
    return testing::AssertionFailure()
           << testing::PrintToString(file.substr(0, 200)) << (file.size() > 200 ? "..." : "")
           << " (" << file.size() << " bytes): ";
  };
  const ReadOutcome outcome = ReadInPieces(file, cuts);
  if (file.empty() || file.front() == '\x1a') {
    if (outcome == ReadOutcome::Unusable) return testing::AssertionSuccess();
    return failure() << "not refused";
  }
  const std::optional<std::vector<std::string>> words = WordsThatFit(file);
  if (outcome != (words ? ReadOutcome::Read : ReadOutcome::TooManyWords)) {
    return failure() << (words ? "refused" : "not refused for its 51st word");
  }
  const std::string mismatch = words ? TableMismatch(*words) : "";
  if (!mismatch.empty()) return failure() << mismatch;
  return testing::AssertionSuccess();
}
