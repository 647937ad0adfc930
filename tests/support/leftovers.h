// What a test program leaves behind: nothing. Every process that a test
// starts, or that they start in turn, has ended when the test ends, and so
// has every file in the program's scratch folder. The program takes in the
// processes that lose their parent (it is their subreaper), so that none
// escapes it, not even a daemon such as tmux's server. After each test it
// waits a while for what is still on its way out, then ends what is left,
// removes the files, and fails at its end, naming each test and what it left.
#pragma once

#include <string>

// The test program's own folder under /tmp, made at the first call, which
// holds its tmux servers' sockets and its relays' logs, and goes when the
// program ends. Its name carries the run's mark, which the program's
// processes carry too (KAMRA_TEST_RUN), so that tests/scripts/nothing_left.sh
// finds what a program that died left.
const std::string& ScratchFolder();

// A fresh folder /tmp/kamra-test-XXXXXX, beside the scratch folder rather
// than in it, since some tests lay their rows out by the length of a path in
// it; a link to it in the scratch folder holds it to the same checks.
std::string MakeShortFolder();
