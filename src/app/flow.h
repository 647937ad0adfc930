// The stages of a run after the banner, and every way the run ends.
#pragma once

enum class RunEnd {
  Verdict,       // every stage done: the direction is known
  InputEnded,    // input ended at the file prompt
  FileUnusable,  // the file cannot be opened or read, is empty or begins with byte 26
  TooManyWords,  // the description has more than 50 words
  NoSolution,    // a crib word cannot be placed
};

// Asks for the file, reads it, solves the key and finds the direction, each
// once and in that order, and stops at the first stage that ends the run.
RunEnd RunStages();

// Shows what the end calls for, pauses if it asks for that, restores the
// terminal and ends the process with status 0.
[[noreturn]] void EndRun(RunEnd end);
