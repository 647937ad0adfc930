// The built program with pipes, or what cannot be written, for its standard
// streams, as a shell script or a service would start it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program_start.h"

// SharedPipe: a pipe that the test reads too once the program has ended, the
// way the next command of a shell script would. DevNull: /dev/null, as under
// `kamra </dev/null`. SlowNonBlockingPipe: a pipe left with O_NONBLOCK whose
// writer sends nothing until the prompt is out.
enum class StandardInput { Pipe, SharedPipe, Closed, DevNull, SlowNonBlockingPipe };

// Pipe: a pipe that the test reads as the program writes. FullNonBlockingPipe:
// a pipe left with O_NONBLOCK, full when the program starts, which the test
// drains only once the program sleeps waiting to write. The others cannot be
// written: DevFull is /dev/full, Closed no descriptor at all, and
// PipeClosedByReader a pipe whose reader has gone before the program starts.
enum class StandardOutput { Pipe, FullNonBlockingPipe, DevFull, Closed, PipeClosedByReader };

// How a run through pipes is set up.
struct PipedSetUp {
  StandardInput input = StandardInput::Pipe;
  StandardOutput output = StandardOutput::Pipe;
  // Standard error to a pipe that the test reads, rather than to the test's
  // own, where a sanitizer's report shows.
  bool errorsRead = false;
  Sigpipe sigpipe = Sigpipe::Default;
  std::vector<std::string> arguments{};
};

struct PipeResult {
  std::string output;
  int status = -1;
  std::string unread;  // with SharedPipe
  std::string errors;  // with `errorsRead`
};

// Runs the program with `input` on standard input (closed after it) and
// collects what it writes, and with SharedPipe what it left unread. With
// Closed and DevNull, `input` is not used.
PipeResult RunWithPipes(std::string_view input, const PipedSetUp& setUp = {});
