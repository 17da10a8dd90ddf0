// Reading files of programs: a long tape, a zip of many tapes, a full TR-DOS disk, and
// opening one program from a tape against opening the same program from a snapshot.
#include <benchmark/benchmark.h>

#include "../tests/import/ContainerFixtures.h"
#include "../tests/import/DiskFixtures.h"
#include "../tests/import/DriveFixtures.h"
#include "BenchPrograms.h"
#include "import/Catalogue.h"

namespace {

using listorama::test::Bytes;

// The program bytes of a memory image built by BenchPrograms: PROG up to VARS.
listorama::test::BasicProgram ProgramOf(const listorama::MemoryImage& image) {
  auto word = [&](int address) {
    return image[address - listorama::kImageBase] | image[address + 1 - listorama::kImageBase] << 8;
  };
  const int prog = word(23635), vars = word(23627);
  listorama::test::BasicProgram p;
  p.bytes.assign(image.begin() + (prog - listorama::kImageBase),
                 image.begin() + (vars - listorama::kImageBase));
  p.programLength = p.bytes.size();
  p.bytes.push_back(0x80);  // an empty variables area
  return p;
}

// A .tzx of `blocks` standard-speed blocks: header and data pairs of a typical program.
Bytes LongTzx(int blocks) {
  const auto [header, data] =
      listorama::test::SavedProgram("game", ProgramOf(listorama::bench::TypicalSpectrumProgram()));
  std::vector<Bytes> tzx;
  for (int i = 0; i < blocks / 2; ++i) {
    tzx.push_back(listorama::test::Tzx10(header));
    tzx.push_back(listorama::test::Tzx10(data));
  }
  return listorama::test::Tzx(tzx);
}

void Read(benchmark::State& state, const char* name, const Bytes& file) {
  std::size_t programs = 0;
  listorama::MemoryImage image{};
  listorama::MachineKind kind{};
  for (auto _ : state) {
    const listorama::ProgramList list = listorama::ReadPrograms(name, file);
    programs = list.programs.size();
    listorama::PlaceProgram(list.programs.front(), image, kind);
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["programs"] = static_cast<double>(programs);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_ReadTzx200Blocks(benchmark::State& state) {
  static const Bytes tzx = LongTzx(200);
  Read(state, "long.tzx", tzx);
}
BENCHMARK(BM_ReadTzx200Blocks)->Unit(benchmark::kMicrosecond);

// A full +3 disk: 60 programs in 173 of its 175 blocks, in the extended layout.
void BM_ReadFullPlus3Disk(benchmark::State& state) {
  static const Bytes dsk = [] {
    std::vector<listorama::test::DiskFile> files;
    for (int i = 0; i < 60; ++i) {
      const std::string text(i < 53 ? 2600 : 1800, static_cast<char>('A' + i % 26));
      files.push_back({"GAME" + std::to_string(i) + ".BAS",
                       listorama::test::Plus3DosProgram(listorama::test::SmallProgram(text))});
    }
    return listorama::test::MakeDsk(listorama::test::Plus3Disk(files), 40, 1, true);
  }();
  Read(state, "full.dsk", dsk);
}
BENCHMARK(BM_ReadFullPlus3Disk)->Unit(benchmark::kMicrosecond);

void BM_ReadZipOf1000Tapes(benchmark::State& state) {
  static const Bytes zip = [] {
    const auto [header, data] = listorama::test::SavedProgram(
        "game", ProgramOf(listorama::bench::TypicalSpectrumProgram()));
    std::vector<std::pair<std::string, Bytes>> members;
    for (int i = 0; i < 1000; ++i)
      members.push_back(
          {"tapes/" + std::to_string(i) + ".tap", listorama::test::Tap({header, data})});
    return listorama::test::MakeArchive("zip", "", members);
  }();
  Read(state, "tapes.zip", zip);
}
BENCHMARK(BM_ReadZipOf1000Tapes)->Unit(benchmark::kMillisecond);

// A full TR-DOS disk: a typical program in every file until the disk or its catalogue of
// 128 files is full.
void BM_ReadFullTrdosDisk(benchmark::State& state) {
  static const Bytes trd = [] {
    const listorama::test::BasicProgram program =
        ProgramOf(listorama::bench::TypicalSpectrumProgram());
    std::vector<listorama::test::TrdosFile> files;
    int free = 2544;  // the sectors after track 0
    for (int i = 0; i < 128; ++i) {
      files.push_back(listorama::test::TrdosBasic("game" + std::to_string(i), program, 10));
      free -= listorama::test::TrdosSectors(files.back());
      if (free < listorama::test::TrdosSectors(files.back())) break;
    }
    return listorama::test::Trd(files);
  }();
  Read(state, "full.trd", trd);
}
BENCHMARK(BM_ReadFullTrdosDisk)->Unit(benchmark::kMicrosecond);

// The same program from a .tap and from a .z80 snapshot of the memory that LOAD leaves.
void BM_OpenOneProgram(benchmark::State& state) {
  const listorama::MemoryImage image = listorama::bench::TypicalSpectrumProgram();
  static const Bytes tap = [&] {
    const auto [header, data] = listorama::test::SavedProgram("game", ProgramOf(image));
    return listorama::test::Tap({header, data});
  }();
  static const Bytes z80 = listorama::test::MakeZ80(image, 3, true);
  if (state.range(0) == 0)
    Read(state, "game.tap", tap);
  else
    Read(state, "game.z80", z80);
}
BENCHMARK(BM_OpenOneProgram)->ArgName("snapshot")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
