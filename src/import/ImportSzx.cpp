// .szx snapshots (zx-state): an 8-byte header with the machine id, then chunks of a 4-letter
// ID, a 32-bit size and that many bytes. Memory comes from RAMP chunks (one 16K page each,
// zlib-compressed or raw) and the paging from SPCR; every other chunk is skipped by its size.
// The image is page 5, page 2 and the page at 0xC000, as the .z80 reader lays out 128K files.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "import/ImportDetail.h"
#include "import/Inflate.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kPage = kPageSize;
constexpr std::size_t kHeader = 8;
constexpr std::size_t kChunkHeader = 8;

// By the header's machine id.
MachineModel MachineOf(std::uint8_t id) {
  using M = MachineModel;
  constexpr std::array<MachineModel, 17> kModels = {
      M::Spectrum16K,   M::Spectrum48K,   M::Spectrum128K, M::SpectrumPlus2, M::SpectrumPlus2A,
      M::SpectrumPlus3, M::SpectrumPlus3, M::Pentagon,     M::Timex,         M::Ts2068,
      M::Scorpion,      M::SpectrumSE,    M::Ts2068,       M::Pentagon,      M::Pentagon,
      M::Spectrum48K,   M::Spectrum128K,
  };
  return id < kModels.size() ? kModels[id] : M::Unknown;
}

}  // namespace

void ReadSzxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), "ZXST", 4) != 0) {
    list.problems.push_back(Where(source) + "not an .szx snapshot (no \"ZXST\" signature)");
    return;
  }
  const MachineModel model = MachineOf(bytes[6]);
  const MachineFacts& machine = FactsOf(model);
  std::array<std::vector<std::uint8_t>, 8> pages;
  std::uint8_t port7ffd = 0;
  std::string damage;
  auto addDamage = [&](const std::string& what) {
    if (damage.find(what) == std::string::npos) damage += (damage.empty() ? "" : "; ") + what;
  };

  std::size_t pos = kHeader;
  bool ended = false;  // by a chunk that runs past the end of the file
  while (!ended && pos + kChunkHeader <= bytes.size()) {
    const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                         bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4));
    const std::uint64_t size = Le32(bytes, pos + 4);
    pos += kChunkHeader;
    const bool cut = size > bytes.size() - pos;
    const auto data = bytes.subspan(pos, cut ? bytes.size() - pos : static_cast<std::size_t>(size));
    if (cut) addDamage("chunk " + id + " runs past the end of the file");
    if (id == "RAMP" && data.size() >= 3) {
      const bool compressed = Le16(data, 0) & 1;
      const std::uint8_t number = data[2];
      const auto stored = data.subspan(3);
      if (number < pages.size()) {
        std::vector<std::uint8_t>& page = pages[number];
        if (compressed) {
          // A damaged stream leaves what came out, the rest zero.
          std::vector<std::uint8_t> inflated(kPage, 0);
          const Inflated result = InflateZlib(stored, inflated);
          if (result == Inflated::Unavailable)
            addDamage("page " + std::to_string(number) +
                      " is compressed, and zlib cannot be loaded");
          else
            page = std::move(inflated);
          if (result == Inflated::Short)
            addDamage("page " + std::to_string(number) + " does not decompress to " +
                      std::to_string(kPage) + " bytes");
        } else {
          page.assign(kPage, 0);
          std::copy_n(stored.begin(), std::min(stored.size(), kPage), page.begin());
          if (stored.size() < kPage)
            addDamage("page " + std::to_string(number) + " holds fewer than " +
                      std::to_string(kPage) + " bytes");
        }
      }
    } else if (id == "SPCR" && data.size() >= 2) {
      port7ffd = data[1];
    }
    ended = cut;
    pos += data.size();
  }
  if (!ended && pos < bytes.size())
    addDamage("the file ends inside a chunk's header (" + std::to_string(bytes.size() - pos) +
              " bytes)");

  if (pages[5].empty()) {
    list.problems.push_back(Where(source) +
                            "no RAM page 5 (the page with the system variables and program)");
    return;
  }
  Program p;
  p.layout = ProgramLayout::Snapshot;
  p.info.source = source;
  p.info.model = model;
  MemoryImage image{};
  // Pages 5 and 2, and at 0xC000 page 0 (a 48K-class machine's top 16K) unless the machine
  // pages it; one of an id not known is taken to, which without SPCR is page 0 as well.
  const bool paged = machine.pagedTop || model == MachineModel::Unknown;
  const int slots[3] = {5, 2, paged ? port7ffd & 7 : 0};
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(machine.pages); ++slot) {
    const auto& page = pages[static_cast<std::size_t>(slots[slot])];
    if (page.empty())
      addDamage("no RAM page " + std::to_string(slots[slot]));
    else
      StoreBytes(page, slot * kPage, image);
  }
  p.info.damage = damage;
  MeasureSnapshot(image, MachineKind::Spectrum, p.info);
  p.bytes.assign(image.begin(), image.end());
  AddProgram(list, std::move(p));
}

}  // namespace listorama::detail
