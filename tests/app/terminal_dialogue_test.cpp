// The dialogue on a pseudo-terminal, however the program is started: the
// exact bytes it writes, the keys the pause ignores, its exit status, and the
// terminal mode it leaves behind.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <string>

#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

class TerminalDialogue : public testing::Test {
 protected:
  void SetUp() override {
    run.Start();
    ASSERT_TRUE(run.WaitFor(Prompt));
  }

  // Types a name and waits for what follows it: the pause or an error line.
  void Answer(const std::string& name, std::string_view marker = "->") {
    const std::size_t from = run.output.size();
    run.Type(name + "\r");
    ASSERT_TRUE(run.WaitFor(marker, from));
  }

  void ExpectCleanExit() {
    EXPECT_TRUE(run.ExitsWith(0));
    EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
  }

  TerminalRun run;
};

TEST_F(TerminalDialogue, TheNameIsEditedAndEchoedKeyByKey) {
  const std::string path = ExamplePath("enciphered.txt");
  run.Type("abX");
  ASSERT_TRUE(run.WaitFor("abX"));
  run.Type("\x7f");
  ASSERT_TRUE(run.WaitFor("\b \b"));
  // Cursor keys and Escape sequences change nothing; backspace on an empty line shows nothing.
  run.Type("\x1b[D\x1b[3~c\x7f\x7f\x7f\x7f\x7f");
  Answer(path);
  EXPECT_EQ(run.output, TerminalBanner() + "abX\b \bc\b \b\b \b\b \b" + path + "\r\n" +
                            Verdict("kelet") + Pause);
  run.Type("\r");
  ExpectCleanExit();
}

// An empty name asks again, whichever key ends the second one: typed keys
// are no file's CR LF, so a Ctrl-J after an Enter ends a line of its own.
struct EmptyNameCase {
  const char* name;
  const char* secondEnd;
};

class EmptyName : public TerminalDialogue, public testing::WithParamInterface<EmptyNameCase> {};

TEST_P(EmptyName, AsksAgain) {
  const std::string again = "\r\n" + ErrorLine("nulla hosszusagu string.") + std::string(Prompt);
  run.Type("\r");
  ASSERT_TRUE(run.WaitFor(again));
  run.Type(GetParam().secondEnd);
  ASSERT_TRUE(run.WaitFor(again + again));
  // The second Enter is typed ahead of the pause and ends it at once.
  run.Type(ExamplePath("room.txt") + "\r\r");
  ExpectCleanExit();
  EXPECT_EQ(run.output, TerminalBanner() + again + again + ExamplePath("room.txt") + "\r\n" +
                            Verdict("kelet") + Pause);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, EmptyName,
                         testing::Values(EmptyNameCase{"AnotherEnter", "\r"},
                                         EmptyNameCase{"ACtrlJAfterTheEnter", "\n"}),
                         RowName());

TEST_F(TerminalDialogue, ThePauseIgnoresEveryKeyButEnter) {
  Answer("/nonexistent/room.txt");
  const std::string shown = run.output;
  run.Type("a \x7f\b\x1b[A\x1bOB\x03\n\x1a");
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_FALSE(run.WaitExit(0ms)) << "a key other than Enter ended the pause";
  EXPECT_EQ(run.output, shown);
  run.Type("\r");
  ExpectCleanExit();
  EXPECT_EQ(run.output, shown);
}

TEST_F(TerminalDialogue, AnUnsolvableDescriptionEndsAtOnceWithoutPause) {
  const ScratchFile file("A innen.\n");
  run.Type(file.path + "\r");
  ExpectCleanExit();
  EXPECT_EQ(run.output, TerminalBanner() + file.path + "\r\n" + ErrorLine("nincs megoldas."));
}

struct FileErrorCase {
  const char* name;
  const char* contents;  // nullptr: no file at all
  bool directory;
};

class FileErrorOnTerminal : public TerminalDialogue,
                            public testing::WithParamInterface<FileErrorCase> {};

TEST_P(FileErrorOnTerminal, ShowsIoErrorAndPauses) {
  const FileErrorCase& c = GetParam();
  const ScratchFile file(c.contents == nullptr ? "" : c.contents);
  const std::string name = c.directory             ? file.dir
                           : c.contents == nullptr ? file.dir + "/missing.txt"
                                                   : file.path;
  Answer(name);
  EXPECT_EQ(run.output, TerminalBanner() + name + "\r\n" + ErrorLine("i/o error. halt.") + Pause);
  run.Type("\r");
  ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Files, FileErrorOnTerminal,
                         testing::Values(FileErrorCase{"Missing", nullptr, false},
                                         FileErrorCase{"Empty", "", false},
                                         FileErrorCase{"SubFirst",
                                                       "\x1a"
                                                       "A fele\n",
                                                       false},
                                         FileErrorCase{"Directory", "", true}),
                         RowName());

