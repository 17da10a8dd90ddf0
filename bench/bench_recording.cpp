// Decoding a recording: a 5-minute side as a 44.1 kHz 16-bit mono WAV, read from memory,
// beside copying the same bytes (the floor of any reader of them). At 500x real time the
// side takes 0.6 s; the counter "realtime" says how many times faster than playing it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "../tests/import/ContainerFixtures.h"
#include "../tests/import/RecordingFixtures.h"
#include "import/Catalogue.h"

namespace {

using listorama::test::Bytes;

constexpr int kRate = 44100;
constexpr double kSeconds = 300;

// Programs saved one after another until the side is full, with a little noise on it.
const Bytes& Side() {
  static const Bytes wav = [] {
    std::vector<Bytes> blocks;
    listorama::test::BasicProgram program = listorama::test::SmallProgram("A LINE OF TEXT");
    const auto [h, d] = listorama::test::SavedProgram("side", program);
    const double each = [&] {
      double t = 0;
      for (const double p : listorama::test::RomPulses({h, d})) t += p;
      return t / 3500000.0;
    }();
    for (int i = 0; i < static_cast<int>(kSeconds / each); ++i) {
      blocks.push_back(h);
      blocks.push_back(d);
    }
    listorama::test::Damage damage;
    damage.noise = 0.05;
    std::vector<float> samples =
        listorama::test::Render(listorama::test::RomPulses(blocks), kRate, damage);
    samples.resize(static_cast<std::size_t>(kSeconds * kRate));
    return listorama::test::MakeWav(samples, kRate, 16);
  }();
  return wav;
}

void Seconds(benchmark::State& state) {
  state.counters["realtime"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void DecodeWav(benchmark::State& state) {
  const Bytes& wav = Side();
  std::size_t programs = 0;
  for (auto _ : state) {
    const listorama::ProgramList list =
        listorama::ReadPrograms("side.wav", wav, listorama::CatalogueRequest::Descriptions());
    programs = list.programs.size();
    benchmark::DoNotOptimize(programs);
  }
  state.counters["programs"] = static_cast<double>(programs);
  Seconds(state);
}
BENCHMARK(DecodeWav)->Unit(benchmark::kMillisecond);

void CopyTheSameBytes(benchmark::State& state) {
  const Bytes& wav = Side();
  std::vector<std::uint8_t> copy(64 << 10);
  for (auto _ : state) {
    for (std::size_t at = 0; at < wav.size(); at += copy.size()) {
      const std::size_t n = std::min(copy.size(), wav.size() - at);
      std::memcpy(copy.data(), wav.data() + at, n);
      benchmark::DoNotOptimize(copy.data());
    }
  }
  Seconds(state);
}
BENCHMARK(CopyTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
