/*
 * Answers --help and --version before main starts the console, so neither answer touches the
 * terminal's mode. Arguments are checked left to right, and the first of the two found is written
 * and ends the process with status 0. Any other argument is passed over, and with neither the call
 * returns and the run goes on.
 */
#include "app/options.h"

#include <cstdlib>
#include <span>
#include <string_view>

#include "console/output.h"

namespace {

// Written exactly as it stands: Answer adds nothing, so the final newline ends the last line.
constexpr std::string_view Usage =
    "Usage: kamra [--help] [--version]\n"
    "\n"
    "Deciphers the saved description of one room of a text adventure, whose\n"
    "letters, commas and periods are replaced one for one by others, and says in\n"
    "which direction the room's passage leads.\n"
    "\n"
    "kamra takes no file name from its arguments: it clears the screen and asks\n"
    "for the name of the file that holds the description:\n"
    "  # a szoba leirasat tartalmazo szoveges fajl neve:\n"
    "Type the name and press Enter. Backspace (DEL or Ctrl-H, not the Delete key)\n"
    "erases a character, and the terminal's own kill and word-erase keys (Ctrl-U\n"
    "and Ctrl-W unless stty says otherwise) the whole name and the last word.\n"
    "kamra prints the verdict, such as\n"
    "  helyes irany : kelet.\n"
    "and waits at a red -> for Enter, which ends the program; Ctrl-J does not.\n"
    "\n"
    "When standard input and output are both the terminal, Ctrl-C, Ctrl-\\ and\n"
    "Ctrl-Z are ordinary keys at the prompt and at the ->. To leave at the prompt,\n"
    "type a name that does not open, such as a space, then press Enter, and Enter\n"
    "again at the ->. With standard output redirected (kamra > out.txt), the\n"
    "terminal keeps its own mode: it echoes the keys, and Ctrl-C ends the run.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual page tells the rest: man kamra\n";

// Joined at compile time, so KAMRA_VERSION has to expand to a string literal.
constexpr std::string_view Version = "kamra " KAMRA_VERSION "\n";

// The answer goes out through the program's one output loop, so that an
// answer that cannot be written is reported as any other output would be.
[[noreturn]] void Answer(std::string_view text) {
  WriteText(text);
  // Flushing before std::exit puts the text out while the process still runs.
  FlushOutput();
  std::exit(0);
}

}  // namespace

void AnswerOptions(int argc, char** argv) {
  // subspan(1) skips argv[0], the program's name; with "kamra --version --help" the version is
  // printed and --help is never reached.
  for (const char* argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
    const std::string_view option = argument;
    if (option == "--help") Answer(Usage);
    if (option == "--version") Answer(Version);
  }
}
