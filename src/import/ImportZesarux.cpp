// ZEsarUX's .zx snapshots: a 294-byte header beginning "ZX" (the Z80 registers as in .sp,
// the format version at 38, the ports at 48-49, the machine at 71 from version 3), then the
// memory in a repetition code. A ZX80's or ZX81's memory is laid out as its own files'. They share
// the ending with KGB's .zx, which has no signature and is read by ReadZxFile.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/SystemVariables.h"
#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kHeader = 294;
constexpr std::size_t kVersionAt = 38;
constexpr std::size_t kStatusAt = 47;
constexpr std::size_t kPort7ffdAt = 48;
constexpr std::size_t kMachineAt = 71;
constexpr std::size_t kMemoryFlagsAt = 72;
constexpr int kNewestVersion = 6;
constexpr std::uint8_t kRepeat = 0xDD;
constexpr std::size_t kPage = kPageSize;

enum class Memory : std::uint8_t {
  K48,   // from 0x4000 on
  K128,  // pages 0-3, then pages 4-7, each half expanded on its own
  Zx8x,  // a ZX80's or ZX81's: from 0x4000, or from 0x2000 when the header says so
  Unread,
  NoBasic,
};

struct ZesaruxMachine {
  std::string_view name;
  MachineModel model;
  Memory memory;
};

constexpr std::array<ZesaruxMachine, 25> kMachines = {{
    {"Spectrum 16K", MachineModel::Spectrum16K, Memory::K48},
    {"Spectrum 48K", MachineModel::Spectrum48K, Memory::K48},
    {"Inves Spectrum+", MachineModel::Spectrum48K, Memory::K48},
    {"Spectrum 128K", MachineModel::Spectrum128K, Memory::K128},
    {"Spectrum +2", MachineModel::SpectrumPlus2, Memory::K128},
    {"Spectrum +2 (French)", MachineModel::SpectrumPlus2, Memory::K128},
    {"Spectrum +2 (Spanish)", MachineModel::SpectrumPlus2, Memory::K128},
    {"Spectrum +2A (ROM 4.0)", MachineModel::SpectrumPlus2A, Memory::K128},
    {"Spectrum +2A (ROM 4.1)", MachineModel::SpectrumPlus2A, Memory::K128},
    {"Spectrum +2A (Spanish)", MachineModel::SpectrumPlus2A, Memory::K128},
    {"Spectrum 128K (Spanish)", MachineModel::Spectrum128K, Memory::K128},
    {"TK90X", MachineModel::Spectrum48K, Memory::K48},
    {"TK90XS", MachineModel::Spectrum48K, Memory::K48},
    {"TK95", MachineModel::Spectrum48K, Memory::K48},
    {"ZX80", MachineModel::ZX80, Memory::Zx8x},
    {"ZX81", MachineModel::ZX81, Memory::Zx8x},
    {"Z88", MachineModel::Unknown, Memory::NoBasic},
    {"Jupiter Ace", MachineModel::Unknown, Memory::NoBasic},
    {"Amstrad CPC 464", MachineModel::Unknown, Memory::NoBasic},
    // Its memory is stored in numbered blocks whose place in the home RAM is not known here.
    {"Timex TS2068", MachineModel::Ts2068, Memory::Unread},
    {"ZX-Uno", MachineModel::Unknown, Memory::NoBasic},
    {"Chloe 140SE", MachineModel::Unknown, Memory::NoBasic},
    {"Chloe 280SE", MachineModel::Unknown, Memory::NoBasic},
    {"Prism", MachineModel::Unknown, Memory::NoBasic},
    {"Spectrum 48K (Spanish)", MachineModel::Spectrum48K, Memory::K48},
}};

// Expands the repetition code from data[pos] into out until out is full or the data ends;
// gives how many bytes were written. DD DD value count is count values (0 for 256); any
// other byte, and a code cut short by the end, stands for itself. A run that would go past
// the end of out is cut there.
std::size_t Expand(std::span<const std::uint8_t> data, std::size_t& pos,
                   std::span<std::uint8_t> out) {
  std::size_t written = 0;
  while (pos < data.size() && written < out.size()) {
    if (data[pos] == kRepeat && data.size() - pos >= 4 && data[pos + 1] == kRepeat) {
      const std::size_t count = data[pos + 3] == 0 ? 256 : data[pos + 3];
      const std::size_t n = std::min(count, out.size() - written);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), n, data[pos + 2]);
      written += n;
      pos += 4;
    } else {
      out[written++] = data[pos++];
    }
  }
  return written;
}

}  // namespace

