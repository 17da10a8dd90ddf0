// Converting a memory image into the listing document: done on every refresh of the
// desktop program and for every file the CLI converts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "BenchPrograms.h"
#include "engine/ListingState.h"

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
BENCHMARK(BM_ConvertLargest48K)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: writing the same document's bytes to memory, nothing decided; the engine's
// figures above read as multiples of it.
void BM_WriteLargest48KBytes(benchmark::State& state) {
  listorama::ListingState s;
  s.machineKind = listorama::MachineKind::Spectrum;
  s.memoryImage = listorama::bench::LargestSpectrumProgram();
  s.options.column32 = 64;
  const std::string doc = listorama::RenderListing(s);
  std::string copy(doc.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), doc.data(), doc.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["document_bytes"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_WriteLargest48KBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
