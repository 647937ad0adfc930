// How a failure describes a run: the bytes it wrote, made visible, and how
// its process ended.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

// The bytes, with every byte that is not printable ASCII written as a C
// escape: what a failure shows of a program's output.
std::string Visible(std::string_view bytes);

// How a wait status ended: "exit status 0", "signal SIGHUP".
std::string DescribeStatus(int status);

// The wait status is an exit with `code`, or a death by `signalNumber`; a
// failure says how the process ended instead, or that it has not.
testing::AssertionResult ExitedWith(const std::optional<int>& status, int code);
testing::AssertionResult KilledBy(const std::optional<int>& status, int signalNumber);
