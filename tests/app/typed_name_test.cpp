// The name typed at the prompt. What is opened is what the screen shows, a
// whole character at a time, under the locales people really have (the C
// locale over ssh, no locale at all, a locale that is not installed, real
// code pages, a machine without any), and up to the 255 bytes that a name
// keeps; and the keys of a slow link, keys typed ahead, and the erase at
// the start of a wrapped row.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "compiled_locale.h"
#include "console/keys.h"
#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

struct CodePage {
  const char* source;  // empty: none is compiled
  const char* charmap;
};

struct TypedNameCase {
  const char* name;
  Environment environment{};
  CodePage codePage{"", ""};  // compiled into LOCPATH and named by LC_ALL
  std::string fileName;       // the room's file, in a folder of its own
  std::string typed;          // then Enter; {file} stands for the file's path
  // What the screen shows of it; empty where an erase draws the line again,
  // and then the last drawing must show the name.
  std::string echoed;
  // Where not 0, {file} is the path padded with slashes to this many bytes:
  // the name that is opened, with what is typed after it dropped.
  std::size_t pathLength = 0;
  // Where not empty, the keys before {file} are typed alone, and the screen
  // shows this before the rest is typed: the program has read them on their own.
  std::string shownFirst{};
  // On a machine without the system's locales, not even C.UTF-8, as some
  // minimal images are: the program then decodes UTF-8 itself and takes the
  // widths from its own table.
  bool systemLocalesHidden = false;
};

class TypedName : public testing::TestWithParam<TypedNameCase> {
 protected:
  void TearDown() override {
    if (!locales.empty()) std::filesystem::remove_all(locales);
  }

  // Sets the machine up as the row says: its environment, its code page
  // compiled, its locales hidden. Skips the test where that cannot be made here.
  void SetUpTheMachine(RunSetUp& machine) {
    const TypedNameCase& c = GetParam();
    machine.environment = c.environment;
    machine.systemLocalesHidden = c.systemLocalesHidden;
    if (c.systemLocalesHidden && !SystemLocalesCanBeHidden()) {
      GTEST_SKIP() << "no private mount namespace with the system's locales hidden can be made "
                      "here; it needs root";
    }
    if (*c.codePage.source == '\0') return;
    const std::optional<std::string> compiled =
        CompileLocale(c.codePage.source, c.codePage.charmap);
    if (!compiled) {
      GTEST_SKIP() << "localedef or the character map " << c.codePage.charmap << " is missing";
    }
    locales = *compiled;
    machine.environment.emplace_back("LOCPATH", locales);
    machine.environment.emplace_back("LC_ALL",
                                     std::string(c.codePage.source) + "." + c.codePage.charmap);
  }

  // Types the row's keys with `path` for {file}, and Enter.
  static void TypeTheName(TerminalRun& run, const std::string& path) {
    const TypedNameCase& c = GetParam();
    std::string typed = c.typed;
    if (!c.shownFirst.empty()) {
      const std::size_t file = typed.find("{file}");
      run.Type(typed.substr(0, file));
      ASSERT_TRUE(run.WaitFor(c.shownFirst));
      typed.erase(0, file);
    }
    run.Type(ReplaceAll(typed, "{file}", path) + "\r");
  }

  std::string locales;
};

