#include "program_start.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

const std::string& ProgramPath() {
  static const std::string path = [] {
    const char* named = std::getenv("KAMRA_PROGRAM");
    return std::string(named != nullptr && *named != '\0' ? named : KAMRA_BINARY);
  }();
  return path;
}

void SetVariables(const Environment& variables) {
  for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
}

void SetRunEnvironment(const Environment& environment) {
  setenv("TERM", "xterm", 1);
  setenv("LC_ALL", "C", 1);
  unsetenv("NO_COLOR");
  SetVariables(environment);
}

Environment Preloading(const char* library) {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {{"LD_PRELOAD", library},
          {"ASAN_OPTIONS",
           std::string(options == nullptr ? "" : options) + ":verify_asan_link_order=0"}};
}

std::string CommandPreloading(const char* library) {
  std::string command = "env";
  for (const auto& [name, value] : Preloading(library)) {
    command.append(" '").append(name).append("=").append(value).append("'");
  }
  return command + " '" + ProgramPath() + "'";
}

void ExecProgram(const std::vector<std::string>& arguments, Sigpipe sigpipe) {
  // Crash tests must not leave core files behind.
  const struct rlimit noCore { 0, 0 };
  setrlimit(RLIMIT_CORE, &noCore);
  // The tests ignore SIGPIPE for their own writes, and a suite started in
  // the background by a shell without job control ignores SIGINT and
  // SIGQUIT; the program starts as a shell's foreground job would.
  for (const int signalNumber : {SIGPIPE, SIGINT, SIGQUIT}) signal(signalNumber, SIG_DFL);
  if (sigpipe == Sigpipe::Ignored) signal(SIGPIPE, SIG_IGN);
  const char* program = ProgramPath().c_str();
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program, argv.data());
  _exit(127);
}
