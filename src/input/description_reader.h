// Asks for the description file and reads it, once, into the word table.
#pragma once

#include <string>

// The name exactly as typed, at most 255 bytes.
extern std::string DescriptionFileName;

// Prompts until a non-empty name is typed. When input ends first, the file
// error path ends the program.
void AskFileName();

// Opens and checks the named file and reads it in one pass, piece by piece:
// each piece is joined, normalised and split into WordTable as it arrives.
// A file that cannot be opened or read, or that is empty or begins with byte
// 26, ends the program with "i/o error. halt." and the pause; one of more
// than 50 words ends it with "tul sok szo." as soon as the 51st word begins.
void ReadDescription();
