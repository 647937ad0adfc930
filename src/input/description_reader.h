// Asks for the description file, reads it whole and turns it into one line.
#pragma once

#include <string>
#include <string_view>

// The name exactly as typed, at most 255 bytes.
extern std::string DescriptionFileName;

// The whole description as one line. It lives until the program ends, so the
// word table can keep views into it.
extern std::string_view DescriptionText;

// Prompts until a non-empty name is typed. When input ends first, the file
// error path ends the program.
void AskFileName();

// Opens, checks and reads the named file and joins its lines into
// DescriptionText. A file that cannot be opened or read, or that is empty or
// begins with byte 26, ends the program with "i/o error. halt." and the pause.
void ReadDescription();

// Leaves DescriptionText with single spaces between its words and a space at
// its end.
void NormaliseSpaces();
