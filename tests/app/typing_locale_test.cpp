// The name typed under the locales people really have: the C locale over ssh,
// no locale at all, a locale that is not installed, and real code pages. What
// is opened is what the screen shows, a whole character at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "compiled_locale.h"
#include "dialogue.h"
#include "program_run.h"
#include "row_name.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// No locale variable at all, as under cron or `env -i`.
const Environment NoLocale = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}};

struct CodePage {
  const char* source;  // empty: none is compiled
  const char* charmap;
};

struct LocaleCase {
  const char* name;
  Environment environment;
  CodePage codePage;  // compiled into LOCPATH and named by LC_ALL
  std::string fileName;
  std::string typed;  // {file} stands for the file's path
  // What the screen shows of it; empty where an erase draws the line again,
  // and then the last drawing must show the name.
  std::string echoed;
};

class TypingLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  void TearDown() override {
    if (!locales.empty()) std::filesystem::remove_all(locales);
  }

  // Types the row's keys on a machine set up as `machine` says, and checks
  // the screen and the name opened.
  void ExpectTheNameShownOpened(RunSetUp machine) {
    const LocaleCase& c = GetParam();
    machine.environment = c.environment;
    if (*c.codePage.source != '\0') {
      const std::optional<std::string> compiled =
          CompileLocale(c.codePage.source, c.codePage.charmap);
      if (!compiled)
        GTEST_SKIP() << "localedef or the character map " << c.codePage.charmap << " is missing";
      locales = *compiled;
      machine.environment.emplace_back("LOCPATH", locales);
      machine.environment.emplace_back("LC_ALL",
                                       std::string(c.codePage.source) + "." + c.codePage.charmap);
    }
    const ScratchFile file(ReadFile(ExamplePath("room.txt")), c.fileName);
    TerminalRun run;
    run.Start(machine);
    ASSERT_TRUE(run.WaitFor(Prompt));
    run.Type(ReplaceAll(c.typed, "{file}", file.path) + "\r");
    ASSERT_TRUE(run.WaitFor(Pause));
    const std::string end = file.path + "\r\n" + Verdict("kelet") + Pause;
    if (c.echoed.empty()) {
      EXPECT_TRUE(run.output.ends_with(std::string(Prompt) + end))
          << testing::PrintToString(run.output);
    } else {
      EXPECT_EQ(run.output, TerminalBanner() + ReplaceAll(c.echoed, "{file}", file.path) + "\r\n" +
                                Verdict("kelet") + Pause);
    }
    run.Type("\r");
    EXPECT_TRUE(run.ExitsWith(0));
  }

  std::string locales;
};

TEST_P(TypingLocale, OpensTheNameShown) {
  ExpectTheNameShownOpened({});
}

// Some minimal images have no compiled locale at all, not even C.UTF-8: the
// program then decodes UTF-8 itself and knows no width above ASCII, so an
// erase there draws the line again.
class TypingWithoutSystemLocales : public TypingLocale {};

TEST_P(TypingWithoutSystemLocales, OpensTheNameShown) {
  if (!SystemLocalesCanBeHidden())
    GTEST_SKIP() << "no private mount namespace with the system's locales hidden can be made "
                    "here; it needs root";
  ExpectTheNameShownOpened({.systemLocalesHidden = true});
}

const std::string Dagger = "t\xc5\x91r.txt";                     // tőr.txt in UTF-8
const std::string AccentedCapitalErased = "\xc3\x81\x7f{file}";  // Á, then Backspace
const std::string AccentedCapitalShown = "\xc3\x81\b \b{file}";
constexpr CodePage NoCodePage{"", ""};