TEST_F(TerminalDialogue, KeysAfterTheLastEnterAreLeftForTheShell) {
  Answer(ExamplePath("room.txt"));
  run.Type("\rls\r");
  ExpectCleanExit();
  int unread = 0;
  ioctl(run.slave, FIONREAD, &unread);
  EXPECT_EQ(unread, 3);
}

TEST(OutputRedirected, NoControlSequencesAndLineFeedEndsThePause) {
  TerminalRun run;
  run.Start({.outputToPipe = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  EXPECT_EQ(run.output, PlainBanner());
  run.Type(ExamplePath("room.txt") + "\n");
  ASSERT_TRUE(run.WaitFor("->"));
  run.Type("\n");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(run.output, PlainBanner() + Kelet);
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

struct SessionCase {
  const char* name;
  RunSetUp setUp;
  std::string shown;  // all that the program writes; {room} stands for the example's path
};

const std::string Coloured = TerminalBanner() + "{room}\r\n" + Verdict("kelet") + Pause;
const std::string Uncoloured =
    UncolouredTerminalBanner() + "{room}\r\nhelyes irany : kelet.\r\n\r\n->";

class ExampleSession : public testing::TestWithParam<SessionCase> {};

// The example's name and Enter, however the program is started: the exact
// bytes up to the pause, a wait for keys at the prompt and in the pause,
// nothing more after the Enter that ends it, and the user's mode at the end.
TEST_P(ExampleSession, GivesKeletThenEndsWithEnter) {
  const SessionCase& c = GetParam();
  TerminalRun run;
  run.Start(c.setUp);
  ASSERT_TRUE(run.WaitFor(Prompt));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t prompted = run.output.size();
  run.Type(ExamplePath("room.txt") + "\r");
  const std::string shown = WithRoomPath(c.shown);
  // The pause is what follows the last line break.
  ASSERT_TRUE(run.WaitFor(shown.substr(shown.rfind("\r\n")), prompted));
  EXPECT_EQ(run.output, shown);
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
  EXPECT_EQ(run.output, shown) << "nothing may follow the Enter key";
}

INSTANTIATE_TEST_SUITE_P(
    SetUps, ExampleSession,
    testing::Values(
        SessionCase{"Plain", {}, Coloured},
        // An earlier program may leave the terminal's open file non-blocking;
        // the program waits for keys all the same.
        SessionCase{"NonBlockingInput", {.nonBlockingInput = true}, Coloured},
        // Standard output is the same terminal as the input, opened anew.
        SessionCase{"OutputThroughDevTty", {.outputToDevTty = true}, Coloured},
        SessionCase{"NoColourStillClears",
                    {.environment = {{"NO_COLOR", "1"}}},
                    std::string(ClearScreen) + Uncoloured},
        SessionCase{"EmptyNoColourIsUnset", {.environment = {{"NO_COLOR", ""}}}, Coloured},
        SessionCase{"DumbTerminalGetsNoSequences", {.environment = {{"TERM", "dumb"}}}, Uncoloured},
        // A SIGCONT that comes the moment the user's mode is back must not
        // bring single-key mode back with it, not even after the last restore.
        SessionCase{
            "ContinueRightAfterEachRestore", {.preload = KAMRA_CONTINUE_ON_RESTORE}, Coloured}),
    RowName());

// Keys typed on the session's terminal with the output on another terminal:
// that one is not where they are typed, so it is not told them.
TEST(AnotherTerminal, IsNotShownWhatIsTypedOnTheSessionsOwn) {
  int outputMaster = -1;
  int outputSlave = -1;
  ASSERT_EQ(openpty(&outputMaster, &outputSlave, nullptr, nullptr, nullptr), 0);
  const std::string output = ptsname(outputMaster);
  std::string shown;
  const auto shows = [&](std::string_view marker) {
    return WaitUntil([&] {
      for (pollfd ready{outputMaster, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
        char chunk[4096];
        const ssize_t got = read(outputMaster, chunk, sizeof chunk);
        if (got <= 0) break;
        shown.append(chunk, static_cast<std::size_t>(got));
      }
      return shown.find(marker) != std::string::npos;
    });
  };
  TerminalRun run;
  run.Start({.outputFile = output.c_str()});
  ASSERT_TRUE(shows(Prompt)) << Visible(shown);
  run.Type(ExamplePath("room.txt") + "\n");
  ASSERT_TRUE(shows(Pause)) << Visible(shown);
  EXPECT_EQ(shown.find(ExamplePath("room.txt")), std::string::npos) << Visible(shown);
  run.Type("\n");
  EXPECT_TRUE(run.ExitsWith(0));
  close(outputMaster);
  close(outputSlave);
}

}  // namespace
