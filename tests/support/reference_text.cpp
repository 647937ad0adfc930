/*
 * Rebuilds the word list in stages: lines are split off, each is joined behind a space, runs of
 * spaces are collapsed, and the result is split into words, each stage calling the one before.
 */
#include "reference_text.h"

#include <algorithm>

std::vector<std::string> ReferenceLines(std::string_view file) {
  std::vector<std::string> lines;
  // At most a line for each line end and one more: a large file of short
  // lines is not copied over and over as the list grows.
  lines.reserve(static_cast<std::size_t>(std::count_if(
                    file.begin(), file.end(), [](char c) { return c == '\n' || c == '\r'; })) +
                1);
  std::string line;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n' || file[i] == '\r') {
      // A CR directly followed by LF ends one line, not two: "a\r\nb" gives "a" and "b".
      if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(file[i]);
    }
  }
  // A final line end opens no empty last line, but an empty file still gives one empty line.
  const bool endsWithLineEnd = !file.empty() && (file.back() == '\n' || file.back() == '\r');
  if (!endsWithLineEnd) lines.push_back(line);
  return lines;
}

std::string ReferenceJoined(std::string_view file) {
  std::string joined;
  for (const std::string& line : ReferenceLines(file)) joined.append(" ").append(line);
  return joined;
}

std::string ReferenceNormalised(std::string_view file) {
  const std::string joined = ReferenceJoined(file);
  std::string text;
  for (std::size_t p = 1; p <= joined.size(); ++p) {
    if (joined[p - 1] != ' ') {
      text.push_back(joined[p - 1]);
    } else if (p > 1 && joined[p - 2] != ' ') {
      text.push_back(' ');
    }
  }
  return text + " ";
}

std::vector<std::string> ReferenceWords(std::string_view file) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : ReferenceNormalised(file)) {
    // The closing space from ReferenceNormalised flushes the last word; an empty file gives one
    // empty word.
    if (c == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}
