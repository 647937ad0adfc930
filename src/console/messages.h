// The message forms, the pause, and the ways out of the program.
#pragma once

#include <string_view>

// One error line: "hiba" in red, then " : " and the message.
void ShowError(std::string_view message);

// An empty line, a red "->", and a wait for the Enter key.
void WaitForEnter();

// Flushes the output, restores the terminal and ends the process with status 0.
[[noreturn]] void EndProgram();

// The error line, then the end of the program with status 0, without a pause.
[[noreturn]] void FatalError(std::string_view message);

// The error line, the pause, then the end of the program with status 0: how a
// description that cannot be used is refused.
[[noreturn]] void HaltAfterPause(std::string_view message);
