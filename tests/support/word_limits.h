// What the 50 word slots make of a file by the reference rules, for the tests
// and the fuzzer that hold the one pass to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/word_table.h"

// The reference words as the word table keeps them: at most 50, with the
// empty word that a trailing space adds after the 50th dropped, since no rule
// can match it; none when a 51st word begins.
std::optional<std::vector<std::string>> WordsThatFit(std::string_view file);

// How WordTable differs from holding `words`, each with its whole length and
// its kept bytes, and nothing in the slots after them; empty when it does not.
std::string TableMismatch(const std::vector<std::string>& words);

// How WordTable differs from `expected`, the table that another pass left,
// in the count of words and in any slot's length and kept bytes; empty when
// it does not.
std::string TableMismatch(const WordSlots& expected);
