// The message forms, the pause, and the end of a run that the program
// chooses itself. The other ways out are the answer to --help or --version
// (options.h), refused output (output.h), a deadly signal and std::terminate
// (signals.cpp).
#pragma once

#include <string_view>

// One error line: "hiba" in red, then " : " and the message.
void ShowError(std::string_view message);

// An empty line, a red "->", and a wait for the Enter key.
void WaitForEnter();

// Flushes the output, restores the terminal and ends the process with status 0.
[[noreturn]] void EndProgram();
