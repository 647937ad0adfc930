#include "input/description_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "input/word_table.h"

// x86-64's own AVX2 instructions are chosen at run time, where the processor
// has them. A portable build leaves them out and scans as every other
// processor does, so that that scan is built, tested and timed here too.
#if defined(__x86_64__) && !defined(KAMRA_PORTABLE)
#define KAMRA_X86_SCAN 1
#include <immintrin.h>
#else
#define KAMRA_X86_SCAN 0
#endif

// Where the compiler's generic vectors become vector instructions; elsewhere
// they become plain code, slower than the 64-bit integers.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__ALTIVEC__) || defined(__VX__)
#define KAMRA_VECTOR_UNIT 1
#else
#define KAMRA_VECTOR_UNIT 0
#endif

namespace {

constexpr char Space = ' ';
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';

bool IsLineEnd(char byte) {
  return byte == LineFeed || byte == CarriageReturn;
}

// Joined, every line end is a space; normalised, every run of spaces is one.
// So a word ends at its first space or line end, and the next one begins at
// the first byte after that which is neither.
bool IsBreak(char byte) {
  return byte == Space || IsLineEnd(byte);
}

// Where the run that starts at `at` ends: the first byte that is a break when
// `breaks` is false, or that is none when it is true; `length` when none is.
using RunScan = std::size_t (*)(const char* text, std::size_t at, std::size_t length, bool breaks);

std::size_t ScanBytes(const char* text, std::size_t at, std::size_t length, bool breaks) {
  while (at < length && IsBreak(text[at]) == breaks) ++at;
  return at;
}

// A description is mostly long runs: one huge word, or blanks and line ends
// by the megabyte. Each block is classified once, as the lanes that hold a
// break, and a block that the run fills is passed over whole. Runs end only
// at the edges of words, and a pass reads at most 51 words, so hardly a
// block is classified twice.

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Which of the 8 bytes of `marks` that a load put there from memory comes
// first of those whose lanes are marked (any bit set, none in the others):
// the lowest on a little-endian processor, the highest on a big-endian one.
std::size_t FirstMarkedByte(std::uint64_t marks) {
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                              : std::countl_zero(marks);
  return static_cast<std::size_t>(bits) / 8;
}

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101ULL * byte;
}

// The top bit of each byte of `bytes` that holds `byte`. No sum carries into
// the next byte, so every lane is marked exactly, the first one and the rest.
std::uint64_t BytesEqual(std::uint64_t bytes, char byte) {
  constexpr std::uint64_t Low7 = EveryByte(0x7F);
  const std::uint64_t zeroWhereEqual = bytes ^ EveryByte(static_cast<std::uint8_t>(byte));
  // The top bit is set where any of the byte's bits is.
  const std::uint64_t nonZero = ((zeroWhereEqual & Low7) + Low7) | zeroWhereEqual;
  return ~nonZero & EveryByte(0x80);
}

std::size_t ScanUint64(const char* text, std::size_t at, std::size_t length, bool breaks) {
  constexpr std::size_t Block = sizeof(std::uint64_t);
  // In a run of breaks, the lanes that end it are those that hold none.
  const std::uint64_t flip = breaks ? EveryByte(0x80) : 0;
  for (; at + Block <= length; at += Block) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text + at, Block);
    const std::uint64_t ends = (BytesEqual(bytes, Space) | BytesEqual(bytes, LineFeed) |
                                BytesEqual(bytes, CarriageReturn)) ^
                               flip;
    if (ends != 0) return at + FirstMarkedByte(ends);
  }
  return ScanBytes(text, at, length, breaks);
}

// GCC's and Clang's generic vectors: 16 byte lanes, and the same 16 bytes as
// two 64-bit integers, whose order in memory is the lanes' on either byte
// order.
using ByteLanes = std::uint8_t __attribute__((vector_size(16)));
using Uint64Lanes = std::uint64_t __attribute__((vector_size(16)));

// Where the first marked lane of two 64-bit integers in memory order is.
std::size_t FirstMarkedLane(std::uint64_t first, std::uint64_t second) {
  return first != 0 ? FirstMarkedByte(first) : sizeof first + FirstMarkedByte(second);
}

// The lanes of the 16 bytes at `block` that end a run: those that hold a
// break, or with `flip` all ones, those that hold none. Vectors go in and out
// by reference only, as some processors pass and return them differently
// with and without a vector unit, which GCC warns of.
void MarkEnds(const char* block, std::uint64_t flip, Uint64Lanes& ends) {
  ByteLanes bytes{};
  std::memcpy(&bytes, block, sizeof bytes);
  // Each comparison gives every lane all ones where it holds, or zero.
  const auto breaks = (bytes == static_cast<std::uint8_t>(Space)) |
                      (bytes == static_cast<std::uint8_t>(LineFeed)) |
                      (bytes == static_cast<std::uint8_t>(CarriageReturn));
  // The built-in, as std::bit_cast would return a vector.
  ends = __builtin_bit_cast(Uint64Lanes, breaks) ^ flip;
}

