// Locales compiled for a test with localedef, so that code pages can be tried
// on a machine that has none installed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Compiles the locale `source` (hu_HU) with the character map `charmap`
// (ISO-8859-2) into a folder of its own, named `source.charmap`. The folder,
// for LOCPATH, or empty where localedef or the character map is missing.
std::optional<std::string> CompileLocale(std::string_view source, std::string_view charmap);
