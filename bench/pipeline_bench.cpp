// The description pipeline (reading in pieces, joining, normalising,
// splitting, solving, finding) on generated descriptions of the shapes that
// users paste, with each way of scanning the pieces (scan 0: a byte at a
// time, 1: 64-bit integers, 2: generic vectors, 3: AVX2). The one with many
// words stops at the 51st.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "input/description_text.h"
#include "pipeline.h"
#include "room_text.h"

namespace {

constexpr std::size_t MiB = std::size_t{1024} * 1024;

const std::string& Room = RoomText;

// The room's words, then `pattern` repeated up to `size` bytes, then `tail`.
std::string Shape(std::size_t size, std::string_view pattern, std::string_view tail = "") {
  std::string file = Room;
  while (file.size() < size) file.append(pattern);
  return file.append(tail);
}

std::size_t SizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0)) * MiB;
}

std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string LoneCr(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

// The file through the reader's own loop in pieces as large as it reads,
// then the solver and the finder, as a run takes them.
void Pipeline(benchmark::State& state, const std::string& file, std::string_view expected) {
  if (!ScanWith(static_cast<BlockScan>(state.range(1)))) {
    state.SkipWithError("not in this build or on this processor");
    return;
  }
  for (auto _ : state) {
    const std::string verdict = Decipher(file);
    benchmark::DoNotOptimize(verdict.data());
    if (verdict != expected) state.SkipWithError("wrong verdict");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}

// A dense-line description: a line end every 2 or 3 bytes, CR, LF and CR LF
// mixed, with single spaces.
void DenseLines(benchmark::State& s) {
  Pipeline(s, Shape(SizeOf(s), " \r \n \r\n\r \n\r\n\n"), "kelet");
}
void Blanks(benchmark::State& s) {
  Pipeline(s, Shape(SizeOf(s), "     \n   \n\n    \n\n   \n", "a nagy terem ures\n"), "kelet");
}
void HugeWord(benchmark::State& s) {
  Pipeline(s, Shape(SizeOf(s), "x", "\n"), "kelet");
}
void EmptyAndSpaceLines(benchmark::State& s) {
  Pipeline(s, Shape(SizeOf(s), "\n \n\n \n"), "kelet");
}
void CrLfLines(benchmark::State& s) {
  Pipeline(s, CrLf(Shape(SizeOf(s), "   \n\n  \n")), "kelet");
}
void LoneCrLines(benchmark::State& s) {
  Pipeline(s, LoneCr(Shape(SizeOf(s), "   \n\n  \n")), "kelet");
}
void ManyWords(benchmark::State& s) {
  Pipeline(s, Shape(SizeOf(s), "szo fele vezet\n"), "tul sok szo.");
}

// 16 and 32 MiB, each with every way of scanning.
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"MiB", "scan"})
      ->ArgsProduct({{16, 32}, {0, 1, 2, 3}})
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Blanks)->Apply(Sizes);
BENCHMARK(HugeWord)->Apply(Sizes);
BENCHMARK(DenseLines)->Apply(Sizes);
BENCHMARK(EmptyAndSpaceLines)->Apply(Sizes);
BENCHMARK(CrLfLines)->Apply(Sizes);
BENCHMARK(LoneCrLines)->Apply(Sizes);
BENCHMARK(ManyWords)->Apply(Sizes);
BENCHMARK_MAIN();
