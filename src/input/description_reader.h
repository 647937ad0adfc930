// Asks for the description file and reads it, once, into the word table.
// Both stages say how they ended; what the run then shows is the flow's.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

// The name exactly as typed, at most 255 bytes.
extern std::string DescriptionFileName;

enum class NameOutcome {
  Named,       // DescriptionFileName holds a name that is not empty
  InputEnded,  // input ended before one was typed
};

// Prompts until a non-empty name is typed.
NameOutcome AskFileName();

enum class ReadOutcome {
  Read,          // WordTable holds the description's words
  Unusable,      // it cannot be opened or read, is empty or begins with byte 26
  TooManyWords,  // a 51st word began
};

// How much of the file one read may take, behind the at most 2 bytes of a
// line end held from the piece before.
inline constexpr std::size_t DescriptionPieceSize = std::size_t{128} * 1024;

// Where the file's bytes come from: it fills the front of `room` and says how
// many bytes it gave, 0 at the end of the file, -1 on an error.
using DescriptionSource = std::function<std::ptrdiff_t(std::span<char> room)>;

// Reads a description in one pass, piece by piece: each piece is joined,
// normalised and split into WordTable as it arrives. Reading stops as soon as
// the outcome is settled.
ReadOutcome ReadWords(const DescriptionSource& source);

// Opens the file named by DescriptionFileName and reads it with ReadWords.
ReadOutcome ReadDescription();
