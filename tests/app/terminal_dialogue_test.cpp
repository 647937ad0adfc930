// The program on a pseudo-terminal: the exact bytes it writes, the keys it
// ignores, its exit status, and the terminal mode it leaves behind.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <csignal>

#include "dialogue.h"
#include "program_run.h"

namespace {

class TerminalDialogue : public testing::Test {
 protected:
  void SetUp() override {
    run.Start();
    ASSERT_TRUE(run.WaitFor(Prompt)) << testing::PrintToString(run.output);
  }

  // Types a name and waits for what follows it: the pause or an error line.
  void Answer(const std::string& name, std::string_view marker = "->") {
    const std::size_t from = run.output.size();
    run.Type(name + "\r");
    ASSERT_TRUE(run.WaitFor(marker, from)) << testing::PrintToString(run.output);
  }

  void ExpectCleanExit() {
    EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
    EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
  }

  TerminalRun run;
};

TEST_F(TerminalDialogue, TheExampleGivesKeletThenWaitsForEnter) {
  const std::string path = ExamplePath("room.txt");
  Answer(path);
  const std::string expected = TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause;
  EXPECT_EQ(run.output, expected);
  run.Type("\r");
  ExpectCleanExit();
  EXPECT_EQ(run.output, expected) << "nothing may follow the Enter key";
}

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

TEST_F(TerminalDialogue, AnEmptyNameAsksAgain) {
  const std::string again = "\r\n" + ErrorLine("nulla hosszusagu string.") + std::string(Prompt);
  run.Type("\r");
  ASSERT_TRUE(run.WaitFor(again));
  run.Type("\r");
  ASSERT_TRUE(run.WaitFor(again + again));
  // The second Enter is typed ahead of the pause and ends it at once.
  run.Type(ExamplePath("room.txt") + "\r\r");
  ExpectCleanExit();
  EXPECT_EQ(run.output, TerminalBanner() + again + again + ExamplePath("room.txt") + "\r\n" +
                            Verdict("kelet") + Pause);
}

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

void PrintTo(const FileErrorCase& c, std::ostream* os) {
  *os << c.name;
}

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
                         [](const testing::TestParamInfo<FileErrorCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TerminalDialogue, ANameWithANulByteIsRefused) {
  run.Type(std::string("x\0y", 3));
  Answer(ExamplePath("room.txt"));
  EXPECT_NE(run.output.find(ErrorLine("i/o error. halt.")), std::string::npos);
  run.Type("\r");
  ExpectCleanExit();
}

struct SignalCase {
  const char* name;
  int signalNumber;
  bool inPause;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalOnTerminal : public TerminalDialogue, public testing::WithParamInterface<SignalCase> {};

// The user's mode comes back, and the parent sees the signal as the cause.
TEST_P(SignalOnTerminal, RestoresTheModeAndDiesOfTheSignal) {
  if (GetParam().inPause) Answer(ExamplePath("room.txt"));
  ASSERT_TRUE(run.WaitingForKeys());
  kill(run.pid, GetParam().signalNumber);
  EXPECT_TRUE(KilledBy(run.WaitExit(), GetParam().signalNumber));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow())) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalOnTerminal,
                         testing::Values(SignalCase{"TermAtPrompt", SIGTERM, false},
                                         SignalCase{"TermInPause", SIGTERM, true},
                                         SignalCase{"HupAtPrompt", SIGHUP, false},
                                         SignalCase{"HupInPause", SIGHUP, true},
                                         SignalCase{"IntInPause", SIGINT, true},
                                         SignalCase{"SegvAtPrompt", SIGSEGV, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TypeAhead, KeysTypedBeforeTheProgramStartedAreKept) {
  TerminalRun run;
  run.Start();
  // Typed at once, maybe while the terminal is still in its own line mode.
  run.Type(ExamplePath("room.txt") + "\r");
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause)) << testing::PrintToString(run.output);
  run.Type("\r");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
}

TEST_F(TerminalDialogue, KeysAfterTheLastEnterAreLeftForTheShell) {
  Answer(ExamplePath("room.txt"));
  run.Type("\rls\r");
  ExpectCleanExit();
  int unread = 0;
  ioctl(run.slave, FIONREAD, &unread);
  EXPECT_EQ(unread, 3);
}

struct HangUpCase {
  const char* name;
  bool inPause;
  bool hangUpSignalIgnored;
};

void PrintTo(const HangUpCase& c, std::ostream* os) {
  *os << c.name;
}

class HangUp : public testing::TestWithParam<HangUpCase> {};

// When the terminal goes away the program ends at once instead of spinning:
// by the hang-up signal, or, where that is ignored, by the end of its input.
TEST_P(HangUp, EndsTheProgramWithinASecond) {
  TerminalRun run;
  run.Start(/*outputToPipe=*/false, GetParam().hangUpSignalIgnored);
  ASSERT_TRUE(run.WaitFor(Prompt));
  if (GetParam().inPause) {
    run.Type(ExamplePath("room.txt") + "\r");
    ASSERT_TRUE(run.WaitFor("->"));
  }
  ASSERT_TRUE(run.WaitingForKeys());
  run.HangUp();
  const std::optional<int> status = run.WaitExit(1s);
  ASSERT_TRUE(status) << "still running after the hang-up";
  if (GetParam().hangUpSignalIgnored) {
    EXPECT_TRUE(ExitedWith(status, 0));
  } else {
    EXPECT_TRUE(KilledBy(status, SIGHUP));
  }
}

INSTANTIATE_TEST_SUITE_P(PromptAndPause, HangUp,
                         testing::Values(HangUpCase{"AtPrompt", false, false},
                                         HangUpCase{"InPause", true, false},
                                         HangUpCase{"AtPromptUnderNohup", false, true},
                                         HangUpCase{"InPauseUnderNohup", true, true}),
                         [](const testing::TestParamInfo<HangUpCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(OutputRedirected, NoControlSequencesAndLineFeedEndsThePause) {
  TerminalRun run;
  run.Start(/*outputToPipe=*/true);
  ASSERT_TRUE(run.WaitFor(Prompt));
  EXPECT_EQ(run.output, PlainBanner());
  run.Type(ExamplePath("room.txt") + "\n");
  ASSERT_TRUE(run.WaitFor("->"));
  run.Type("\n");
  EXPECT_TRUE(ExitedWith(run.WaitExit(), 0));
  EXPECT_EQ(run.output, PlainBanner() + PlainVerdict("kelet") + PlainPause);
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

}  // namespace
