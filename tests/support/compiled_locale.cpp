#include "compiled_locale.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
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

namespace {

// Where Debian's C library keeps the compiled locales and their archive.
constexpr const char* SystemLocaleFolder = "/usr/lib/locale";

}  // namespace

bool HideSystemLocales() {
  unsetenv("LOCPATH");
  // Private all the way down, so the empty folder shows nowhere else.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", SystemLocaleFolder, "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") == 0;
}

bool SystemLocalesCanBeHidden() {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool hidden =
        HideSystemLocales() && newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr) == nullptr;
    _exit(hidden ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}
