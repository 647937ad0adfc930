// Feeds arbitrary keyboard bytes, each with the time that passed before it
// arrived, through the key decoder the way the keyboard reader does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/keys.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Tally {
  std::size_t consumed = 0;
  std::size_t enters = 0;
};

// Takes every key that the waiting bytes make up by now.
void Drain(std::vector<std::uint8_t>& pending, std::int64_t msSinceLastByte, Tally& tally) {
  while (!pending.empty()) {
    const KeyScan scan = ScanKey(pending, msSinceLastByte);
    if (!scan.complete) return;
    Require(scan.consumed >= 1 && scan.consumed <= pending.size());
    if (scan.key.kind == KeyKind::Byte && scan.key.code == EnterByte) {
      Require(scan.consumed == 1 && pending[0] == EnterByte);
      ++tally.enters;
    }
    if (scan.key.kind == KeyKind::Special) Require(scan.key.code != EnterByte);
    tally.consumed += scan.consumed;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(scan.consumed));
  }
}

}  // namespace

// Even bytes are keyboard bytes; each odd byte is the pause in milliseconds before the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> pending;
  Tally tally;
  std::size_t sent = 0;
  std::size_t enters = 0;
  for (std::size_t i = 0; i < size; i += 2) {
    const std::int64_t pauseMs = i + 1 < size ? data[i + 1] : 0;
    pending.push_back(data[i]);
    ++sent;
    if (data[i] == EnterByte) ++enters;
    Drain(pending, 0, tally);
    Drain(pending, pauseMs, tally);
  }
  // No more input: nothing may be left waiting.
  Drain(pending, EscapeWaitMs, tally);
  Require(pending.empty());
  Require(tally.consumed == sent);
  Require(tally.enters == enters);
  return 0;
}
