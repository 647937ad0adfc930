// Runs the built kamra binary for real: on a pseudo-terminal that the test
// owns, or with pipes for standard input and output. The tests include this
// one header for all of it: the pieces below, one job each, and texts that
// name the example room.
#pragma once

#include <string>
#include <string_view>

#include "patient_wait.h"
#include "piped_run.h"
#include "process_probe.h"
#include "program_start.h"
#include "run_outcome.h"
#include "terminal_mode.h"
#include "terminal_run.h"
#include "test_files.h"
#include "text.h"

// `text` with every "{room}" replaced by the example room's path.
std::string WithRoomPath(std::string_view text);
