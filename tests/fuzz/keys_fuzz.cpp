// Drives the keyboard's own key loop with arbitrary bytes, each arriving after
// a pause, on a fake clock, and compares the keys with a model that applies
// the decoder to the waiting bytes directly: the same keys, none lost, every
// Enter kept, whatever the timing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

#include "console/keyboard.h"
#include "console/keys.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct ScriptedByte {
  std::uint8_t byte;
  std::int64_t pauseMs;  // before the next byte
  bool continued;
};

// The fake input: bytes at fixed times, and a clock that only waits move.
struct Script {
  std::vector<ScriptedByte> arrivals;
  std::size_t next = 0;
  std::int64_t nowMs = 0;
  std::int64_t nextArrivalMs = 0;
  bool continuePending = false;
};

Script script;

// The continue comes halfway through the pause, so the wait after it has
// less time left than a whole Escape wait. A byte already there is found at
// once; one that comes only as the wait ends is too late, as it is for the
// decoder. At the end of the script the input has ended, which the read finds.
Wake WaitForScriptedByte(std::int64_t waitMs) {
  if (script.continuePending) {
    script.continuePending = false;
    const std::int64_t half = (script.nextArrivalMs - script.nowMs) / 2;
    script.nowMs += waitMs >= 0 && waitMs < half ? waitMs : half;
    return {.event = ScreenEvent::ContinuedAfterStop};
  }
  if (script.next == script.arrivals.size()) return {.inputReady = true};
  const bool waiting = script.nextArrivalMs <= script.nowMs;
  if (waitMs >= 0 && !waiting && script.nowMs + waitMs <= script.nextArrivalMs) {
    script.nowMs += waitMs;
    return {};
  }
  script.nowMs = script.nextArrivalMs;
  return {.inputReady = true};
}

ReadResult ReadScriptedByte(KeyBytes& pending) {
  if (script.next == script.arrivals.size()) return ReadResult::Ended;
  const ScriptedByte& arrival = script.arrivals[script.next++];
  script.nextArrivalMs = script.nowMs + arrival.pauseMs;
  script.continuePending = arrival.continued;
  pending.bytes.at(static_cast<std::size_t>(pending.length)) = arrival.byte;
  pending.length = pending.length + 1;
  return ReadResult::Byte;
}

std::int64_t ScriptedNow() {
  return script.nowMs;
}

// The model: after each byte, every key the waiting bytes make up at once,
// then every key they make up once the pause after it has passed.
void Drain(std::vector<std::uint8_t>& pending, std::int64_t msSinceLastByte,
           std::vector<Key>& keys) {
  while (!pending.empty()) {
    const KeyScan scan = ScanKey(pending, msSinceLastByte);
    if (!scan.complete) return;
    Require(scan.consumed >= 1 && scan.consumed <= pending.size());
    keys.push_back(scan.key);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(scan.consumed));
  }
}

// A sequence that fills the reader's room is cut off where it stands.
constexpr std::size_t Room = std::tuple_size_v<decltype(KeyBytes::bytes)>;

void TakeOne(std::vector<std::uint8_t>& pending, std::vector<Key>& keys) {
  const KeyScan scan = ScanKey(pending, EscapeWaitMs);
  keys.push_back(scan.key);
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(scan.consumed));
}

std::vector<Key> ModelKeys(const std::vector<ScriptedByte>& arrivals) {
  std::vector<std::uint8_t> pending;
  std::vector<Key> keys;
  for (const ScriptedByte& arrival : arrivals) {
    pending.push_back(arrival.byte);
    Drain(pending, 0, keys);
    if (pending.size() == Room) {
      TakeOne(pending, keys);
      Drain(pending, 0, keys);
    }
    Drain(pending, arrival.pauseMs, keys);
  }
  Drain(pending, EscapeWaitMs, keys);
  Require(pending.empty());
  return keys;
}

}  // namespace

// Even bytes are keyboard bytes. Each odd byte is the pause before the next:
// its upper seven bits in units of 8 ms, so pauses reach past the Escape
// wait, and its lowest bit a stop and continue in the foreground during it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  script = Script{};
  std::size_t enters = 0;
  for (std::size_t i = 0; i < size; i += 2) {
    const std::uint8_t pause = i + 1 < size ? data[i + 1] : 0;
    script.arrivals.push_back({data[i], std::int64_t{pause >> 1U} * 8, (pause & 1U) != 0});
    if (data[i] == EnterByte) ++enters;
  }
  KeyBytes bytes;
  KeyReader reader{{WaitForScriptedByte, ReadScriptedByte, ScriptedNow}, true, 0, &bytes};
  std::vector<Key> keys;
  std::size_t continues = 0;
  while (const std::optional<Arrival> arrival = NextKey(reader)) {
    if (std::holds_alternative<ScreenEvent>(*arrival)) {
      ++continues;
    } else {
      keys.push_back(std::get<Keystroke>(*arrival).key);
    }
  }
  std::size_t keyEnters = 0;
  for (const Key& key : keys) keyEnters += key == Key{KeyKind::Byte, EnterByte} ? 1 : 0;
  Require(keyEnters == enters);
  Require(keys == ModelKeys(script.arrivals));
  std::size_t wanted = 0;
  for (const ScriptedByte& arrival : script.arrivals) wanted += arrival.continued ? 1 : 0;
  Require(continues == wanted);
  return 0;
}
