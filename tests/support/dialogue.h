// What the program writes, piece by piece, for the end-to-end tests: on a
// terminal, with colour and without, and through a pipe, as plain lines.
#pragma once

#include <string>
#include <string_view>

#include "program_run.h"
#include "row_name.h"

inline constexpr std::string_view Prompt = "# a szoba leirasat tartalmazo szoveges fajl neve: ";
inline constexpr std::string_view Red = "\x1b[31m";
inline constexpr std::string_view Gray = "\x1b[m";
inline constexpr std::string_view ClearScreen = "\x1b[H\x1b[2J";
// The banner's last line, which an empty line then separates from the prompt.
inline constexpr std::string_view BannerLastLine = "Tarnok@KodosBirodalom";

// The banner's lines, each ended by `lineEnd`, with "Vandor" between `red`
// and `gray`, and then the prompt.
inline std::string BannerAndPrompt(std::string_view lineEnd, std::string_view red = "",
                                   std::string_view gray = "") {
  const std::string end(lineEnd);
  return "kamra rejtjeltoro" + end + "compiled on 0107" + end + "by " + std::string(red) +
         "Vandor" + end + std::string(gray) + std::string(BannerLastLine) + end + end +
         std::string(Prompt);
}

// What a terminal run writes before the name: the screen cleared, "Vandor" in red.
inline std::string TerminalBanner() {
  return std::string(Gray) + std::string(ClearScreen) + BannerAndPrompt("\r\n", Red, Gray);
}

// The same on a terminal without colour, which TERM=dumb does not clear either.
inline std::string UncolouredTerminalBanner() {
  return BannerAndPrompt("\r\n");
}

// The same through a pipe: plain lines.
inline std::string PlainBanner() {
  return BannerAndPrompt("\n");
}

inline std::string ErrorLine(std::string_view message, std::string_view lineEnd = "\r\n") {
  return std::string(Red) + "hiba" + std::string(Gray) + " : " + std::string(message) +
         std::string(lineEnd);
}

inline std::string Verdict(std::string_view direction) {
  return "helyes irany : " + std::string(Red) + std::string(direction) + std::string(Gray) +
         ".\r\n";
}

inline const std::string Pause = "\r\n" + std::string(Red) + "->" + std::string(Gray);

inline std::string PlainError(std::string_view message) {
  return "hiba : " + std::string(message) + "\n";
}

inline std::string PlainVerdict(std::string_view direction) {
  return "helyes irany : " + std::string(direction) + ".\n";
}

inline const std::string PlainPause = "\n->";

// The prompt's line drawn again over itself, from `rowsUp` rows above the
// cursor: back to the row's start, up, the prompt over itself, and the
// screen cleared after it, before the name.
inline std::string LineDrawnAgain(std::size_t rowsUp = 0) {
  const std::string up = rowsUp == 0 ? "" : "\x1b[" + std::to_string(rowsUp) + "A";
  return "\r" + up + std::string(Prompt) + "\x1b[J";
}

// The terminal's question of where its cursor is, and of its width.
inline constexpr std::string_view CursorQuestion =
    "\x1b[6n\x1b"
    "7\x1b[999C\x1b[6n\x1b"
    "8\x1b[5n";

// A terminal's answer to it: its cursor at `row` and `column`, in a window
// `columns` wide, all counted from 1 as the terminal counts.
inline std::string CursorAnswerAt(int row, int column, int columns) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R\x1b[" +
         std::to_string(row) + ";" + std::to_string(columns) + "R\x1b[0n";
}

// Through a pipe, after the prompt, each with the pause after it: the
// example room's verdict, and the error that ends a run that found no
// description to read.
inline const std::string Kelet = PlainVerdict("kelet") + PlainPause;
inline const std::string Refused = PlainError("i/o error. halt.") + PlainPause;

// A description file and what the program writes for it after the banner and
// the prompt, when its name is piped in.
struct DescriptionCase {
  const char* name;
  std::string contents;
  std::string output;
};

inline void ExpectPipedRunOn(const DescriptionCase& c) {
  const ScratchFile file(c.contents);
  const PipeResult result = RunWithPipes(file.path + "\n");
  EXPECT_EQ(result.output, PlainBanner() + c.output);
  EXPECT_TRUE(ExitedWith(result.status, 0));
}
