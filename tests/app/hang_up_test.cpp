// When the terminal goes away, the program ends at once instead of spinning:
// by the hang-up signal, or, where that is ignored, by the end of its input,
// whatever it was doing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

// How the program must end.
enum class Ending {
  ByTheHangUpSignal,
  WithStatusZero,
  // Either of them: the row holds only that it ends in time.
  EitherWay,
};

struct HangUpCase {
  const char* name;
  // Typed before the hang-up; {room} stands for the example's path, {fifo}
  // for a FIFO's, which has no writer.
  std::string typed;
  std::string shown;  // waited for once typed; {fifo} as above
  bool hangUpSignalIgnored;
  Ending ending;
  std::chrono::milliseconds within = 1s;
  Environment environment{};
};

class HangUp : public testing::TestWithParam<HangUpCase> {};

testing::AssertionResult EndedAsExpected(const std::optional<int>& status, Ending ending) {
  if (!status) return testing::AssertionFailure() << "still running after the hang-up";
  if (ending == Ending::ByTheHangUpSignal) return KilledBy(status, SIGHUP);
  if (ending == Ending::WithStatusZero) return ExitedWith(status, 0);
  if (KilledBy(status, SIGHUP)) return testing::AssertionSuccess();
  return ExitedWith(status, 0);
}

TEST_P(HangUp, EndsTheProgramAtOnce) {
  const HangUpCase& c = GetParam();
  const ScratchFile dir("");
  const std::string fifo = FifoIn(dir);
  const auto named = [&](std::string_view text) {
    return ReplaceAll(WithRoomPath(text), "{fifo}", fifo);
  };
  TerminalRun run;
  run.Start({.ignoreHangUp = c.hangUpSignalIgnored, .environment = c.environment});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(named(c.typed));
  ASSERT_TRUE(run.WaitFor(named(c.shown)));
  ASSERT_TRUE(run.WaitingForKeys());
  run.HangUp();
  EXPECT_TRUE(EndedAsExpected(run.WaitExit(c.within), c.ending));
}

INSTANTIATE_TEST_SUITE_P(
    PromptAndPause, HangUp,
    testing::Values(HangUpCase{"AtPrompt", "", "", false, Ending::ByTheHangUpSignal},
                    HangUpCase{"InPause", "{room}\r", "->", false, Ending::ByTheHangUpSignal},
                    HangUpCase{"AtPromptUnderNohup", "", "", true, Ending::WithStatusZero},
                    HangUpCase{"InPauseUnderNohup", "{room}\r", "->", true, Ending::WithStatusZero},
                    // The half-typed name is a FIFO without a writer: opening it would never end.
                    HangUpCase{"InTheMiddleOfANameOpensNothing", "{fifo}", "{fifo}", true,
                               Ending::WithStatusZero},
                    // The sanitizers' leak check runs at the exit, after the last
                    // restore: the hang-up must not leave the process there, spinning
                    // with the signals that would end it held back. Without the
                    // sanitizers this checks the plain end.
                    HangUpCase{"AtPromptWithTheLeakCheckAtExit",
                               "",
                               "",
                               false,
                               Ending::EitherWay,
                               5s,
                               {{"ASAN_OPTIONS", "detect_leaks=1"}}}),
    RowName());

}  // namespace
