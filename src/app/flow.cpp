#include "app/flow.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "app/banner.h"
#include "console/messages.h"
#include "console/output.h"
#include "console/terminal.h"
#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_reader.h"

namespace {

struct RunEnding {
  RunEnd end;
  std::string_view errorMessage;  // empty: the verdict line
  bool pauses;
};

constexpr bool Pause = true;
constexpr bool NoPause = false;

// What each end shows last, and whether the pause follows it. The pause lets
// the user read why a file was refused; an unsolvable description has been
// read, and its error line is the answer.
// clang-format off
constexpr RunEnding RunEndings[] = {
    // end                  error line            pause
    {RunEnd::Verdict,       "",                   Pause},
    {RunEnd::InputEnded,    "i/o error. halt.",   Pause},
    {RunEnd::FileUnusable,  "i/o error. halt.",   Pause},
    {RunEnd::TooManyWords,  "tul sok szo.",       Pause},
    {RunEnd::NoSolution,    "nincs megoldas.",    NoPause},
};
// clang-format on

// One row for each end, in the order of RunEnd, so an end is its own index.
constexpr bool EveryEndInOrder() {
  for (std::size_t row = 0; row < std::size(RunEndings); ++row) {
    if (static_cast<std::size_t>(RunEndings[row].end) != row) return false;
  }
  return std::size(RunEndings) == static_cast<std::size_t>(RunEnd::NoSolution) + 1;
}
static_assert(EveryEndInOrder());

// A description that was read ends nothing: the run goes on to the key.
std::optional<RunEnd> EndOfReading(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::Unusable:
      return RunEnd::FileUnusable;
    case ReadOutcome::TooManyWords:
      return RunEnd::TooManyWords;
    case ReadOutcome::Read:
      break;
  }
  return std::nullopt;
}

// The name's line break is on the screen before an open that may block, and
// the interrupt key works while no key is read.
ReadOutcome ReadWithInterruptKey() {
  FlushOutput();
  AllowInterruptKey(true);
  const ReadOutcome outcome = ReadDescription();
  AllowInterruptKey(false);
  return outcome;
}

}  // namespace

RunEnd RunStages() {
  if (AskFileName() == NameOutcome::InputEnded) return RunEnd::InputEnded;
  if (const std::optional<RunEnd> refused = EndOfReading(ReadWithInterruptKey())) return *refused;
  if (ApplyCribRules() != NoFailingRule) return RunEnd::NoSolution;
  FindDirection();
  return RunEnd::Verdict;
}

void EndRun(RunEnd end) {
  const RunEnding& ending = RunEndings[static_cast<std::size_t>(end)];
  if (ending.errorMessage.empty()) {
    ShowVerdict();
  } else {
    ShowError(ending.errorMessage);
  }
  if (ending.pauses) WaitForEnter();
  EndProgram();
}
