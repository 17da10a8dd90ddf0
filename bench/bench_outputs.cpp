// The CLI's outputs of the largest 48K program side by side in one run, at the default
// options (0) and with options on (1): the RTF document alone, and the text, HTML and the
// drawn formats' document made from the listing model as the engine composes it, each beside
// the same made from the finished RTF read back.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPrograms.h"
#include "document/EmbeddedFont.h"
#include "document/HtmlRender.h"
#include "document/ListingModel.h"
#include "document/ListingOutputs.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/ListingState.h"

namespace {

using namespace listorama;

ListingState Largest(bool allOptions) {
  ListingState s;
  s.machineKind = MachineKind::Spectrum;
  s.memoryImage = bench::LargestSpectrumProgram();
  if (allOptions) {
    s.options.actualnumber = 1;
    s.options.keywordhighlight = 1;
    s.options.separatelines = 1;
    s.options.splitlines = 1;
    s.options.wordwrap = 1;
  }
  return s;
}

void BM_Rtf(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const std::string rtf = RenderListing(s);
    benchmark::DoNotOptimize(rtf.data());
  }
}
BENCHMARK(BM_Rtf)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Text as the CLI makes it: from the listing model as the engine composes it.
void BM_Text(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    std::size_t rtfSize = 0;
    const std::string t = ListingText(s, InverseStyle::None, rtfSize);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_Text)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The composition alone, into a visitor that takes the runs and does nothing with them.
void BM_Compose(benchmark::State& state) {
  struct Nothing final : ListingVisitor {
    void OnRun(std::string_view text, const RunStyle&) override {
      benchmark::DoNotOptimize(text.data());
    }
    void OnLineEnd() override {}
    void OnParagraphEnd(int) override {}
  };
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    Nothing nothing;
    ListingDocument header;
    benchmark::DoNotOptimize(ComposeListing(s, InverseStyle::None, nothing, header));
  }
}
BENCHMARK(BM_Compose)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same text from the finished RTF read back, as before the model.
void BM_TextReadBack(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const std::string t = RenderText(ReadListingRtf(RenderListing(s)));
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_TextReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const HtmlPage kPage = PageWithListingFont("largest.sna", {}, {});

void BM_Html(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    std::size_t rtfSize = 0;
    const std::string h = ListingHtml(s, kPage, rtfSize);
    benchmark::DoNotOptimize(h.data());
  }
}
BENCHMARK(BM_Html)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HtmlReadBack(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const std::string h = RenderHtmlFromRtf(RenderListing(s), kPage);
    benchmark::DoNotOptimize(h.data());
  }
}
BENCHMARK(BM_HtmlReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The document the drawn formats take, from the model and read back.
void BM_Document(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const ComposedModel m = ComposeListingModel(s, InverseStyle::None, false);
    benchmark::DoNotOptimize(m.document.paragraphs.data());
  }
}
BENCHMARK(BM_Document)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole model, its meanings too, as ListingModel gives it.
void BM_DocumentWithMeanings(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const ListingDocument d = ListingModel(s, InverseStyle::None);
    benchmark::DoNotOptimize(d.paragraphs.data());
  }
}
BENCHMARK(BM_DocumentWithMeanings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DocumentReadBack(benchmark::State& state) {
  ListingState s = Largest(state.range(0) != 0);
  for (auto _ : state) {
    const ListingDocument d = ReadListingRtf(RenderListing(s));
    benchmark::DoNotOptimize(d.paragraphs.data());
  }
}
BENCHMARK(BM_DocumentReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
