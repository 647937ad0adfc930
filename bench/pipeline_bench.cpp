// The description pipeline (joining, normalising, splitting, solving,
// finding) on generated descriptions of the shapes that users paste.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>

#include "decipher/crib_solver.h"
#include "decipher/direction_finder.h"
#include "input/description_text.h"
#include "input/word_table.h"

namespace {

constexpr std::size_t MiB = std::size_t{1024} * 1024;

const std::string Room =
    "A szobaban egyetlen jarat van.\nA padlora valami titkos jelet karcoltak, egy nyilas,\n"
    "amely az elozohoz hasonlit. Az ut innen.\nA jarat kelet fele vezet.\n";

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

std::string_view Run(char* buffer, std::size_t fileSize) {
  const std::size_t joined = JoinLines(buffer, fileSize + 1);
  const std::string_view text = CollapseSpaces(buffer, joined);
  if (!FillWordTable(text, WordTable)) return "tul sok szo.";
  if (SolveCribs() != 0) return "nincs megoldas.";
  FindDirection();
  return Direction;
}

void Pipeline(benchmark::State& state, const std::string& file, std::string_view expected) {
  // The leading SP, the file, and the byte that normalising adds.
  std::string buffer(file.size() + 2, ' ');
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buffer.data() + 1, file.data(), file.size());
    state.ResumeTiming();
    const std::string_view verdict = Run(buffer.data(), file.size());
    benchmark::DoNotOptimize(verdict.data());
    if (verdict != expected) state.SkipWithError("wrong verdict");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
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

}  // namespace

BENCHMARK(Blanks)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(HugeWord)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyAndSpaceLines)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(CrLfLines)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(LoneCrLines)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyWords)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
