// All output goes through one buffer that reaches standard output before every
// read of input and before every exit the program chooses itself. A death by a
// signal or through std::terminate writes nothing more: no flush is safe there.
#pragma once

#include <string_view>

// The two colours that the program uses, by their numbers in the classic
// 16-colour text palette. These are not the sequences sent: Red is selected
// by SGR 31, and LightGray is the terminal's default rendition, SGR 0.
enum class Colour { Red = 4, LightGray = 7 };

void WriteText(std::string_view text);
void LineBreak();
void SetColour(Colour colour);
void ClearScreen();

// Sends the terminal back to its default rendition, which is LightGray.
void ResetRendition();

// Writes the whole buffer out, retrying interrupted and partial writes. When
// a file, device or pipe refuses it, says so on standard error and ends the
// program with status 1; a hung-up terminal drops the rest.
void FlushOutput();
