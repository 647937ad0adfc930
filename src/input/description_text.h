// How the bytes of a description file become words, one piece of the file at
// a time, in the order the lines are read: joining the lines, normalising the
// spaces, splitting the words. No piece outlives its turn, so a file of any
// size is read in one pass with the memory of one piece.
#pragma once

#include <cstddef>
#include <span>

// What one pass over a file carries from one piece to the next.
struct DescriptionPass {
  // The line end that closed the last piece, kept at the start of the buffer:
  // only the next piece tells whether it ends the file (and is dropped) or
  // the line (and becomes a space), and whether a CR is half of a CR LF.
  std::size_t heldBytes = 0;
  // The text so far ends in a space; the joined text begins with one.
  bool afterSpace = true;
  // A 51st word has begun: the rest of the file cannot change the answer.
  bool tooManyWords = false;
};

// Turns every line end into a space: LF, CR and CR LF. The LF of a CR LF
// becomes a second space, which normalising drops like any other run of
// spaces, so the pair needs no bytes moved. The piece must not end with a
// line end that the next piece could still change (see HeldLineEnd).
std::span<char> JoinLines(std::span<char> piece);

// Drops leading spaces and shrinks every run of spaces to its first one, in
// place, carrying in `afterSpace` whether the text before ended in a space.
std::span<char> NormaliseSpaces(std::span<char> joined, bool& afterSpace);

// How many bytes at the end of `piece` form a line end (0, 1 or 2).
std::size_t HeldLineEnd(std::span<const char> piece);

// Begins a pass over a new file, with every word slot empty.
void StartPass(DescriptionPass& pass);

// Passes `length` bytes at `buffer` through the three steps into WordTable:
// the bytes held from the last piece, then the piece just read. Leaves the
// piece's own closing line end at the buffer's start for the next call.
void PassPiece(char* buffer, std::size_t length, DescriptionPass& pass);

// Ends the pass at the end of the file: a line end held there is the file's
// last and starts no line, and the normalised text's closing space ends the
// last word.
void FinishPass(DescriptionPass& pass);
