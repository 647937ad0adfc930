// When the terminal goes away, the program ends at once instead of spinning:
// by the hang-up signal, or, where that is ignored, by the end of its input,
// whatever it was doing.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
                    // A hang-up, then the leak check at the exit.
                    HangUpCase{"AtPromptWithTheLeakCheckAtExit", "", "", false, Ending::EitherWay,
                               5s, LeakCheckAtExit}),
    RowName());

}  // namespace

namespace {

// A terminal that refuses a read (EIO) never gives a key again: the input
// has ended, as after a hang-up, and the run ends in an orderly way rather
// than trying again for ever. Here the program reads from the background
// with SIGTTIN ignored, as one left behind by a script may; its parent waits
// for it, in the foreground, and ends as it ends.
TEST(RefusedRead, EndsTheInputInsteadOfTryingAgainForEver) {
  TerminalRun run;
  run.StartCalling([] {
    const pid_t program = fork();
    if (program == 0) {
      // Where the test gives up, the parent is killed, and the program with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setpgid(0, 0);
      signal(SIGTTIN, SIG_IGN);
      signal(SIGTTOU, SIG_IGN);
      ExecProgram();
    }
    int status = 0;
    waitpid(program, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
  });
  ASSERT_TRUE(run.WaitFor(std::string(Prompt) + ErrorLine("i/o error. halt.") + Pause));
  EXPECT_TRUE(run.ExitsWith(0, 1s));
}

}  // namespace
