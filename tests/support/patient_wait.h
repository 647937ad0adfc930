// How long a test waits for a program at most, reading what the program
// writes meanwhile without waiting past that, and writing to it whole.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

using namespace std::chrono_literals;

inline constexpr auto PatientWait = 10s;

// The milliseconds left until `deadline`, 0 once it has passed.
int MsLeft(std::chrono::steady_clock::time_point deadline);

// Appends what `fd` has to `out`, waiting at most `ms`. False at end of file.
bool ReadSome(int fd, std::string& out, int ms);

// Writes all of `bytes` to `fd`, waiting while it is full; stops early only
// once the other side is gone.
void WriteAll(int fd, std::string_view bytes);
