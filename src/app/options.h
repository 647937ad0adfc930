// The two options every GNU-style tool answers; any other argument is ignored.
#pragma once

// Answers --help or --version, whichever comes first among the arguments,
// on standard output and without touching the terminal, and then ends the
// process with status 0. Returns when neither is given.
void AnswerOptions(int argc, char** argv);
