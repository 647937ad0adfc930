// The message forms, the pause, and the ways out of the program.
#pragma once

#include <string_view>

// One error line: "hiba" in red, then " : " and the message.
void ShowError(std::string_view message);

// An empty line, a red "->", and a wait for the Enter key.
void WaitForEnter();

// Flushes the output, restores the terminal and ends the process with status 0.
[[noreturn]] void EndProgram();
