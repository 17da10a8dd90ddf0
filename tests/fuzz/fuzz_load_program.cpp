// Feeds arbitrary bytes to the program-file readers. The first byte picks the name ending,
// and so the reader; the rest is the file. A second pass expands the same bytes as one
// page block at an offset near the end of the image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "import/Import.h"

namespace {

constexpr std::string_view kNames[] = {
    "f.z80", "F.Z80", "f.sna", "F.SNA", "f.sp", "F.SP", "f.zx", "F.ZX",
    "f.81",  "f.P",   "f.p",   "f",     "f.o",  "f.80", "F.O",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace listorama;
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const std::span<const std::uint8_t> file(data + 1, size - 1);

  MemoryImage image{};
  MachineKind kind = MachineKind::Spectrum;
  ByteReader in(file);
  ReadProgram(name, in, image, kind);
  if (kind != MachineKind::Spectrum && !IsZx8x(kind)) std::abort();

  // The offset comes from the input too, so runs that reach past the image are tried.
  const std::size_t offset = kMemoryImageSize - 1 - (data[0] * 97u) % 20000u;
  ExpandZ80Block(file, offset, image);
  return 0;
}
