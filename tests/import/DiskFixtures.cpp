#include "DiskFixtures.h"

#include <algorithm>

namespace listorama::test {

namespace {

void Poke16(Bytes& b, std::size_t at, std::size_t value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put(Bytes& b, std::size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr std::size_t kSector = 512, kBlock = 1024, kSectors = 9, kTracks = 40;

}  // namespace

Bytes Plus3DosFile(std::span<const std::uint8_t> data, const Plus3Header& h) {
  Bytes b(128, 0);
  Put(b, 0, "PLUS3DOS\x1A");  // signature
  b[9] = 1;                   // issue
  b[10] = static_cast<std::uint8_t>(h.version);
  const std::size_t fileLength = h.fileLength ? h.fileLength : 128 + data.size();
  Poke16(b, 11, fileLength & 0xFFFF);  // the file's length, header included
  Poke16(b, 13, fileLength >> 16);
  b[15] = static_cast<std::uint8_t>(h.type);
  Poke16(b, 16, h.length);                            // data length
  Poke16(b, 18, static_cast<std::size_t>(h.param1));  // LINE or load address
  Poke16(b, 20, h.param2);                            // variables offset
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum = static_cast<std::uint8_t>(sum + b[i]);
  b[127] = static_cast<std::uint8_t>(sum + (h.badChecksum ? 1 : 0));
  Append(b, data);
  return b;
}

Bytes Plus3DosProgram(const BasicProgram& program, int line) {
  return Plus3DosFile(
      program.bytes,
      {.length = program.bytes.size(), .param1 = line, .param2 = program.programLength});
}

Bytes AmsdosFile(const std::string& name, std::span<const std::uint8_t> data) {
  Bytes b(128, 0);
  Put(b, 1, name.substr(0, 11));  // user 0, name and type
  b[18] = 2;                      // binary
  Poke16(b, 19, data.size());     // data length
  Poke16(b, 21, 0x4000);          // load address
  Poke16(b, 24, data.size());     // logical length
  unsigned sum = 0;
  for (std::size_t i = 0; i < 67; ++i) sum += b[i];
  Poke16(b, 67, sum);
  Append(b, data);
  return b;
}

Bytes MakeDsk(const std::vector<DskTrack>& tracks, int cylinders, int sides, bool extended) {
  Bytes b(256, 0);
  std::vector<Bytes> blocks;
  for (const DskTrack& t : tracks) {
    Bytes info(256, 0);
    Put(info, 0, "Track-Info\r\n");
    const std::size_t at = &t - tracks.data();
    info[0x10] = static_cast<std::uint8_t>(at / static_cast<std::size_t>(sides));  // track
    info[0x11] = static_cast<std::uint8_t>(at % static_cast<std::size_t>(sides));  // side
    info[0x14] = t.sectors.empty() ? 2 : t.sectors[0].n;  // sector size code
    info[0x15] = static_cast<std::uint8_t>(t.sectors.size());
    info[0x16] = 0x4E;  // gap
    info[0x17] = 0xE5;  // filler
    Bytes data;
    for (std::size_t i = 0; i < t.sectors.size(); ++i) {
      const DskSector& s = t.sectors[i];
      const std::size_t e = 0x18 + 8 * i;
      info[e] = s.c;
      info[e + 1] = s.h;
      info[e + 2] = s.r;
      info[e + 3] = s.n;
      info[e + 4] = s.st1;
      info[e + 5] = s.st2;
      Bytes stored = s.data;
      if (!extended) stored.resize(std::size_t{128} << info[0x14], 0);
      if (extended) Poke16(info, e + 6, s.storedLength.value_or(stored.size()));
      Append(data, stored);
    }
    Append(info, data);
    info.resize((info.size() + 255) / 256 * 256, 0);
    blocks.push_back(t.absent ? Bytes{} : info);
  }
  if (extended) {
    Put(b, 0, "EXTENDED CPC DSK File\r\nDisk-Info\r\n");
    for (std::size_t i = 0; i < blocks.size(); ++i)
      b[0x34 + i] = static_cast<std::uint8_t>(blocks[i].size() / 256);  // track size / 256
  } else {
    Put(b, 0, "MV - CPCEMU Disk-File\r\nDisk-Info\r\n");
    std::size_t largest = 0;
    for (const Bytes& t : blocks) largest = std::max(largest, t.size());
    Poke16(b, 0x32, largest);  // every track's size
    for (Bytes& t : blocks) t.resize(largest, 0);
  }
  Put(b, 0x22, "Listorama t\0");  // creator
  b[0x30] = static_cast<std::uint8_t>(cylinders);
  b[0x31] = static_cast<std::uint8_t>(sides);
  for (const Bytes& t : blocks) Append(b, t);
  return b;
}

std::vector<DskTrack> Plus3Disk(const std::vector<DiskFile>& files, bool spec, bool cpcData) {
  const std::size_t reserved = cpcData ? 0 : 1;
  Bytes disk(kTracks * kSectors * kSector, 0xE5);  // every sector in logical order
  if (spec && !cpcData) {
    // +3 format, single sided, 40 tracks, 9 sectors of 512, 1 reserved track, 1K blocks,
    // 2 directory blocks, the gaps.
    const Bytes s = {0, 0, 40, 9, 2, 1, 3, 2, 0x2A, 0x52};
    std::fill_n(disk.begin(), kSector, 0);
    std::copy(s.begin(), s.end(), disk.begin());
  }
  const std::size_t data = reserved * kSectors * kSector;
  std::size_t entry = 0, block = 2;
  for (const DiskFile& f : files) {
    const std::size_t blocks = (f.bytes.size() + kBlock - 1) / kBlock;
    std::copy(f.bytes.begin(), f.bytes.end(),
              disk.begin() + static_cast<std::ptrdiff_t>(data + block * kBlock));
    const std::size_t dot = f.name.find('.');
    std::string name = f.name.substr(0, dot),
                type = dot == std::string::npos ? "" : f.name.substr(dot + 1);
    name.resize(8, ' ');
    type.resize(3, ' ');
    // One entry per 16K: each an extent of 16 one-K blocks.
    for (std::size_t extent = 0; extent * 16 < std::max<std::size_t>(blocks, 1); ++extent) {
      Bytes e(32, 0);
      e[0] = f.deleted ? 0xE5 : static_cast<std::uint8_t>(f.user);
      Put(e, 1, name + type);
      e[12] = static_cast<std::uint8_t>(extent & 0x1F);  // extent, low bits
      e[14] = static_cast<std::uint8_t>(extent >> 5);    // extent, high bits
      const std::size_t left = f.bytes.size() - std::min(f.bytes.size(), extent * 16 * kBlock);
      e[15] = static_cast<std::uint8_t>(std::min<std::size_t>(128, (left + 127) / 128));
      for (std::size_t i = 0; i < 16 && extent * 16 + i < blocks; ++i)
        e[16 + i] = static_cast<std::uint8_t>(block + extent * 16 + i);
      std::copy(e.begin(), e.end(),
                disk.begin() + static_cast<std::ptrdiff_t>(data + 32 * entry++));
    }
    block += blocks;
  }
  std::vector<DskTrack> tracks(kTracks);
  const std::uint8_t first = cpcData ? 0xC1 : 1;
  for (std::size_t t = 0; t < kTracks; ++t)
    for (std::size_t s = 0; s < kSectors; ++s) {
      DskSector sector;
      sector.c = static_cast<std::uint8_t>(t);
      sector.r = static_cast<std::uint8_t>(first + s);
      const auto from = disk.begin() + static_cast<std::ptrdiff_t>((t * kSectors + s) * kSector);
      sector.data.assign(from, from + kSector);
      tracks[t].sectors.push_back(sector);
    }
  return tracks;
}

std::pair<int, int> DataSector(std::size_t offset, bool cpcData) {
  const std::size_t logical = (cpcData ? 0 : kSectors) + offset / kSector;
  return {static_cast<int>(logical / kSectors), static_cast<int>(logical % kSectors)};
}

}  // namespace listorama::test
