// Feeds arbitrary bytes to the readers of files that hold programs: tapes, .szx, .p81,
// +3DOS files, +3 disks, TR-DOS, +D and Microdrive disks, ZEsarUX's .zx and archives. The first
// byte picks the name ending; the rest is the file. Every program found is placed and described,
// and must keep the catalogue's promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "import/Catalogue.h"

namespace {

constexpr std::string_view kNames[] = {
    "f.tap",
    "f.tzx",
    "f.szx",
    "f.p81",
    "f.zip",
    "f.tap.gz",
    "f.tzx.bz2",
    "f.tap.xz",
    "f.7z",
    "f.tar.gz",
    "F.TZX",
    "f.bas",
    "f.dsk",
    "LOADER",  // a +3DOS file by its signature
               // alone
    "f.trd",
    "f.scl",
    "f.$b",
    "f.mgt",
    "f.img",
    "f.mdr",
    "F.!B",
    "f.zx",
    "f.wav",
    "f.csw",
    "f.pzx",
    "f.o",
    "f.80",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace listorama;
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const ProgramList list = ReadPrograms(name, std::span<const std::uint8_t>(data + 1, size - 1));

  MemoryImage image{};
  for (const Program& p : list.programs) {
    MachineKind kind = MachineKind::None;
    PlaceProgram(p, image, kind);
    if (kind != p.info.kind) std::abort();
    // A tape program's lengths are those of the bytes it holds.
    if (p.layout == ProgramLayout::Tape &&
        p.info.programLength + p.info.variablesLength != p.bytes.size())
      std::abort();
    if (p.layout == ProgramLayout::Snapshot && p.bytes.size() != kMemoryImageSize) std::abort();
    if (ProgramNameText(p.info).size() < p.info.name.size()) std::abort();
    (void)SourceText(p.info);
  }
  return 0;
}
