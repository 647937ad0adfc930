#include "input/description_text.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline.h"

namespace {

struct TextCase {
  std::string file;
  std::string normalised;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.file);
}

class JoiningAndNormalising : public testing::TestWithParam<TextCase> {};

TEST_P(JoiningAndNormalising, GivesOneLineOfSingleSpacedWords) {
  EXPECT_EQ(NormalisedText(GetParam().file), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JoiningAndNormalising,
    testing::Values(TextCase{"abc", "abc "}, TextCase{"abc\n", "abc "},
                    TextCase{"abc\r\ndef\r\n", "abc def "}, TextCase{"abc\rdef", "abc def "},
                    TextCase{"abc\ndef\n", "abc def "},
                    // Empty lines and trailing spaces inside the file leave no trace.
                    TextCase{"abc\n\ndef\n", "abc def "}, TextCase{"abc \ndef\n", "abc def "},
                    // A last line that is empty or ends in a space leaves a second space.
                    TextCase{"abc\n\n", "abc  "}, TextCase{"abc \n", "abc  "},
                    TextCase{"abc\n \n", "abc  "}, TextCase{"  lead\n  next  \n", "lead next  "},
                    TextCase{"\n", " "}, TextCase{"\r\n", " "}, TextCase{"\tabc\n", "\tabc "},
                    TextCase{"abc\t\n", "abc\t "}, TextCase{"ab\ncd\n", "ab cd "},
                    // LF CR is two line ends with an empty line between them.
                    TextCase{"a\n\rb\n", "a b "},
                    // Only the very first byte is checked for SUB; inside it is a word byte.
                    TextCase{"a\x1a"
                             "b\n",
                             "a\x1a"
                             "b "},
                    TextCase{std::string("a\0b\n", 4), std::string("a\0b ", 4)},
                    TextCase{"a\r\r\nb", "a b "}));

TEST(JoinLines, KeepsALastLineWithoutLineEndAndDropsAFinalLineEnd) {
  for (const auto& [file, joined] : {std::pair{"abc", " abc"},
                                     {"abc\n", " abc"},
                                     {"abc\n\n", " abc "},
                                     {"\n", " "},
                                     {"a\r", " a"}}) {
    std::string text = std::string(" ") + file;
    text.resize(JoinLines(text.data(), text.size()));
    EXPECT_EQ(text, joined) << "file " << testing::PrintToString(std::string(file));
  }
}

TEST(JoinLines, ReadsLongLinesWhole) {
  const std::string line(100000, 'x');
  EXPECT_EQ(NormalisedText(line + "\n" + line), line + " " + line + " ");
}

}  // namespace
