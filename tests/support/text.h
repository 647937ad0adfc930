// Helpers for the texts that tests build. They need nothing of a run of the
// program, so the unit tests take them without the support of a terminal run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` with every "from" replaced by "to".
inline std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    result.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return result;
    result.append(to);
    at = found + from.size();
  }
}
