/*
 * Replaces each "{room}" in a text with the example room's path.
 */
#include "program_run.h"

std::string WithRoomPath(std::string_view text) {
  return ReplaceAll(text, "{room}", ExamplePath("room.txt"));
}