// What is opened is what the screen shows.
TEST_P(TypedName, OpensTheNameShown) {
  const TypedNameCase& c = GetParam();
  RunSetUp machine;
  SetUpTheMachine(machine);
  if (IsSkipped()) return;
  const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
  const std::string path = c.pathLength == 0 ? file.path : PathPaddedTo(file, c.pathLength);
  if (c.pathLength != 0) {
    ASSERT_EQ(path.size(), c.pathLength);
  }
  TerminalRun run;
  run.Start(machine);
  ASSERT_TRUE(run.WaitFor(Prompt));
  ASSERT_NO_FATAL_FAILURE(TypeTheName(run, path));
  ASSERT_TRUE(run.WaitFor(Pause));
  const std::string opened = path + "\r\n" + Verdict("kelet") + Pause;
  if (c.echoed.empty()) {
    EXPECT_TRUE(run.output.ends_with(std::string(Prompt) + opened) ||
                run.output.ends_with(LineDrawnAgain().substr(1) + opened))
        << Visible(run.output);
  } else {
    EXPECT_EQ(run.output, TerminalBanner() + ReplaceAll(c.echoed, "{file}", path) + "\r\n" +
                              Verdict("kelet") + Pause);
  }
  run.Type("\r");
  EXPECT_TRUE(run.ExitsWith(0));
}

const Environment CLocale = {{"LC_ALL", "C"}};
const Environment Utf8Locale = {{"LC_ALL", "C.UTF-8"}};
// No locale variable at all, as under cron or `env -i`.
const Environment NoLocale = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}};
constexpr CodePage NoCodePage{"", ""};

const std::string Dagger = "t\xc5\x91r.txt";                     // tőr.txt in UTF-8
const std::string AccentedCapitalErased = "\xc3\x81\x7f{file}";  // Á, then Backspace
const std::string AccentedCapitalShown = "\xc3\x81\b \b{file}";
const std::string CapitalOErased = "\xc5\x90\x7f{file}";  // Ő, then Backspace
const std::string CapitalOShown = "\xc5\x90\b \b{file}";
const std::string LongFileName(200, 'r');
const std::string TwoByteCharacter = "\xc3\xa1";  // a with acute