std::size_t ScanVectors(const char* text, std::size_t at, std::size_t length, bool breaks) {
  constexpr std::size_t Block = sizeof(ByteLanes);
  // Four blocks are checked at once, and only the one that holds an end is
  // looked into: one test a block took as long as its comparisons.
  constexpr std::size_t Blocks = 4;
  const std::uint64_t flip = breaks ? ~std::uint64_t{0} : 0;
  Uint64Lanes ends{};
  for (; at + Blocks * Block <= length; at += Blocks * Block) {
    Uint64Lanes anyEnds{};
    for (std::size_t block = 0; block < Blocks; ++block) {
      MarkEnds(text + at + block * Block, flip, ends);
      anyEnds |= ends;
    }
    if ((anyEnds[0] | anyEnds[1]) != 0) break;
  }
  for (; at + Block <= length; at += Block) {
    MarkEnds(text + at, flip, ends);
    if ((ends[0] | ends[1]) != 0) return at + FirstMarkedLane(ends[0], ends[1]);
  }
  return ScanBytes(text, at, length, breaks);
}

#if KAMRA_X86_SCAN
__attribute__((target("avx2"))) std::uint32_t BreakLanes32(__m256i bytes) {
  const __m256i spaces = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(Space));
  const __m256i lineFeeds = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(LineFeed));
  const __m256i returns = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(CarriageReturn));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_or_si256(spaces, _mm256_or_si256(lineFeeds, returns))));
}

__attribute__((target("avx2"))) std::size_t ScanAvx2(const char* text, std::size_t at,
                                                     std::size_t length, bool breaks) {
  constexpr std::size_t Block = 32;
  const std::uint32_t flip = breaks ? 0xFFFFFFFFU : 0U;
  for (; at + Block <= length; at += Block) {
    const std::uint32_t ends =
        BreakLanes32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at))) ^ flip;
    if (ends != 0) return at + static_cast<std::size_t>(__builtin_ctz(ends));
  }
  return ScanBytes(text, at, length, breaks);
}

bool HasAvx2() {
  // Before main, the processor's features may not have been read yet.
  __builtin_cpu_init();
  // GCC gives an int, clang a bool.
  return static_cast<bool>(__builtin_cpu_supports("avx2"));
}
#endif

// Whether this build, on this processor, can scan that way.
bool CanScanWith(BlockScan scan) {
#if KAMRA_X86_SCAN
  return scan != BlockScan::Avx2 || HasAvx2();
#else
  return scan != BlockScan::Avx2;
#endif
}

RunScan ScanFor(BlockScan scan) {
  switch (scan) {
    case BlockScan::Bytes:
      return ScanBytes;
    case BlockScan::Uint64:
      return ScanUint64;
    case BlockScan::Vectors:
      return ScanVectors;
    case BlockScan::Avx2:
#if KAMRA_X86_SCAN
      return ScanAvx2;
#else
      break;
#endif
  }
  return ScanBytes;
}

RunScan scanRun = ScanFor(DefaultScan());

// Each word goes into WordTable as it ends, or as far as the piece holds it.
void CutWords(const char* text, std::size_t length, DescriptionPass& pass) {
  for (std::size_t at = 0; at < length;) {
    if (pass.afterSpace) {
      at = scanRun(text, at, length, true);
      if (at == length) return;
      pass.afterSpace = false;
    }
    const std::size_t end = scanRun(text, at, length, false);
    if (!AddToWord({text + at, end - at})) {
      pass.tooManyWords = true;
      return;
    }
    if (end == length) return;
    EndWord();
    pass.afterSpace = true;
    at = end + 1;
  }
}

}  // namespace

BlockScan DefaultScan() {
  if (CanScanWith(BlockScan::Avx2)) return BlockScan::Avx2;
  return KAMRA_VECTOR_UNIT ? BlockScan::Vectors : BlockScan::Uint64;
}

bool ScanWith(BlockScan scan) {
  if (!CanScanWith(scan)) return false;
  scanRun = ScanFor(scan);
  return true;
}

std::size_t HeldLineEnd(std::span<const char> piece) {
  if (piece.empty() || !IsLineEnd(piece.back())) return 0;
  const bool pair =
      piece.back() == LineFeed && piece.size() >= 2 && piece[piece.size() - 2] == CarriageReturn;
  return pair ? 2 : 1;
}

void StartPass(DescriptionPass& pass) {
  pass = DescriptionPass{};
  ClearWords();
}

void PassPiece(char* buffer, std::size_t length, DescriptionPass& pass) {
  const std::size_t held = HeldLineEnd({buffer, length});
  if (!pass.tooManyWords) CutWords(buffer, length - held, pass);
  std::memmove(buffer, buffer + length - held, held);
  pass.heldBytes = held;
}

void FinishPass(DescriptionPass& pass) {
  if (!pass.tooManyWords) EndWord();
}
