// The .z80 snapshot reader, versions 1 to 3. Only RAM 0x4000-0xFFFF is taken; registers,
// hardware state and the other pages are skipped.
#include <algorithm>

#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama {

namespace {

constexpr std::uint8_t kRunMark = 0xED;
constexpr std::size_t kStoredPage = 0xFFFF;  // block length of a page kept uncompressed

// The model of hardware mode `mode` of an additional header of `version` (2 or 3); bit 7
// of byte 37 (`modified`) turns a 48K machine into a 16K one, a 128K into a +2, a +3 into a
// +2A. Unknown for a mode that no machine has: such a file is refused.
MachineModel ModelOfMode(int version, int mode, bool modified) {
  using M = MachineModel;
  M model = M::Unknown;
  switch (mode) {
    case 0:
    case 1:
    case 2:
      model = M::Spectrum48K;  // also with Interface 1, or SamRam
      break;
    case 3:
      model = version == 2 ? M::Spectrum128K : M::Spectrum48K;  // version 3: 48K with an MGT
      break;
    case 4:
    case 5:
    case 6:
      model = M::Spectrum128K;
      break;
    case 7:
    case 8:
      model = M::SpectrumPlus3;
      break;
    case 9:
      model = M::Pentagon;
      break;
    case 10:
      model = M::Scorpion;
      break;
    case 11:
      model = M::Spectrum48K;  // Didaktik Kompakt
      break;
    case 12:
      model = M::SpectrumPlus2;
      break;
    case 13:
      model = M::SpectrumPlus2A;
      break;
    case 14:
      model = M::Timex;
      break;
    case 15:
    case 128:
      model = M::Ts2068;  // the TC2068 and the TS2068
      break;
    default:
      return M::Unknown;
  }
  if (modified) {
    if (model == M::Spectrum48K) return M::Spectrum16K;
    if (model == M::Spectrum128K) return M::SpectrumPlus2;
    if (model == M::SpectrumPlus3) return M::SpectrumPlus2A;
  }
  return model;
}

// A 128K machine running BASIC sees bank 5 at 0x4000, bank 2 at 0x8000 and at 0xC000 the
// bank last paged in through port 0x7FFD. Page numbers are bank + 3.
Z80PageLayout Layout128(std::uint8_t port7ffd) {
  return Z80PageLayout{8, 5, (port7ffd & 7) + 3};
}

}  // namespace

void ExpandZ80Block(std::span<const std::uint8_t> block, std::size_t offset, MemoryImage& image) {
  const std::size_t n = block.size();
  std::size_t i = 0;
  while (i < n && offset < image.size()) {
    if (block[i] == kRunMark && i + 1 < n && block[i + 1] == kRunMark) {
      if (i + 3 >= n) return;  // run code cut short by the end of the block
      const std::size_t count = std::min<std::size_t>(block[i + 2], image.size() - offset);
      std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(offset), count, block[i + 3]);
      offset += count;
      i += 4;
    } else {
      image[offset++] = block[i++];
    }
  }
}

void ExpandZ80Stream(ByteReader& in, MemoryImage& image) {
  std::size_t out = 0;
  auto put = [&](std::uint8_t b) {
    if (out < image.size()) image[out++] = b;
  };
  while (out < image.size()) {
    std::uint8_t a = 0;
    if (!in.ReadByte(a)) return;
    if (a != kRunMark) {
      put(a);
      continue;
    }
    std::uint8_t b = 0;
    if (!in.ReadByte(b)) {
      put(a);  // a lone ED at the very end stands for itself
      return;
    }
    if (b != kRunMark) {
      put(a);
      put(b);
      continue;
    }
    std::uint8_t count = 0, value = 0;
    if (!in.ReadByte(count) || !in.ReadByte(value)) return;  // cut short: the body ends
    for (int k = 0; k < count; ++k) put(value);
  }
}

void ReadZ80Pages(ByteReader& in, MemoryImage& image, const Z80PageLayout& layout) {
  const int slotPage[3] = {layout.page4000, layout.page8000, layout.pageC000};
  for (;;) {
    std::uint8_t low = 0, high = 0, page = 0;
    if (!in.ReadByte(low) || !in.ReadByte(high) || !in.ReadByte(page)) return;
    const std::size_t length = static_cast<std::size_t>(low | high << 8);
    const bool stored = length == kStoredPage;
    const std::size_t want = stored ? kPageSize : length;
    const auto data = in.Take(want);
    for (std::size_t slot = 0; slot < 3; ++slot) {
      if (slotPage[slot] != page) continue;
      if (stored) {
        detail::StoreBytes(data, slot * kPageSize, image);
      } else {
        ExpandZ80Block(data, slot * kPageSize, image);
      }
    }
    // A block cut short by the end of the file leaves nothing to read: the loop ends.
  }
}

namespace detail {

MachineModel Z80Model(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 30) return MachineModel::Unknown;
  if (bytes[6] != 0 || bytes[7] != 0) return MachineModel::Spectrum48K;  // version 1: 48K only
  if (bytes.size() < 35) return MachineModel::Unknown;
  const int version = bytes[30] == 23 ? 2 : 3;
  return ModelOfMode(version, bytes[34], bytes.size() > 37 && (bytes[37] & 0x80));
}

}  // namespace detail

void ReadZ80File(ByteReader& in, MemoryImage& image) {
  const auto header = in.Take(30);
  if (header.size() < 30) return;
  int flags = header[12];
  if (flags == 255) flags = 1;  // old writers put 255 here; it means 1

  if (header[6] != 0 || header[7] != 0) {  // a program counter: version 1
    if (flags & 0x20) {
      ExpandZ80Stream(in, image);
    } else {
      detail::StoreBytes(in.Take(kMemoryImageSize), 0, image);
    }
    return;
  }

  // Versions 2 and 3 are told by the low byte of the additional header's length.
  std::uint8_t length = 0;
  if (!in.ReadByte(length)) return;
  int version = 0;
  if (length == 23) {
    version = 2;
  } else if (length == 54 || length == 55) {
    version = 3;
  } else {
    return;
  }
  // The high byte of the length and the additional header up to its last two bytes.
  const auto extra = in.Take(std::size_t{length} - 1);
  if (extra.size() < std::size_t{length} - 1) return;
  in.Skip(2);

  const std::uint8_t mode = extra[34 - 31];      // file offset 34
  const std::uint8_t port7ffd = extra[35 - 31];  // file offset 35
  const bool modified = extra[37 - 31] & 0x80;   // file offset 37
  const MachineModel model = ModelOfMode(version, mode, modified);
  if (model == MachineModel::Unknown) return;
  ReadZ80Pages(in, image, FactsOf(model).pagedTop ? Layout128(port7ffd) : Z80PageLayout{});
}

}  // namespace listorama
