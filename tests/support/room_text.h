// The example room's description, which the tests and benchmarks build on:
// it passes every crib rule, and its passage leads east.
#pragma once

#include <string>
#include <string_view>

// The first three lines, which hold every crib word and no direction.
inline const std::string RoomOpening =
    "A szobaban egyetlen jarat van.\n"
    "A padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\n";

// The whole room, as examples/room.txt holds it.
inline const std::string RoomText = RoomOpening + "A jarat kelet fele vezet.\n";
inline constexpr int RoomWordCount = 25;

// `count` words, "w0 w1 ...", each with a space after it, then `tail`: a
// text of just that many words, each of them told apart from the others.
inline std::string Words(int count, std::string_view tail = "") {
  std::string text;
  for (int i = 0; i < count; ++i) text.append("w").append(std::to_string(i)).append(" ");
  return text.append(tail);
}

// The room, and a line of more words after it, `count` words in all, more
// than the room's own; the last one, which no space follows, ends the file.
inline std::string RoomOfWords(int count) {
  return RoomText + Words(count - RoomWordCount - 1, "x");
}

// The room with its direction word left out.
inline const std::string RoomWithoutDirection = RoomOpening + "A jarat fele vezet.\n";

// The room whose only one-byte word is its very first byte, so that a reader
// that lost that byte would find the text unsolvable.
inline const std::string RoomWhoseFirstByteMatters =
    "A szobaban egyetlen jarat van.\n"
    "Ez padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\n"
    "Ez jarat kelet fele vezet.\n";
