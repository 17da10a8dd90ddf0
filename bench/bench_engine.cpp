// Converting a memory image into the listing document: done on every refresh of the
// desktop program and for every file the CLI converts.
#include <benchmark/benchmark.h>

#include "BenchPrograms.h"
#include "engine/Interface.h"

namespace {

void Convert(benchmark::State& state, const listorama::MemoryImage& image, bool allOptions) {
  listorama::ListingState s;
  s.machineKind = listorama::MachineKind::Spectrum;
  s.memoryImage = image;
  s.options.column32 = 64;
  if (allOptions) {
    s.options.actualnumber = 1;
    s.options.keywordhighlight = 1;
    s.options.separatelines = 1;
    s.options.splitlines = 1;
    s.options.wordwrap = 1;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string doc = listorama::RenderListing(s);
    bytes = doc.size();
    benchmark::DoNotOptimize(doc.data());
  }
  state.counters["document_bytes"] = static_cast<double>(bytes);
}

void BM_ConvertTypical(benchmark::State& state) {
  Convert(state, listorama::bench::TypicalSpectrumProgram(), state.range(0) != 0);
}
BENCHMARK(BM_ConvertTypical)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ConvertLargest48K(benchmark::State& state) {
  Convert(state, listorama::bench::LargestSpectrumProgram(), state.range(0) != 0);
}
BENCHMARK(BM_ConvertLargest48K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
