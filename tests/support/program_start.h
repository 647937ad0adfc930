// How a test starts the built program: which program, in which environment,
// with which library preloaded, and how its process is set up before the exec.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The program under test: the one built beside these tests, or the one that
// KAMRA_PROGRAM names, so that a build of it these tests were not compiled
// with (the sanitized one) runs under the same tests.
const std::string& ProgramPath();

// Environment variables by name, and their values.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Sets `variables` in this process's environment.
void SetVariables(const Environment& variables);
// The environment every run gets: TERM=xterm, LC_ALL=C and no NO_COLOR,
// then `environment` over it.
void SetRunEnvironment(const Environment& environment);

// What preloads `library` into a program started from here: LD_PRELOAD,
// and the sanitizers' options as they are now, told that it comes ahead of
// their runtime.
Environment Preloading(const char* library);
// A shell's command that starts the program with `library` preloaded.
std::string CommandPreloading(const char* library);

// How the program starts with SIGPIPE: at its default action, as a shell's
// job, or ignored, as after `trap '' PIPE`, under a service manager's
// IgnoreSIGPIPE=yes and on many CI runners.
enum class Sigpipe { Default, Ignored };

// In a child that has set up its standard streams: the built program takes
// its place, as a shell would start it, with `arguments`.
[[noreturn]] void ExecProgram(const std::vector<std::string>& arguments = {},
                              Sigpipe sigpipe = Sigpipe::Default);