bool IsZesaruxSnapshot(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kHeader && bytes[0] == 'Z' && bytes[1] == 'X' && bytes[kVersionAt] >= 1;
}

void ReadZesaruxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                     ProgramList& list) {
  if (!IsZesaruxSnapshot(bytes)) {
    AddProblem(list, Where(source) + "not a ZEsarUX snapshot");
    return;
  }
  const std::string prefix = Where(source) + "a ZEsarUX snapshot of ";
  const int version = bytes[kVersionAt];
  if (version > kNewestVersion) {
    AddProblem(list, prefix + "format version " + std::to_string(version) + "; versions 1 to " +
                         std::to_string(kNewestVersion) + " are read");
    return;
  }
  // Before version 3 the header names no machine: version 2 has a bit for a 128K.
  std::size_t id = 1;
  if (version >= 3)
    id = bytes[kMachineAt];
  else if (version == 2 && (bytes[kStatusAt] & 0x10))
    id = 3;
  if (id >= kMachines.size()) {
    AddProblem(list, prefix + "machine " + std::to_string(id) + ", which is not known");
    return;
  }
  const ZesaruxMachine& machine = kMachines[id];
  if (machine.memory == Memory::NoBasic) {
    AddProblem(list, prefix + "a " + std::string(machine.name) +
                         ", which holds no Spectrum, ZX81 or ZX80 BASIC that can be listed");
    return;
  }
  if (machine.memory == Memory::Unread) {
    AddProblem(list, prefix + "a " + std::string(machine.name) + ", whose memory is not read");
    return;
  }

  const auto data = bytes.subspan(kHeader);
  std::size_t pos = 0;
  MemoryImage image{};
  Program p;
  p.info.source = source;
  p.info.model = machine.model;
  const MachineKind kind = machine.model == MachineModel::ZX81   ? MachineKind::ZX81
                           : machine.model == MachineModel::ZX80 ? MachineKind::ZX80
                                                                 : MachineKind::Spectrum;
  // How much memory the file must hold to be whole, and how much it did.
  std::size_t whole = kMemoryImageSize;
  std::size_t held = 0;
  switch (machine.memory) {
    case Memory::K48:
      held = Expand(data, pos, image);
      whole = MemoryOf(machine.model);  // a 16K machine's file holds 16K
      break;
    case Memory::K128: {
      std::vector<std::uint8_t> ram(8 * kPage, 0);
      const std::span<std::uint8_t> all(ram);
      held = Expand(data, pos, all.first(4 * kPage));
      held += Expand(data, pos, all.subspan(4 * kPage));
      whole = ram.size();
      const std::size_t pages[3] = {5, 2, bytes[kPort7ffdAt] & 7u};
      for (std::size_t slot = 0; slot < 3; ++slot)
        StoreBytes(all.subspan(pages[slot] * kPage, kPage), slot * kPage, image);
      break;
    }
    case Memory::Zx8x: {
      // Below 0x4000 the image holds nothing; an 8K block at 0x2000 is passed over.
      const bool at2000 = version >= 4 && (bytes[kMemoryFlagsAt] & 0x10);
      std::vector<std::uint8_t> ram(at2000 ? kPage / 2 + kMemoryImageSize : kMemoryImageSize, 0);
      held = Expand(data, pos, ram);
      StoreBytes(std::span<const std::uint8_t>(ram).subspan(at2000 ? kPage / 2 : 0), 0, image);
      // The file holds as much RAM as the machine had, which the header does not say: it
      // is whole when it reaches the end of the variables (E_LINE).
      const std::size_t below = at2000 ? kPage / 2 : 0;
      const int elineAt = kind == MachineKind::ZX80 ? kZx80ELine : kZx81ELine;
      const std::size_t eline =
          image[elineAt - kImageBase] | std::size_t{image[elineAt + 1 - kImageBase]} << 8;
      const std::size_t needed = elineAt + 2 - kImageBase + below;
      whole = std::min(std::max(needed, eline >= kImageBase ? eline - kImageBase + below : 0),
                       ram.size());
      whole = std::max(whole, held);
      break;
    }
    case Memory::Unread:
    case Memory::NoBasic:
      return;
  }
  if (held < whole)
    p.info.damage = "the memory data ends after " + std::to_string(held) + " of " +
                    std::to_string(whole) + " bytes";
  else if (kind == MachineKind::ZX80)
    p.info.damage = Zx80Damage(image);  // its program, 0x4028 to VARS, as a .o file's
  MeasureSnapshot(image, kind, p.info);
  p.bytes.assign(image.begin(), image.end());
  AddProgram(list, std::move(p));
}

}  // namespace listorama::detail
