// The CLI's HTML page of the largest 48K program: straight from the RTF as the CLI writes
// it, and through a ListingDocument as the desktop program's copy does.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPrograms.h"
#include "document/EmbeddedFont.h"
#include "document/HtmlRender.h"
#include "document/RtfReader.h"
#include "engine/ListingState.h"

namespace {

// The listing as `listorama-cli FILE -o a.html` has it: the default options.
std::string LargestListing() {
  listorama::ListingState s;
  s.machineKind = listorama::MachineKind::Spectrum;
  s.memoryImage = listorama::bench::LargestSpectrumProgram();
  return listorama::RenderListing(s);
}

void Report(benchmark::State& state, std::size_t rtfBytes, std::size_t pageBytes) {
  state.counters["rtf_bytes"] = static_cast<double>(rtfBytes);
  state.counters["page_bytes"] = static_cast<double>(pageBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rtfBytes));
}

const listorama::HtmlPage kPage = listorama::PageWithListingFont("largest.sna", {}, {});

void BM_HtmlFromRtf(benchmark::State& state) {
  const std::string rtf = LargestListing();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string page = listorama::RenderHtmlFromRtf(rtf, kPage);
    size = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  Report(state, rtf.size(), size);
}
BENCHMARK(BM_HtmlFromRtf)->Unit(benchmark::kMicrosecond);

void BM_HtmlThroughDocument(benchmark::State& state) {
  const std::string rtf = LargestListing();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string page = listorama::RenderHtml(listorama::ReadListingRtf(rtf), kPage);
    size = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  Report(state, rtf.size(), size);
}
BENCHMARK(BM_HtmlThroughDocument)->Unit(benchmark::kMicrosecond);

// The renderer alone, on a document already read.
void BM_HtmlOfDocument(benchmark::State& state) {
  const std::string rtf = LargestListing();
  const listorama::ListingDocument document = listorama::ReadListingRtf(rtf);
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string page = listorama::RenderHtml(document, kPage);
    size = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  Report(state, rtf.size(), size);
}
BENCHMARK(BM_HtmlOfDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
