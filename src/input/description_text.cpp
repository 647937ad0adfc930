#include "input/description_text.h"

#include <cstdint>
#include <cstring>

#include "input/word_table.h"

// A portable build compiles the byte scan alone, so that it is built and
// tested somewhere: every x86-64 processor has SSE2.
#if defined(__SSE2__) && !defined(KAMRA_PORTABLE)
#define KAMRA_BLOCK_SCANS 1
#include <immintrin.h>
#else
#define KAMRA_BLOCK_SCANS 0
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

#if KAMRA_BLOCK_SCANS
// A description is mostly long runs: one huge word, or blanks and line ends
// by the megabyte. Each block is classified once, as the lanes that hold a
// break, and a block that the run fills is passed over whole. Runs end only
// at the edges of words, and a pass reads at most 51 words, so hardly a
// block is classified twice.

unsigned BreakLanes16(__m128i bytes) {
  const __m128i spaces = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Space));
  const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(LineFeed));
  const __m128i returns = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(CarriageReturn));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(spaces, _mm_or_si128(lineFeeds, returns))));
}

std::size_t ScanSse2(const char* text, std::size_t at, std::size_t length, bool breaks) {
  constexpr std::size_t Block = 16;
  // In a run of breaks, the lanes that end it are those that hold none.
  const unsigned flip = breaks ? 0xFFFFU : 0U;
  for (; at + Block <= length; at += Block) {
    const unsigned ends =
        BreakLanes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at))) ^ flip;
    if (ends != 0) return at + static_cast<std::size_t>(__builtin_ctz(ends));
  }
  return ScanBytes(text, at, length, breaks);
}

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

RunScan ScanFor(BlockScan scan) {
#if KAMRA_BLOCK_SCANS
  if (scan == BlockScan::Avx2) return ScanAvx2;
  if (scan == BlockScan::Sse2) return ScanSse2;
#endif
  (void)scan;
  return ScanBytes;
}

RunScan WidestScan() {
  for (const BlockScan scan : {BlockScan::Avx2, BlockScan::Sse2}) {
    if (CanScanWith(scan)) return ScanFor(scan);
  }
  return ScanBytes;
}

RunScan scanRun = WidestScan();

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

bool CanScanWith(BlockScan scan) {
  switch (scan) {
    case BlockScan::Bytes:
      return true;
    case BlockScan::Sse2:
      return KAMRA_BLOCK_SCANS != 0;
    case BlockScan::Avx2:
#if KAMRA_BLOCK_SCANS
      return HasAvx2();
#else
      return false;
#endif
  }
  return false;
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
