// How the window of a screen run (ScreenRun, VtermRun) is set up: its size
// at the start, and how far away its terminal is. A far terminal is the
// command behind kamra_relay (relay.cpp), as over ssh, whose log tells when
// each window change reached the command and each piece of output the
// terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenSetUp {
  int columns = 80;
  int rows = 24;
  // Where given, the command runs behind the relay, and each key, each
  // window change and each byte of output is this long on its way.
  std::optional<std::chrono::milliseconds> relay{};
};

// A new path for a relay's log, in the test program's scratch folder.
std::string NextRelayLog();

// The arguments that run `command` under sh as `setUp` says, behind the
// relay, which logs to `relayLog`, where it says so.
std::vector<std::string> WindowCommand(const std::string& command, const ScreenSetUp& setUp,
                                       const std::string& relayLog);

// A line of the relay's log.
struct RelayEvent {
  enum class Kind : std::uint8_t { Resize, Output };
  std::chrono::steady_clock::time_point at;  // the relay's clock is steady_clock's
  Kind kind;
  int columns = 0;  // the window's new size, for a resize
  int rows = 0;
  std::size_t bytes = 0;  // how much, for output
};

std::vector<RelayEvent> ReadRelayLog(const std::string& path);

// How long after the last window change reached the command the last output
// reached the terminal: the program's last redraw for it, the link's delay
// back included. Nothing where no output came after it.
std::optional<std::chrono::milliseconds> LastOutputAfterLastResize(
    const std::vector<RelayEvent>& events);
