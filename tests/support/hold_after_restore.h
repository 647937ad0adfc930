// The variable of the environment by which a test asks continue_on_restore,
// preloaded into the program, to hold it right after the first line mode it
// puts back, until a byte can be read from the descriptor the variable
// names: the test stops what it sends there, before the program goes on to
// its exit.
#pragma once

inline constexpr char HoldAfterRestore[] = "KAMRA_HOLD_AFTER_RESTORE";