INSTANTIATE_TEST_SUITE_P(
    Locales, TypingLocale,
    testing::Values(
        // The C and POSIX locales, and none at all, mean UTF-8 in practice.
        LocaleCase{"CLocale",
                   {{"LC_ALL", "C"}},
                   NoCodePage,
                   Dagger,
                   AccentedCapitalErased,
                   AccentedCapitalShown},
        LocaleCase{"PosixLocale",
                   {{"LC_ALL", "POSIX"}},
                   NoCodePage,
                   Dagger,
                   AccentedCapitalErased,
                   AccentedCapitalShown},
        LocaleCase{"NoLocaleVariable", NoLocale, NoCodePage, Dagger, AccentedCapitalErased,
                   AccentedCapitalShown},
        LocaleCase{"Utf8LocaleNotInstalled",
                   {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "xx_XX.UTF-8"}},
                   NoCodePage,
                   Dagger,
                   AccentedCapitalErased,
                   AccentedCapitalShown},
        // What macOS sends over ssh.
        LocaleCase{"BareUtf8Ctype",
                   {{"LC_ALL", ""}, {"LC_CTYPE", "UTF-8"}, {"LANG", ""}},
                   NoCodePage,
                   Dagger,
                   AccentedCapitalErased,
                   AccentedCapitalShown},
        // A four-byte character is one character too, and an emoji two
        // columns wide, so its erase draws the line again.
        LocaleCase{"FourByteCharacterUnderTheCLocale",
                   {{"LC_ALL", "C"}},
                   NoCodePage,
                   Dagger,
                   "{file}\xf0\x9f\x98\x80\x7f",
                   ""},
        // Letters where ISO-8859 has its C1 controls.
        LocaleCase{"Cp1251LettersInTheC1Range",
                   {},
                   {"ru_RU", "CP1251"},
                   "\x8a\x9a.txt",
                   "{file}",
                   "{file}"},
        // One Backspace takes the whole two-byte character, which is two columns wide.
        LocaleCase{"GbkTwoByteCharacterErased",
                   {},
                   {"zh_CN", "GBK"},
                   "room.txt",
                   "\xd6\xd0\x7f{file}",
                   "\xd6\xd0\r\x1b[J" + std::string(Prompt) + "{file}"},
        // ő is 0xF5 in ISO-8859-2, and 0x9B is still CSI.
        LocaleCase{"Iso88592LettersKeptAndC1Dropped",
                   {},
                   {"hu_HU", "ISO-8859-2"},
                   "t\xf5r.txt",
                   "\xc1\x7f\x9b{file}",
                   "\xc1\b \b{file}"},
        // Code pages whose C library decoder holds a letter back in case an
        // accent follows: every letter is still kept, shown and erased at once.
        LocaleCase{"Cp1258AsciiNameWithALetterErased",
                   {},
                   {"vi_VN", "CP1258"},
                   "room.txt",
                   "x\x7f{file}",
                   "x\b \b{file}"},
        LocaleCase{"Tcvn5712AsciiNameWithALetterErased",
                   {},
                   {"vi_VN", "TCVN5712-1"},
                   "room.txt",
                   "x\x7f{file}",
                   "x\b \b{file}"},
        // Alef, bet: Hebrew letters, which the decoder holds back for a point.
        LocaleCase{"Cp1255LettersKept",
                   {},
                   {"yi_US", "CP1255"},
                   "\xe0\xe1.txt",
                   "\xe2\x7f{file}",
                   "\xe2\b \b{file}"}),
    RowName());

const std::string CapitalOErased = "\xc5\x90\x7f{file}";  // Ő, then Backspace
const std::string CapitalODrawnAgain = "\xc5\x90\r\x1b[J" + std::string(Prompt) + "{file}";

INSTANTIATE_TEST_SUITE_P(Locales, TypingWithoutSystemLocales,
                         testing::Values(LocaleCase{"CLocale",
                                                    {{"LC_ALL", "C"}},
                                                    NoCodePage,
                                                    Dagger,
                                                    CapitalOErased,
                                                    CapitalODrawnAgain},
                                         LocaleCase{"CUtf8Named",
                                                    {{"LC_ALL", "C.UTF-8"}},
                                                    NoCodePage,
                                                    Dagger,
                                                    CapitalOErased,
                                                    CapitalODrawnAgain}),
                         RowName());

}  // namespace
