#include "input/description_text.h"

#include <cassert>

namespace {

constexpr char Space = ' ';
constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';

}  // namespace

std::size_t JoinLines(char* text, std::size_t length) {
  std::size_t written = 1;
  bool endedWithLineEnd = false;
  for (std::size_t read = 1; read < length; ++read) {
    char byte = text[read];
    endedWithLineEnd = byte == LineFeed || byte == CarriageReturn;
    if (byte == CarriageReturn && read + 1 < length && text[read + 1] == LineFeed) ++read;
    if (endedWithLineEnd) byte = Space;
    text[written++] = byte;
  }
  return endedWithLineEnd ? written - 1 : written;
}

std::size_t CollapseSpaces(char* text, std::size_t length) {
  assert(length > 0 && text[0] == Space);
  std::size_t written = 0;
  char previous = Space;
  for (std::size_t read = 0; read < length; ++read) {
    const char byte = text[read];
    if (byte != Space || previous != Space) text[written++] = byte;
    previous = byte;
  }
  text[written++] = Space;
  return written;
}
