// The joining and normalising rules written out literally, one line and one
// byte at a time, to check the fast in-place code against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file's lines, without their line ends: LF, CR and CR LF each end one,
// and a line end at the very end of the file starts no line.
std::vector<std::string> ReferenceLines(std::string_view file);

// Every line behind a space of its own.
std::string ReferenceJoined(std::string_view file);

// The joined text with each run of spaces cut to its first one, leading ones
// dropped, and a space at the end.
std::string ReferenceNormalised(std::string_view file);

// The words of the normalised text, split at every space, as the word table
// would hold them without its limit of 50 slots.
std::vector<std::string> ReferenceWords(std::string_view file);