std::string Repeated(std::string_view text, std::size_t count) {
  std::string repeated;
  for (std::size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedName,
    testing::Values(
        // Ctrl-C, Ctrl-D, Ctrl-Z, Ctrl-\, Ctrl-N and Ctrl-Space.
        TypedNameCase{"ControlKeysAreNeitherKeptNorShown", CLocale, NoCodePage, "room.txt",
                      std::string("\x03\x04\x1a\x1c\x0e\0{file}", 12), "{file}"},
        TypedNameCase{"BackspaceErasesAWholeUtf8Character", Utf8Locale, NoCodePage, "room.txt",
                      "\xc3\xa1\x7f{file}", "\xc3\xa1\b \b{file}"},
        // A terminal that honours 8-bit controls takes 0x9B for CSI.
        TypedNameCase{"C1ControlsAreNeitherKeptNorShown", CLocale, NoCodePage, "room.txt",
                      "\x9b\x85\x90\x9f{file}", "{file}"},
        TypedNameCase{"Utf8C1ControlsAreNeitherKeptNorShown", Utf8Locale, NoCodePage, "room.txt",
                      "\xc2\x9b\xc2\x85\xc2\x9f{file}", "{file}"},
        // A surrogate, an overlong form, bytes that begin nothing and a character cut short.
        TypedNameCase{"MalformedUtf8IsNeitherKeptNorShown", Utf8Locale, NoCodePage, "room.txt",
                      "\xed\xa0\x80\xc0\xaf\xe0\x80\xaf\xf5\x80\xc3{file}", "{file}"},
        // glibc's C.UTF-8 takes them for characters; no terminal draws them.
        TypedNameCase{"FormsBeyondUnicodeAreNeitherKeptNorShown", Utf8Locale, NoCodePage,
                      "room.txt",
                      "a\xf4\x90\x80\x80"
                      "b\xf8\x88\x80\x80\x80"
                      "c\x7f\x7f\x7f{file}",
                      "abc\b \b\b \b\b \b{file}"},
        // The terminal's own kill and word-erase keys.
        TypedNameCase{"KillKeyErasesTheName", CLocale, NoCodePage, "room.txt", "abc\x15{file}",
                      "abc\b \b\b \b\b \b{file}"},
        TypedNameCase{"WordEraseKeyErasesBlanksThenAWord", CLocale, NoCodePage, "room.txt",
                      "ab cd \x17\x17{file}", "ab cd \b \b\b \b\b \b\b \b\b \b\b \b{file}"},
        // Bytes that continue no character are neither kept nor shown, since
        // a terminal may show them in any width or none, so Backspace after
        // them erases the character before them, and never goes past the
        // start of the name.
        TypedNameCase{.name = "BackspaceUnderUtf8OneContinuationByte",
                      .environment = Utf8Locale,
                      .fileName = "room.txt",
                      .typed = "a\x80\x7f{file}",
                      .echoed = "a\b \b{file}",
                      .shownFirst = "\b \b"},
        TypedNameCase{.name = "BackspaceUnderUtf8OnlyContinuationBytes",
                      .environment = Utf8Locale,
                      .fileName = "room.txt",
                      .typed = "a\x80\xbf\x80\x7f\x7f\x7f{file}",
                      .echoed = "a\b \b{file}",
                      .shownFirst = "\b \b"},
        // The C and POSIX locales, and none at all, mean UTF-8 in practice.
        TypedNameCase{"CLocale", CLocale, NoCodePage, Dagger, AccentedCapitalErased,
                      AccentedCapitalShown},
        TypedNameCase{"PosixLocale",
                      {{"LC_ALL", "POSIX"}},
                      NoCodePage,
                      Dagger,
                      AccentedCapitalErased,
                      AccentedCapitalShown},
        TypedNameCase{"NoLocaleVariable", NoLocale, NoCodePage, Dagger, AccentedCapitalErased,
                      AccentedCapitalShown},
        TypedNameCase{"Utf8LocaleNotInstalled",
                      {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "xx_XX.UTF-8"}},
                      NoCodePage,
                      Dagger,
                      AccentedCapitalErased,
                      AccentedCapitalShown},
        // What macOS sends over ssh.
        TypedNameCase{"BareUtf8Ctype",
                      {{"LC_ALL", ""}, {"LC_CTYPE", "UTF-8"}, {"LANG", ""}},
                      NoCodePage,
                      Dagger,
                      AccentedCapitalErased,
                      AccentedCapitalShown},
        // A four-byte character is one character too, and an emoji two
        // columns wide, so its erase draws the line again.
        TypedNameCase{"FourByteCharacterUnderTheCLocale", CLocale, NoCodePage, Dagger,
                      "{file}\xf0\x9f\x98\x80\x7f", ""},
        // Letters where ISO-8859 has its C1 controls.
        TypedNameCase{"Cp1251LettersInTheC1Range",
                      {},
                      {"ru_RU", "CP1251"},
                      "\x8a\x9a.txt",
                      "{file}",
                      "{file}"},
        // One Backspace takes the whole two-byte character, which is two columns wide.
        TypedNameCase{"GbkTwoByteCharacterErased",
                      {},
                      {"zh_CN", "GBK"},
                      "room.txt",
                      "\xd6\xd0\x7f{file}",
                      "\xd6\xd0" + LineDrawnAgain() + "{file}"},
        // ő is 0xF5 in ISO-8859-2, and 0x9B is still CSI.
        TypedNameCase{"Iso88592LettersKeptAndC1Dropped",
                      {},
                      {"hu_HU", "ISO-8859-2"},
                      "t\xf5r.txt",
                      "\xc1\x7f\x9b{file}",
                      "\xc1\b \b{file}"},
        // Code pages whose C library decoder holds a letter back in case an
        // accent follows: every letter is still kept, shown and erased at once.
        TypedNameCase{"Cp1258AsciiNameWithALetterErased",
                      {},
                      {"vi_VN", "CP1258"},
                      "room.txt",
                      "x\x7f{file}",
                      "x\b \b{file}"},
        TypedNameCase{"Tcvn5712AsciiNameWithALetterErased",
                      {},
                      {"vi_VN", "TCVN5712-1"},
                      "room.txt",
                      "x\x7f{file}",
                      "x\b \b{file}"},
        // Alef, bet: Hebrew letters, which the decoder holds back for a point.
        TypedNameCase{"Cp1255LettersKept",
                      {},
                      {"yi_US", "CP1255"},
                      "\xe0\xe1.txt",
                      "\xe2\x7f{file}",
                      "\xe2\b \b{file}"},
        // Qamats after a letter takes no column, though the code page's
        // table gives it one: its erase draws the line again.
        TypedNameCase{"Cp1255PointTakesNoColumn",
                      {},
                      {"he_IL", "CP1255"},
                      "room.txt",
                      "x\xc8"
                      "b\x7f\x7f\x7f{file}",
                      "x\xc8"
                      "b\b \b" +
                          LineDrawnAgain() + "x\b \b{file}"},
        // Without the system's locales the program decodes UTF-8 itself, and
        // knows from its own table that Ő takes one column.
        TypedNameCase{.name = "CLocaleWithoutSystemLocales",
                      .environment = CLocale,
                      .fileName = Dagger,
                      .typed = CapitalOErased,
                      .echoed = CapitalOShown,
                      .systemLocalesHidden = true},
        TypedNameCase{.name = "CUtf8NamedWithoutSystemLocales",
                      .environment = Utf8Locale,
                      .fileName = Dagger,
                      .typed = CapitalOErased,
                      .echoed = CapitalOShown,
                      .systemLocalesHidden = true},
        // An ordinary Hungarian name on a minimal machine: each letter one
        // column, however many, so an erase after them is a backspace.
        TypedNameCase{.name = "AccentedNameWithoutSystemLocales",
                      .environment = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "hu_HU.UTF-8"}},
                      .fileName = "szoba_" + Repeated("\xc3\xa1", 30) + ".txt",
                      .typed = "{file}x\x7f",
                      .echoed = "{file}x\b \b",
                      .systemLocalesHidden = true},
        // There the C1 controls are the program's own to drop: no locale says so.
        TypedNameCase{.name = "C1ControlsDroppedWithoutSystemLocales",
                      .environment = CLocale,
                      .fileName = "room.txt",
                      .typed = "\xc2\x9b\xc2\x85\xc2\x80\xc2\x9f{file}",
                      .echoed = "{file}",
                      .systemLocalesHidden = true},
        // The 255-byte limit counts bytes: a character that fits is kept
        // whole, and one that does not is dropped whole.
        TypedNameCase{.name = "AsciiStopsAt255Bytes",
                      .environment = Utf8Locale,
                      .fileName = LongFileName,
                      .typed = "{file}" + std::string(45, 'z'),
                      .echoed = "{file}",
                      .pathLength = 255},
        TypedNameCase{.name = "AsciiStopsAt255BytesInTheCLocale",
                      .environment = CLocale,
                      .fileName = LongFileName,
                      .typed = "{file}" + std::string(45, 'z'),
                      .echoed = "{file}",
                      .pathLength = 255},
        TypedNameCase{.name = "TwoByteCharacterEndingAt255IsKept",
                      .environment = Utf8Locale,
                      .fileName = LongFileName + TwoByteCharacter,
                      .typed = "{file}" + std::string(45, 'z'),
                      .echoed = "{file}",
                      .pathLength = 255},
        TypedNameCase{.name = "TwoByteCharacterPast255IsDroppedWhole",
                      .environment = Utf8Locale,
                      .fileName = LongFileName,
                      .typed = "{file}" + TwoByteCharacter + TwoByteCharacter,
                      .echoed = "{file}",
                      .pathLength = 254}),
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
  // It has read them, and waits for the rest of the sequence.
  ASSERT_TRUE(WaitUntil([&] { return run.AllTypedRead() && SleepsInAKeyWait(run.pid); }, &run));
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

