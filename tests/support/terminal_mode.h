// Terminal modes as the tests compare them.
#pragma once

#include <gtest/gtest.h>

#include <termios.h>

// The mode agrees with `expected` on every flag and control character; a
// failure names each field that differs, and in a flag field, in octal as
// the headers write them, the flags set that should be clear and the flags
// clear that should be set.
testing::AssertionResult ModeIs(const struct termios& mode, const struct termios& expected);

// True when two terminal modes agree on every flag and control character.
bool SameMode(const struct termios& a, const struct termios& b);
