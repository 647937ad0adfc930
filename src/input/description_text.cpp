#include "input/description_text.h"

#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char Space = ' ';
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';

// Joins one byte; the byte-by-byte rule that the block paths below must agree with.
void JoinByte(char* text, std::size_t& written, char byte, JoinState& state) {
  if (byte == LineFeed && state.afterCarriageReturn) {
    state.afterCarriageReturn = false;
    return;
  }
  state.afterCarriageReturn = byte == CarriageReturn;
  state.endedWithLineEnd = byte == LineFeed || byte == CarriageReturn;
  text[written++] = state.endedWithLineEnd ? Space : byte;
}

void CollapseByte(char* text, std::size_t& written, char byte, bool& previousIsSpace) {
  const bool isSpace = byte == Space;
  if (!isSpace || !previousIsSpace) text[written++] = byte;
  previousIsSpace = isSpace;
}

#if defined(__SSE2__)
// Descriptions are mostly long stretches that need no change (a huge word) or
// that only drop bytes (blank runs), so both steps look at 16 bytes at a time
// and fall back to single bytes only where a block holds something else.
constexpr std::size_t Block = 16;
constexpr unsigned AllLanes = 0xFFFF;
constexpr unsigned LastLane = 0x8000;

__m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void Store(char* at, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}
unsigned Lanes(__m128i mask) {
  return static_cast<unsigned>(_mm_movemask_epi8(mask));
}
__m128i Splat(char byte) {
  return _mm_set1_epi8(byte);
}

// Joins whole blocks. Every CR and LF becomes a SP, which needs no byte
// dropped unless a LF follows a CR: the block is then joined by the byte rule
// up to that LF.
void JoinBlocks(char* text, std::size_t& written, std::size_t& read, std::size_t end,
                JoinState& state) {
  while (!state.afterCarriageReturn && read + Block <= end) {
    const __m128i bytes = Load(text + read);
    const __m128i returnMask = _mm_cmpeq_epi8(bytes, Splat(CarriageReturn));
    const __m128i lineEnds = _mm_or_si128(returnMask, _mm_cmpeq_epi8(bytes, Splat(LineFeed)));
    const unsigned returns = Lanes(returnMask);
    const unsigned ends = Lanes(lineEnds);
    const unsigned pairs = (returns << 1) & ends & ~returns & AllLanes;
    if (pairs != 0) {
      const std::size_t throughPair = read + static_cast<std::size_t>(__builtin_ctz(pairs)) + 1;
      while (read < throughPair) JoinByte(text, written, text[read++], state);
      return;
    }
    if (ends != 0 || written != read) {
      Store(text + written,
            _mm_or_si128(_mm_andnot_si128(lineEnds, bytes), _mm_and_si128(lineEnds, Splat(Space))));
    }
    state.endedWithLineEnd = (ends & LastLane) != 0;
    state.afterCarriageReturn = (returns & LastLane) != 0;
    written += Block;
    read += Block;
  }
}

// Collapses whole blocks that either keep every byte or drop every byte.
void CollapseBlocks(char* text, std::size_t& written, std::size_t& read, std::size_t end,
                    bool& previousIsSpace) {
  while (read + Block <= end) {
    const unsigned spaces = Lanes(_mm_cmpeq_epi8(Load(text + read), Splat(Space)));
    const unsigned dropped = spaces & ((spaces << 1) | (previousIsSpace ? 1U : 0U)) & AllLanes;
    if (dropped == 0) {
      if (written != read) Store(text + written, Load(text + read));
      written += Block;
    } else if (dropped != AllLanes) {
      for (std::size_t i = 0; i < Block; ++i) {
        CollapseByte(text, written, text[read + i], previousIsSpace);
      }
    }
    previousIsSpace = (spaces & LastLane) != 0;
    read += Block;
  }
}

std::size_t SkipSpaceBlocks(const char* text, std::size_t read, std::size_t end) {
  while (read + Block <= end) {
    const unsigned spaces = Lanes(_mm_cmpeq_epi8(Load(text + read), Splat(Space)));
    if (spaces != AllLanes) return read + static_cast<std::size_t>(__builtin_ctz(~spaces));
    read += Block;
  }
  return read;
}
#else
std::size_t SkipSpaceBlocks(const char*, std::size_t read, std::size_t) {
  return read;
}
void JoinBlocks(char*, std::size_t&, std::size_t&, std::size_t, JoinState&) {}
void CollapseBlocks(char*, std::size_t&, std::size_t&, std::size_t, bool&) {}
#endif

}  // namespace

std::size_t JoinPiece(char* text, std::size_t from, std::size_t length, JoinState& state) {
  std::size_t written = from;
  std::size_t read = from;
  const std::size_t end = from + length;
  while (read < end) {
    JoinBlocks(text, written, read, end, state);
    if (read < end) JoinByte(text, written, text[read++], state);
  }
  return written;
}

std::size_t FinishJoin(std::size_t joinedEnd, const JoinState& state) {
  return state.endedWithLineEnd ? joinedEnd - 1 : joinedEnd;
}

std::size_t JoinLines(char* text, std::size_t length) {
  assert(length > 0);
  JoinState state;
  return FinishJoin(JoinPiece(text, 1, length - 1, state), state);
}

std::string_view CollapseSpaces(char* text, std::size_t length) {
  assert(length > 0 && text[0] == Space);
  std::size_t start = SkipSpaceBlocks(text, 0, length);
  while (start < length && text[start] == Space) ++start;
  if (start == length) {  // nothing but spaces: the text is one SP
    text[0] = Space;
    return {text, 1};
  }
  std::size_t written = start;
  std::size_t read = start;
  bool previousIsSpace = false;
  while (read < length) {
    CollapseBlocks(text, written, read, length, previousIsSpace);
    if (read < length) CollapseByte(text, written, text[read++], previousIsSpace);
  }
  text[written++] = Space;
  return {text + start, written - start};
}
