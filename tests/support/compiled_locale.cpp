#include "compiled_locale.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

std::optional<std::string> CompileLocale(std::string_view source, std::string_view charmap) {
  std::string folder = (std::filesystem::temp_directory_path() / "kamra-locale-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return std::nullopt;
  const std::string name = std::string(source) + "." + std::string(charmap);
  const std::string output = folder + "/" + name;
  const pid_t pid = fork();
  if (pid == 0) {
    // Warnings about the source are no failure: the locale is written all the same.
    const std::string input(source);
    const std::string map(charmap);
    execlp("localedef", "localedef", "--quiet", "-c", "-i", input.c_str(), "-f", map.c_str(),
           output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!std::filesystem::exists(output + "/LC_CTYPE")) {
    std::filesystem::remove_all(folder);
    return std::nullopt;
  }
  return folder;
}
