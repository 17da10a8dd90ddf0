// Reading a listing of a full 48K program: the viewer does this on every refresh.
#include <benchmark/benchmark.h>

#include <string>

#include "document/RtfReader.h"
#include "engine/ListingWriter.h"

namespace {

// About 1,500 BASIC lines and 150,000 visible characters with a colour change every few
// characters, written by the real writer at 64 columns.
std::string LargeListing() {
  using namespace listorama;
  WriterState state;
  ListingOptions options;
  options.column32 = 64;
  const OutputPalette palette = StandardPalette();
  std::string doc;
  ListingWriter w(state, options, palette, MachineKind::Spectrum, doc);
  w.BeginListing();
  for (unsigned line = 1; line <= 1500; ++line) {
    w.PutLineNumber(line * 10 % 10000);
    for (int statement = 0; statement < 6; ++statement) {
      w.SetInk(2 + statement % 5);
      w.PutText(" PRINT ");
      w.SetInk(1);
      w.PutText("AT 1,2;");
      w.SetBright(statement % 2 == 0);
      w.PutCode(128 + statement);
      w.PutChar('{', false);
      if (statement == 3) w.PutNumberAnnotation(3.25);
    }
    w.SetBright(false);
    w.NewLine(BreakKind::LineEnd);
  }
  w.EndListing();
  return doc;
}

void BM_ReadListingRtf(benchmark::State& state) {
  const std::string rtf = LargeListing();
  std::size_t lines = 0;
  for (auto _ : state) {
    const listorama::ListingDocument doc = listorama::ReadListingRtf(rtf);
    lines = doc.LineCount();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["bytes"] = static_cast<double>(rtf.size());
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadListingRtf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
