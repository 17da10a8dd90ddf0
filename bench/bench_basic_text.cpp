// BASIC text for zmakebas: every line is written and checked against the zmakebas model,
// up to three times when the readable form does not come back.
#include <benchmark/benchmark.h>

#include "BenchPrograms.h"
#include "basictext/BasicText.h"

namespace {

void Write(benchmark::State& state, const listorama::MemoryImage& image) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const listorama::BasicText text =
        listorama::MakeBasicText(image, listorama::MachineKind::Spectrum);
    bytes = text.text.size();
    benchmark::DoNotOptimize(text.text.data());
  }
  state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_BasicTextTypical(benchmark::State& state) {
  Write(state, listorama::bench::TypicalSpectrumProgram());
}
BENCHMARK(BM_BasicTextTypical)->Unit(benchmark::kMicrosecond);

void BM_BasicTextLargest48K(benchmark::State& state) {
  Write(state, listorama::bench::LargestSpectrumProgram());
}
BENCHMARK(BM_BasicTextLargest48K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
