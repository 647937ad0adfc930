// How the bytes of a description file become words, one piece of the file at
// a time, in the order the lines are read. Joining the lines, normalising the
// spaces and splitting the words are one scan over each piece: a line end and
// a space both end a word, and a run of them is one space. No piece outlives
// its turn, so a file of any size is read in one pass with the memory of one
// piece.
#pragma once

#include <cstddef>
#include <span>

// What one pass over a file carries from one piece to the next.
struct DescriptionPass {
  // The line end that closed the last piece, kept at the start of the buffer:
  // only the next piece tells whether it ends the file (and is dropped) or
  // the line (and becomes a space), and whether a CR is half of a CR LF.
  std::size_t heldBytes = 0;
  // The text so far ends in a space: no word is being cut. The joined text
  // begins with one.
  bool afterSpace = true;
  // A 51st word has begun: the rest of the file cannot change the answer.
  bool tooManyWords = false;
};

// The ways a piece can be scanned for the ends of its words and of the runs
// of spaces and line ends between them: a byte at a time; 8 bytes at a time
// in a 64-bit integer, named by its type since a word here is the text's; 16
// at a time in the compiler's generic vectors, which become the processor's
// vector instructions (SSE2, NEON, AltiVec) or, where it has none, plain
// code; or 32 at a time with x86's AVX2 instructions. The byte at a time is
// the reference that tests and fuzzing hold the others to.
enum class BlockScan { Bytes, Uint64, Vectors, Avx2 };

// The way a pass scans unless told otherwise, taken at start: the widest
// that the processor has instructions for.
BlockScan DefaultScan();

// Scans that way from now on, and true, when this build on this processor
// can; false, and the scan left as it was, when it cannot. Tests and fuzzing
// hold each way in turn to the same rules.
bool ScanWith(BlockScan scan);

// How many bytes at the end of `piece` form a line end (0, 1 or 2).
std::size_t HeldLineEnd(std::span<const char> piece);

// Begins a pass over a new file, with every word slot empty.
void StartPass(DescriptionPass& pass);

// Cuts the words of `length` bytes at `buffer` into WordTable: the bytes held
// from the last piece, then the piece just read. Leaves the piece's own
// closing line end at the buffer's start for the next call. Cuts nothing
// more once a 51st word has begun.
void PassPiece(char* buffer, std::size_t length, DescriptionPass& pass);

// Ends the pass at the end of the file: a line end held there is the file's
// last and starts no line, and the normalised text's closing space ends the
// last word.
void FinishPass(DescriptionPass& pass);
