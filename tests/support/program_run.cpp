#include "program_run.h"

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    result.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return result;
    result.append(to);
    at = found + from.size();
  }
}

std::string WithRoomPath(std::string_view text) {
  return ReplaceAll(text, "{room}", ExamplePath("room.txt"));
}
