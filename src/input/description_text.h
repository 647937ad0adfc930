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
// of spaces and line ends between them: a byte at a time, or a block of 16 or
// 32 bytes at a time with the processor's SSE2 or AVX2 instructions.
enum class BlockScan { Bytes, Sse2, Avx2 };

// Whether this build, on this processor, can scan that way.
bool CanScanWith(BlockScan scan);

// Scans that way from now on, when it can; the widest way is taken at start.
// Tests and fuzzing hold each way in turn to the same rules.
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