// A name that fills its row to the last column leaves the cursor waiting to
// wrap, where terminals disagree on where it stands: before the program
// waits for the next key, a space takes the cursor on to the next row, and
// the next character typed covers it.
TEST(TypedName, MovesTheCursorOnFromTheMarginBeforeItWaits) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  // The prompt takes 50 of the 80 columns: 30 letters fill the row.
  const std::string row(30, 'x');
  run.Type(row);
  ASSERT_TRUE(run.WaitFor(row + " \r"));
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type("y");
  ASSERT_TRUE(run.WaitFor(row + " \ry"));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_TRUE(run.output.ends_with(std::string(Prompt) + row + " \ry")) << run.Written();
}

// The first character of a wrapped row is taken back along its row, but
// most terminals do not take BS back over the right margin: erasing the
// character before it goes up a row and draws the line again.
TEST(TypedName, AnEraseOverTheRightMarginDoesNotRelyOnBackspace) {
  TerminalRun run;
  run.Start();
  ASSERT_TRUE(run.WaitFor(Prompt));
  // The prompt takes 50 of the 80 columns: the 31st character starts row two.
  const std::string row(30, 'x');
  run.Type(row + "y");
  ASSERT_TRUE(run.WaitFor(row + "y"));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t typed = run.output.size();
  run.Type("\x7f");
  ASSERT_TRUE(run.WaitFor("\b \b", typed));
  ASSERT_TRUE(run.WaitingForKeys());
  run.Type("\x7f");
  const std::string redrawn = "\b \b" + LineDrawnAgain(1) + row.substr(1);
  ASSERT_TRUE(run.WaitFor(redrawn, typed));
  EXPECT_EQ(run.output.substr(typed), redrawn) << run.Written();
}

}  // namespace

