// One refresh of the desktop program's listing: make the listing model in memory (the RTF
// with it), load it into the viewer, lay it out and scroll back to the top BASIC line; and
// the first paint of a freshly loaded long listing. Runs the real main window offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchPrograms.h"
#include "desktop/AppWindow.h"
#include "engine/ListingFont.h"
#include "platform/qt/Fonts.h"

namespace {

QApplication& App() {
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_refresh";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    listorama::LoadListingFont();
    return a;
  }();
  return *app;
}

void Refresh(benchmark::State& bench, const listorama::MemoryImage& image, bool highlight,
             bool variables = false) {
  App();
  auto state = std::make_unique<listorama::ListingState>();
  auto form = std::make_unique<listorama::AppWindow>(*state);
  form->resize(597, 486);
  form->show();
  if (highlight) form->HighlightKeywords1->trigger();
  if (variables) form->ShowVariables1->trigger();
  state->machineKind = listorama::MachineKind::Spectrum;
  state->memoryImage = image;
  form->RefreshListing(listorama::RefreshKind::NewFile);
  // From the middle, so that the refresh has a line to find and scroll back to.
  form->ListingPane->ScrollLines(form->ListingPane->LineCount() / 2);
  for (auto _ : bench) form->RefreshListing(listorama::RefreshKind::KeepView);
  bench.counters["view_lines"] = form->ListingPane->LineCount();
  bench.counters["columns"] = form->Cycle().columnCount;
  form->DeleteTemporaryFiles();
}

void BM_RefreshTypical(benchmark::State& s) {
  Refresh(s, listorama::bench::TypicalSpectrumProgram(), false);
}
void BM_RefreshLargest48K(benchmark::State& s) {
  Refresh(s, listorama::bench::LargestSpectrumProgram(), false);
}
void BM_RefreshLargest48KHighlighted(benchmark::State& s) {
  Refresh(s, listorama::bench::LargestSpectrumProgram(), true);
}

void BM_RefreshLargestVariablesArea(benchmark::State& s) {
  Refresh(s, listorama::bench::LargestVariablesArea(), false, true);
}

// Short coloured lines as the RTF reader gives them: "  10<sep>PRINT "A"", the string in ink.
listorama::ListingDocument ShortLines(int count) {
  listorama::ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  doc.colours = {{}, {false, 0, 0, 205}, {false, 205, 0, 0}};
  for (int n = 1; n <= count; ++n) {
    listorama::Paragraph paragraph;
    listorama::Line line;
    std::string number = std::to_string(n % 10000);
    number.insert(0, 4 - std::min<std::size_t>(4, number.size()),
                  static_cast<char>(listorama::kBlankGlyph));
    line.runs.push_back({number + static_cast<char>(listorama::kSeparatorGlyph) + "PRINT ", {}});
    listorama::RunStyle ink;
    ink.foreground = 1 + n % 2;
    line.runs.push_back({"\"A\"", ink});
    paragraph.lines.push_back(std::move(line));
    doc.paragraphs.push_back(std::move(paragraph));
  }
  return doc;
}

// Loading a listing and painting what the window shows of it, as opening a file does.
void BM_FirstPaint(benchmark::State& bench) {
  App();
  auto state = std::make_unique<listorama::ListingState>();
  auto form = std::make_unique<listorama::AppWindow>(*state);
  form->resize(597, 486);
  form->show();
  const listorama::ListingDocument doc = ShortLines(static_cast<int>(bench.range(0)));
  auto& viewer = *form->ListingPane;
  for (auto _ : bench) {
    viewer.LoadDocument(doc);
    viewer.viewport()->repaint();
  }
  bench.counters["view_lines"] = viewer.LineCount();
  bench.counters["per_line"] = benchmark::Counter(
      static_cast<double>(bench.range(0)) * static_cast<double>(bench.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RefreshTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLargestVariablesArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLargest48K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLargest48KHighlighted)->Unit(benchmark::kMillisecond);
// Two sizes: the time per line stays the same when it grows linearly.
BENCHMARK(BM_FirstPaint)->Arg(3400)->Arg(6800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
