// The example room's description, which the tests and benchmarks build on:
// it passes every crib rule, and its passage leads east.
#pragma once

#include <string>

// The first three lines, which hold every crib word and no direction.
inline const std::string RoomOpening =
    "A szobaban egyetlen jarat van.\n"
    "A padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\n";

// The whole room, as examples/room.txt holds it.
inline const std::string RoomText = RoomOpening + "A jarat kelet fele vezet.\n";

// The room with its direction word left out.
inline const std::string RoomWithoutDirection = RoomOpening + "A jarat fele vezet.\n";

// The room whose only one-byte word is its very first byte, so that a reader
// that lost that byte would find the text unsolvable.
inline const std::string RoomWhoseFirstByteMatters =
    "A szobaban egyetlen jarat van.\n"
    "Ez padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\n"
    "Ez jarat kelet fele vezet.\n";
