#include "input/description_text.h"

#include <cstring>
#include <string_view>

#include "input/word_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char Space = ' ';
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';

bool IsLineEnd(char byte) {
  return byte == LineFeed || byte == CarriageReturn;
}

#if defined(__SSE2__)
// A description is mostly long stretches that need nothing done (one huge
// word, a run of blanks), so both scans look at 16 bytes at a time.
constexpr std::size_t Block = 16;
constexpr unsigned AllLanes = 0xFFFF;

__m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
unsigned Lanes(__m128i mask) {
  return static_cast<unsigned>(_mm_movemask_epi8(mask));
}

// Turns the line ends of whole blocks into spaces, storing only the blocks
// that hold one. Returns how far it got.
std::size_t JoinBlocks(char* text, std::size_t length) {
  const __m128i lineFeeds = _mm_set1_epi8(LineFeed);
  const __m128i returns = _mm_set1_epi8(CarriageReturn);
  const __m128i spaces = _mm_set1_epi8(Space);
  std::size_t at = 0;
  for (; at + Block <= length; at += Block) {
    const __m128i bytes = Load(text + at);
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, returns));
    if (Lanes(ends) == 0) continue;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + at),
                     _mm_or_si128(_mm_andnot_si128(ends, bytes), _mm_and_si128(ends, spaces)));
  }
  return at;
}

// Where the run of spaces that starts at `at` ends, block by block.
std::size_t SkipSpaceBlocks(const char* text, std::size_t at, std::size_t length) {
  const __m128i spaces = _mm_set1_epi8(Space);
  for (; at + Block <= length; at += Block) {
    const unsigned lanes = Lanes(_mm_cmpeq_epi8(Load(text + at), spaces));
    if (lanes != AllLanes) return at + static_cast<std::size_t>(__builtin_ctz(~lanes));
  }
  return at;
}
#else
std::size_t JoinBlocks(char*, std::size_t) {
  return 0;
}
std::size_t SkipSpaceBlocks(const char*, std::size_t at, std::size_t) {
  return at;
}
#endif

std::size_t SkipSpaces(const char* text, std::size_t at, std::size_t length) {
  at = SkipSpaceBlocks(text, at, length);
  while (at < length && text[at] == Space) ++at;
  return at;
}

}  // namespace

std::span<char> JoinLines(std::span<char> piece) {
  for (std::size_t at = JoinBlocks(piece.data(), piece.size()); at < piece.size(); ++at) {
    if (IsLineEnd(piece[at])) piece[at] = Space;
  }
  return piece;
}

// Each word is moved down over the spaces dropped before it, together with
// the one space that ends it.
std::span<char> NormaliseSpaces(std::span<char> joined, bool& afterSpace) {
  char* text = joined.data();
  const std::size_t length = joined.size();
  std::size_t written = 0;
  std::size_t read = 0;
  while (read < length) {
    if (afterSpace) {
      read = SkipSpaces(text, read, length);
      if (read == length) break;
    }
    const auto* space = static_cast<const char*>(std::memchr(text + read, Space, length - read));
    const std::size_t end = space == nullptr ? length : static_cast<std::size_t>(space - text) + 1;
    if (written != read) std::memmove(text + written, text + read, end - read);
    written += end - read;
    read = end;
    afterSpace = space != nullptr;
  }
  return joined.first(written);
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
  const std::span<char> normalised =
      NormaliseSpaces(JoinLines({buffer, length - held}), pass.afterSpace);
  if (!pass.tooManyWords && !SplitWords(normalised)) pass.tooManyWords = true;
  std::memmove(buffer, buffer + length - held, held);
  pass.heldBytes = held;
}

void FinishPass(DescriptionPass& pass) {
  constexpr std::string_view ClosingSpace = " ";
  if (!pass.tooManyWords) SplitWords(ClosingSpace);
}
