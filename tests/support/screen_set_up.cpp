/*
 * Builds the command for a screen run's window and reads back the relay's log. WindowCommand puts
 * `sh -c command` behind env and the relay when a delay is set, passing the log path that
 * NextRelayLog made. ReadRelayLog parses that log line by line into RelayEvents, and
 * LastOutputAfterLastResize measures from the last resize to the last event.
 */
#include "screen_set_up.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "leftovers.h"

std::string NextRelayLog() {
  // Numbered per test process: relay-1.log, relay-2.log and so on.
  static int relays = 0;
  return ScratchFolder() + "/relay-" + std::to_string(++relays) + ".log";
}

std::vector<std::string> WindowCommand(const std::string& command, const ScreenSetUp& setUp,
                                       const std::string& relayLog) {
  std::vector<std::string> arguments{"sh", "-c", command};
  if (setUp.relay) {
    // The relay receives its log path through KAMRA_RELAY_LOG and the delay as whole milliseconds
    // (50 ms as "50"), ahead of sh -c command.
    arguments.insert(arguments.begin(), {"env", "KAMRA_RELAY_LOG=" + relayLog, KAMRA_RELAY,
                                         std::to_string(setUp.relay->count())});
  }
  return arguments;
}

std::vector<RelayEvent> ReadRelayLog(const std::string& path) {
  std::vector<RelayEvent> events;
  std::ifstream log(path);
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    long long ms = 0;
    std::string kind;
    // Lines without a leading number and a word are skipped.
    if (!(fields >> ms >> kind)) continue;
    // The milliseconds are counted from steady_clock's epoch, so that they compare with the
    // relay's own clock readings.
    RelayEvent event{std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms)),
                     RelayEvent::Kind::Output};
    if (kind == "resize") {
      char by = 0;
      event.kind = RelayEvent::Kind::Resize;
      // A resize holds columns, one separator character, then rows: "120x40" gives 120 and 40. A
      // field that fails to parse reads as 0.
      fields >> event.columns >> by >> event.rows;
    } else {
      // Every kind other than resize is taken as output with its byte count.
      fields >> event.bytes;
    }
    events.push_back(event);
  }
  return events;
}

std::optional<std::chrono::milliseconds> LastOutputAfterLastResize(
    const std::vector<RelayEvent>& events) {
  const auto isResize = [](const RelayEvent& event) {
    return event.kind == RelayEvent::Kind::Resize;
  };
  const auto resize = std::find_if(events.rbegin(), events.rend(), isResize);
  // With no resize, or with a resize as the very last event, nothing follows it. Otherwise the
  // last event is output: a resize at 1000 ms and a last output at 1180 ms give 180 ms.
  if (resize == events.rend() || resize == events.rbegin()) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(events.back().at - resize->at);
}
