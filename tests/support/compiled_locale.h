// Locales compiled for a test with localedef, so that code pages can be tried
// on a machine that has none installed, and a machine with none at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Compiles the locale `source` (hu_HU) with the character map `charmap`
// (ISO-8859-2) into a folder of its own, named `source.charmap`. The folder,
// for LOCPATH, or empty where localedef or the character map is missing.
std::optional<std::string> CompileLocale(std::string_view source, std::string_view charmap);

// From here on, this process and what it runs see no locale of the system's,
// not even C.UTF-8, as on a minimal image that has none: a private mount
// namespace with an empty folder over the system's one, and no LOCPATH.
// Needs root; false where that cannot be made.
bool HideSystemLocales();

// Whether HideSystemLocales leaves C.UTF-8 unloadable here, tried in a child
// so that the caller keeps the locales it has.
bool SystemLocalesCanBeHidden();
