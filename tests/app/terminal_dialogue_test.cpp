// The program on a pseudo-terminal: the exact bytes it writes, the keys it
// ignores, its exit status, and the terminal mode it leaves behind.
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "console/keys.h"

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

struct HangUpCase {
  const char* name;
  bool inPause;
  bool hangUpSignalIgnored;
};

class HangUp : public testing::TestWithParam<HangUpCase> {};

// When the terminal goes away the program ends at once instead of spinning:
// by the hang-up signal, or, where that is ignored, by the end of its input.
TEST_P(HangUp, EndsTheProgramWithinASecond) {
  TerminalRun run;
  run.Start({.ignoreHangUp = GetParam().hangUpSignalIgnored});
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
                         RowName());

TEST(OutputRedirected, NoControlSequencesAndLineFeedEndsThePause) {
  TerminalRun run;
  run.Start({.outputToPipe = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  EXPECT_EQ(run.output, PlainBanner());
  run.Type(ExamplePath("room.txt") + "\n");
  ASSERT_TRUE(run.WaitFor("->"));
  run.Type("\n");
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_EQ(run.output, PlainBanner() + PlainVerdict("kelet") + PlainPause);
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

}  // namespace

namespace {

struct TypedNameCase {
  const char* name;
  const char* locale;
  std::string typed;   // {room} stands for the example's path
  std::string echoed;  // what the screen shows of it
  bool opens;          // the name opened is the example: otherwise "i/o error. halt."
  // Where not empty, the keys before {room} are typed alone, and the screen
  // shows this before the rest is typed: the program has read them on their own.
  std::string shownFirst{};
};

class TypedName : public testing::TestWithParam<TypedNameCase> {};

// What is opened is what the screen shows.
TEST_P(TypedName, OpensTheNameShown) {
  const TypedNameCase& c = GetParam();
  TerminalRun run;
  run.Start({.environment = {{"LC_ALL", c.locale}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  std::string typed = WithRoomPath(c.typed);
  if (!c.shownFirst.empty()) {
    const std::size_t room = c.typed.find("{room}");
    run.Type(c.typed.substr(0, room));
    ASSERT_TRUE(run.WaitFor(c.shownFirst));
    typed = WithRoomPath(c.typed.substr(room));
  }
  run.Type(typed + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  EXPECT_EQ(run.output, TerminalBanner() + WithRoomPath(c.echoed) + "\r\n" +
                            (c.opens ? Verdict("kelet") : ErrorLine("i/o error. halt.")) + Pause);
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedName,
    testing::Values(
        // Ctrl-C, Ctrl-D, Ctrl-Z, Ctrl-\, Ctrl-N and Ctrl-Space.
        TypedNameCase{"ControlKeysAreNeitherKeptNorShown", "C",
                      std::string("\x03\x04\x1a\x1c\x0e\0{room}", 12), "{room}", true},
        TypedNameCase{"BackspaceErasesAWholeUtf8Character", "C.UTF-8", "\xc3\xa1\x7f{room}",
                      "\xc3\xa1\b \b{room}", true},
        // A terminal that honours 8-bit controls takes 0x9B for CSI.
        TypedNameCase{"C1ControlsAreNeitherKeptNorShown", "C", "\x9b\x85\x90\x9f{room}", "{room}",
                      true},
        TypedNameCase{"Utf8C1ControlsAreNeitherKeptNorShown", "C.UTF-8",
                      "\xc2\x9b\xc2\x85\xc2\x9f{room}", "{room}", true},
        // A surrogate, an overlong form, bytes that begin nothing and a character cut short.
        TypedNameCase{"MalformedUtf8IsNeitherKeptNorShown", "C.UTF-8",
                      "\xed\xa0\x80\xc0\xaf\xe0\x80\xaf\xf5\x80\xc3{room}", "{room}", true},
        // The terminal's own kill and word-erase keys.
        TypedNameCase{"KillKeyErasesTheName", "C", "abc\x15{room}", "abc\b \b\b \b\b \b{room}",
                      true},
        TypedNameCase{"WordEraseKeyErasesBlanksThenAWord", "C", "ab cd \x17\x17{room}",
                      "ab cd \b \b\b \b\b \b\b \b\b \b\b \b{room}", true},
        // Bytes that continue no character are neither kept nor shown, since
        // a terminal may show them in any width or none, so Backspace after
        // them erases the character before them, and never goes past the
        // start of the name.
        TypedNameCase{"BackspaceUnderUtf8OneContinuationByte", "C.UTF-8", "a\x80\x7f{room}",
                      "a\b \b{room}", true, "\b \b"},
        TypedNameCase{"BackspaceUnderUtf8OnlyContinuationBytes", "C.UTF-8",
                      "a\x80\xbf\x80\x7f\x7f\x7f{room}", "a\b \b{room}", true, "\b \b"}),
    RowName());

struct EscapeTimingCase {
  const char* name;
  std::string first;  // typed, then the pause
  std::chrono::milliseconds pause;
  std::string second;  // {room} stands for the example's path
};

class EscapeTiming : public testing::TestWithParam<EscapeTimingCase> {};

// Whatever the timing, the name opened is the example and nothing else shows.
TEST_P(EscapeTiming, TypesNothingButTheName) {
  const EscapeTimingCase& c = GetParam();
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(c.first);
  ASSERT_TRUE(run.WaitingForKeys());
  std::this_thread::sleep_for(c.pause);
  const std::string path = ExamplePath("room.txt");
  run.Type(WithRoomPath(c.second) + "\r");
  ASSERT_TRUE(run.WaitFor(Pause));
  EXPECT_EQ(run.output, TerminalBanner() + path + "\r\n" + Verdict("kelet") + Pause);
}

INSTANTIATE_TEST_SUITE_P(
    SlowLinks, EscapeTiming,
    testing::Values(
        // Over ssh the bytes of one arrow key can come 200 ms apart.
        EscapeTimingCase{"AnArrowKeySplitBy200Ms", "\x1b", 200ms, "[A{room}"},
        EscapeTimingCase{"AKeyRightAfterEscapeIsKept", "\x1b", 0ms, "{room}"},
        // Once its wait is over a sequence is cut off, and the keys after it are keys.
        EscapeTimingCase{"AnUnfinishedSequenceEndsAfterItsWait", "\x1b[",
                         std::chrono::milliseconds(EscapeWaitMs) + 300ms, "{room}"}),
    RowName());

struct TypeAheadCase {
  const char* name;
  std::string typedAhead;  // before the program starts; {room} stands for the example's path
  // Typed once the pause shows, before the Enter that ends it: keys the
  // pause ignores. Empty and `endedAhead`: nothing more is typed.
  std::string thenTyped;
  bool endedAhead;  // the keys typed ahead end the pause too
};

class TypeAhead : public testing::TestWithParam<TypeAheadCase> {};

// Keys typed before the program started, while the terminal was still in its
// own line mode, are kept; that mode turned each Enter into LF, which then
// counts as Enter. The program starts only once they are all in.
TEST_P(TypeAhead, KeepsTheKeysTypedBeforeTheSwitch) {
  const TypeAheadCase& c = GetParam();
  TerminalRun run;
  run.Start({.startOnGo = true});
  run.Type(WithRoomPath(c.typedAhead));
  run.Go();
  ASSERT_TRUE(run.WaitFor(Verdict("kelet") + Pause));
  if (!c.endedAhead) {
    run.Type(c.thenTyped);
    ASSERT_TRUE(run.WaitingForKeys());
    EXPECT_FALSE(run.WaitExit(0ms)) << "a key typed in single-key mode ended the pause";
    run.Type("\r");
  }
  EXPECT_TRUE(run.ExitsWith(0));
  EXPECT_TRUE(SameMode(run.modeBefore, run.ModeNow()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypeAhead,
    testing::Values(TypeAheadCase{"KeysTypedBeforeTheProgramStartedAreKept", "{room}\r", "", false},
                    // The second Enter ends the pause as soon as it comes.
                    TypeAheadCase{"EnterTypedBeforeTheStartEndsThePause", "{room}\r\r", "", true},
                    // Only what was typed before the switch is taken for the
                    // line mode's Enter: the first LF typed after it is a key
                    // like any other, which the pause ignores.
                    TypeAheadCase{"ALineFeedTypedAfterTheSwitchDoesNotEndThePause", "{room}\r",
                                  "\n", false}),
    RowName());

// Most terminals do not take BS back over the right margin, so erasing the
// first character of a wrapped row goes up a row and draws the line again.
TEST(TypedName, AnEraseAtTheStartOfAWrappedRowDoesNotRelyOnBackspace) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  // The prompt takes 50 of the 80 columns: the 31st character starts row two.
  const std::string row(30, 'x');
  run.Type(row + "y");
  ASSERT_TRUE(run.WaitFor(row + "y"));
  const std::size_t typed = run.output.size();
  run.Type("\x7f");
  const std::string redrawn = "\r\x1b[1A\x1b[J" + std::string(Prompt) + row;
  ASSERT_TRUE(run.WaitFor(redrawn, typed));
  EXPECT_EQ(run.output.substr(typed), redrawn);
}

// The half-typed name is a FIFO without a writer: opening it would never end.
TEST(HangUp, InTheMiddleOfANameOpensNothing) {
  const ScratchFile dir("");
  const std::string fifo = FifoIn(dir);
  TerminalRun run;
  run.Start({.ignoreHangUp = true});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(fifo);
  ASSERT_TRUE(run.WaitFor(fifo));
  ASSERT_TRUE(run.WaitingForKeys());
  run.HangUp();
  EXPECT_TRUE(run.ExitsWith(0, 1s)) << "the half-typed name was opened";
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

}  // namespace