namespace {

struct NoSequencesCase {
  const char* name;
  std::string typed;   // before the Backspaces
  std::string erased;  // what they write; {prompt} stands for the prompt
  std::size_t backspaces = 1;
};

class WithoutSequences : public testing::TestWithParam<NoSequencesCase> {};

// With TERM=dumb the cursor goes back along its own row only, by BS and CR.
TEST_P(WithoutSequences, AnEraseDrawsWhatTheRowCan) {
  const NoSequencesCase& c = GetParam();
  TerminalRun run;
  run.Start({.environment = {{"TERM", "dumb"}}});
  ASSERT_TRUE(run.WaitFor(Prompt));
  run.Type(c.typed);
  ASSERT_TRUE(run.WaitFor(c.typed));
  ASSERT_TRUE(run.WaitingForKeys());
  const std::size_t typed = run.output.size();
  run.Type(std::string(c.backspaces, '\x7f'));
  const std::string erased = ReplaceAll(c.erased, "{prompt}", Prompt);
  ASSERT_TRUE(run.WaitFor(erased, typed));
  ASSERT_TRUE(run.WaitingForKeys());
  EXPECT_EQ(run.output.substr(typed), erased) << run.Written();
}

// The prompt takes 50 of the 80 columns.
INSTANTIATE_TEST_SUITE_P(
    Keys, WithoutSequences,
    testing::Values(NoSequencesCase{"ABackspace", "ab", "\b \b"},
                    // The row is full and the cursor waits at its last column, where BS
                    // would take the letter before: the row is drawn again, a blank over
                    // the letter, and drawn again to end where the cursor must stand.
                    NoSequencesCase{
                        "AtTheMargin", std::string(29, 'a') + "b",
                        "\r{prompt}" + std::string(29, 'a') + " \r{prompt}" + std::string(29, 'a')},
                    // Its own row holds the letter.
                    NoSequencesCase{"AtTheStartOfTheSecondRow", std::string(31, 'a'), "\b \b"},
                    // No row can be climbed: the line goes on a fresh line.
                    NoSequencesCase{"OverTheMargin", std::string(31, 'a'),
                                    "\b \b\r\n{prompt}" + std::string(29, 'a'), 2}),
    RowName());

}  // namespace
