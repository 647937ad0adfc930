#include "app/options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    "Usage: kamra [--help] [--version]\n"
    "\n"
    "Deciphers the saved description of one room of a text adventure, whose\n"
    "letters, commas and periods are replaced one for one by others, and says in\n"
    "which direction the room's passage leads.\n"
    "\n"
    "kamra asks for the name of the file that holds the description:\n"
    "  # a szoba leirasat tartalmazo szoveges fajl neve:\n"
    "Type the name and press Enter. kamra prints the verdict, such as\n"
    "  helyes irany : kelet.\n"
    "and waits at a red -> for Enter.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual page tells the rest: man kamra\n";

constexpr std::string_view Version = "kamra " KAMRA_VERSION "\n";

[[noreturn]] void Answer(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) std::exit(1);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  std::exit(0);
}

}  // namespace

void AnswerOptions(int argc, char** argv) {
  for (const char* argument : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
    const std::string_view option = argument;
    if (option == "--help") Answer(Usage);
    if (option == "--version") Answer(Version);
  }
}
