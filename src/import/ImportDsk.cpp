// +3 disk images in the CPCEMU layouts: a disc information block ("MV - CPC", every track
// of one size; or "EXTENDED CPC DSK", a size per track), then per track a "Track-Info"
// block listing its sectors (ID, status bytes, in EDSK each one's stored length) and their
// data in that order. On it, the file system +3DOS shares with CP/M: reserved tracks, then
// blocks, the first holding the directory of 32-byte entries; each file's bytes start with
// its +3DOS header, whose lengths are the file's true ones.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kInfoBlock = 256;
constexpr std::size_t kMaxSectorsInTrack = (kInfoBlock - 0x18) / 8;
constexpr std::string_view kStandard = "MV - CPC";
constexpr std::string_view kExtended = "EXTENDED CPC DSK";
constexpr std::string_view kTrackInfo = "Track-Info";
// A program's file never needs more than its header and 64K: reading stops there, however
// many blocks a directory claims.
constexpr std::size_t kMostRead = kPlus3DosHeader + 0x10000;

bool StartsWith(std::span<const std::uint8_t> b, std::string_view s) {
  return b.size() >= s.size() && std::equal(s.begin(), s.end(), b.begin());
}

struct Sector {
  std::uint8_t id = 0, st1 = 0, st2 = 0;
  std::size_t size = 0;                // 128 << N
  std::span<const std::uint8_t> data;  // as far as stored, one copy
  std::size_t copies = 1;              // more than one: a weak sector
};

struct Track {
  bool present = false;
  std::vector<Sector> sectors;
};

// The tracks of the image by cylinder and side, as the file lays them out.
class DiskImage {
 public:
  int cylinders = 0, sides = 0;
  std::vector<Track> tracks;

  const Track* At(int cylinder, int side) const {
    if (cylinder < 0 || cylinder >= cylinders || side < 0 || side >= sides) return nullptr;
    const Track& t = tracks[static_cast<std::size_t>(cylinder * sides + side)];
    return t.present ? &t : nullptr;
  }
};

// Reads the image's tracks; false (with a problem) when it is none.
bool ReadImage(std::span<const std::uint8_t> bytes, const std::string& where, DiskImage& disk,
               ProgramList& list) {
  const bool extended = StartsWith(bytes, kExtended);
  if (!extended && !StartsWith(bytes, kStandard)) {
    AddProblem(list, where +
                         "not a CPCEMU disk image (no \"MV - CPC\" or \"EXTENDED CPC DSK\" "
                         "signature)");
    return false;
  }
  if (bytes.size() < kInfoBlock) {
    AddProblem(list, where + "the file ends inside the disk information block (" +
                         std::to_string(bytes.size()) + " of 256 bytes)");
    return false;
  }
  disk.cylinders = bytes[0x30];
  disk.sides = bytes[0x31];
  if (disk.sides < 1 || disk.sides > 2 || disk.cylinders == 0) {
    AddProblem(list, where + "the disk information block gives " + std::to_string(disk.cylinders) +
                         " tracks and " + std::to_string(disk.sides) + " sides");
    return false;
  }
  // The extended table has room for 204 tracks; the rest count as absent.
  const std::size_t count = static_cast<std::size_t>(disk.cylinders * disk.sides);
  disk.tracks.resize(count);
  std::size_t at = kInfoBlock;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size =
        extended ? (0x34 + i < kInfoBlock ? bytes[0x34 + i] * 256u : 0) : Le16(bytes, 0x32);
    if (size == 0) continue;  // an unformatted track
    const std::string name = "track " + std::to_string(i / disk.sides) +
                             (disk.sides > 1 ? " side " + std::to_string(i % disk.sides) : "");
    if (at >= bytes.size()) {
      AddProblem(list, where + "the file ends before " + name +
                           "; it and the tracks after it "
                           "are missing");
      break;
    }
    const auto block = bytes.subspan(at, std::min(size, bytes.size() - at));
    at += block.size();
    if (block.size() < size)
      AddProblem(list, where + name + " is cut short by the end of the file");
    if (block.size() < kInfoBlock || !StartsWith(block, kTrackInfo)) {
      if (block.size() >= kInfoBlock)
        AddProblem(list, where + name + " has no \"Track-Info\" block");
      continue;
    }
    Track& track = disk.tracks[i];
    track.present = true;
    const std::size_t n = std::min<std::size_t>(block[0x15], kMaxSectorsInTrack);
    std::size_t data = kInfoBlock;
    for (std::size_t s = 0; s < n; ++s) {
      const std::size_t e = 0x18 + 8 * s;
      Sector sector;
      sector.id = block[e + 2];
      sector.st1 = block[e + 4];
      sector.st2 = block[e + 5];
      sector.size = std::size_t{128} << std::min<unsigned>(block[e + 3], 7);
      const std::size_t stored =
          extended ? Le16(block, e + 6) : std::size_t{128} << std::min<unsigned>(block[0x14], 7);
      const std::size_t held = data < block.size() ? std::min(stored, block.size() - data) : 0;
      // A weak sector is stored as several copies of itself, one after the other.
      if (stored > sector.size && stored % sector.size == 0) sector.copies = stored / sector.size;
      sector.data = block.subspan(std::min(data, block.size()), std::min(held, sector.size));
      data += stored;
      track.sectors.push_back(sector);
    }
  }
  return true;
}

// The file system's layout, from the disk spec in track 0 sector 1 or the defaults.
struct Geometry {
  int sides = 1;
  int sidedness = 0;  // 0 one side; 1 sides alternate by track; 2 side 0 then side 1
  int tracks = 40, sectors = 9;
  std::size_t sectorSize = 512;
  int reserved = 1;
  std::size_t blockSize = 1024;
  int directoryBlocks = 2;
  std::uint8_t firstId = 1;
};

// The disk as the sectors of its logical tracks, in file-system order.
class LogicalDisk {
 public:
  LogicalDisk(const DiskImage& disk, const Geometry& g) : disk_(disk), g_(g) {}

  std::size_t Sectors() const {
    return static_cast<std::size_t>(g_.tracks) * static_cast<std::size_t>(g_.sides) *
           static_cast<std::size_t>(g_.sectors);
  }

  // Appends sector n's bytes to out (zeros for what cannot be read) and adds what is wrong
  // with it to damage.
  void Read(std::size_t n, std::vector<std::uint8_t>& out, std::set<std::string>& damage) const {
    const std::size_t perTrack = static_cast<std::size_t>(g_.sectors);
    const int logical = static_cast<int>(n / perTrack);
    const auto id = static_cast<std::uint8_t>(g_.firstId + n % perTrack);
    int cylinder = logical, side = 0;
    if (g_.sidedness == 1) {
      cylinder = logical / 2;
      side = logical % 2;
    } else if (g_.sidedness == 2) {
      cylinder = logical % g_.tracks;
      side = logical / g_.tracks;
    }
    const std::string track =
        "track " + std::to_string(cylinder) + (side ? " side " + std::to_string(side) : "");
    const std::size_t start = out.size();
    out.resize(start + g_.sectorSize, 0);
    const Track* t = disk_.At(cylinder, side);
    if (!t) {
      damage.insert(track + " is missing");
      return;
    }
    const std::string name = track + " sector " + std::to_string(id);
    const auto s = std::find_if(t->sectors.begin(), t->sectors.end(),
                                [&](const Sector& x) { return x.id == id; });
    if (s == t->sectors.end()) {
      damage.insert(name + " is missing");
      return;
    }
    const std::size_t n0 = std::min(s->data.size(), g_.sectorSize);
    std::copy_n(s->data.begin(), n0, out.begin() + static_cast<std::ptrdiff_t>(start));
    // ST1 bit 5 / ST2 bit 5: a data error; bit 0 of either, or ST1 bit 2: no data found.
    if ((s->st1 & 0x05) || (s->st2 & 0x01)) damage.insert(name + " has no data mark");
    if ((s->st1 & 0x20) || (s->st2 & 0x20)) damage.insert(name + " has a CRC error");
    if (s->copies > 1)
      damage.insert(name + " is weak (" + std::to_string(s->copies) +
                    " copies; the first is read)");
    if (n0 < g_.sectorSize)
      damage.insert(name + " holds " + std::to_string(n0) + " of its " +
                    std::to_string(g_.sectorSize) + " bytes");
  }

 private:
  const DiskImage& disk_;
  const Geometry& g_;
};

// The first sector ID on track 0 tells the Amstrad formats (0x41..., 0xC1...) from the +3's
// (1...); a +3 disk may then describe itself in its first sector.
std::optional<Geometry> GeometryOf(const DiskImage& disk, const std::string& where,
                                   ProgramList& list) {
  Geometry g;
  const Track* t0 = disk.At(0, 0);
  if (!t0 || t0->sectors.empty()) {
    AddProblem(list, where + "no +3 file system: track 0 holds no sectors; nothing is listed");
    return std::nullopt;
  }
  std::uint8_t lowest = 0xFF;
  for (const Sector& s : t0->sectors) lowest = std::min(lowest, s.id);
  if ((lowest & 0xC0) == 0xC0 || (lowest & 0xC0) == 0x40) {
    // The CPC data format (no reserved track) and system format (two).
    g.firstId = static_cast<std::uint8_t>((lowest & 0xC0) | 1);
    g.reserved = (lowest & 0xC0) == 0xC0 ? 0 : 2;
    g.tracks = disk.cylinders;
    return g;
  }
  const auto spec = std::find_if(t0->sectors.begin(), t0->sectors.end(),
                                 [](const Sector& s) { return s.id == 1; });
  if (spec == t0->sectors.end() || spec->data.size() < 10) return g;
  const auto b = spec->data;
  if (b[0] == 0xE9 || b[0] == 0xEB) {
    AddProblem(list, where +
                         "a PCW16 or DOS disk (a DOS boot sector), not a +3 one; nothing is "
                         "listed");
    return std::nullopt;
  }
  // Type 0 (+3) or 3 (PCW double density); anything else is no spec, as on a disk whose
  // first sector holds the format's filler.
  if (b[0] != 0 && b[0] != 3) return g;
  Geometry s;
  s.sidedness = b[1] & 3;
  s.sides = s.sidedness ? 2 : 1;
  s.tracks = b[2];
  s.sectors = b[3];
  s.sectorSize = std::size_t{128} << std::min<unsigned>(b[4], 7);
  s.reserved = b[5];
  s.blockSize = std::size_t{128} << std::min<unsigned>(b[6], 7);
  s.directoryBlocks = b[7];
  if (s.sidedness == 3 || s.tracks == 0 || s.sectors == 0 || s.sectors > 64 ||
      s.reserved >= s.tracks * s.sides || s.blockSize < 1024 || s.directoryBlocks == 0 ||
      s.blockSize < s.sectorSize) {
    AddProblem(list, where +
                         "track 0 sector 1 holds no valid disk spec; the default +3 "
                         "format is read");
    return g;
  }
  return s;
}

struct Entry {
  unsigned extent = 0, records = 0;
  std::vector<unsigned> blocks;
};
struct DiskFileEntries {
  std::string name;                 // "GAME.BAS", with " (user 3)" after it when not user 0
  std::map<unsigned, Entry> parts;  // by the 16K part of the file each entry maps
};

// A name character as CP/M keeps it: bit 7 is an attribute. Control codes and the
// characters CP/M forbids make an entry no file.
bool NameCharacter(std::uint8_t c) {
  c &= 0x7F;
  return c >= 0x20 && c < 0x7F &&
         std::string_view("<>.,;:=?*[]").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string Trimmed(std::span<const std::uint8_t> b) {
  std::string s;
  for (const std::uint8_t c : b) s += static_cast<char>(c & 0x7F);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

bool IsAmsdosHeader(std::span<const std::uint8_t> b) {
  if (b.size() < 69) return false;
  unsigned sum = 0;
  for (std::size_t i = 0; i < 67; ++i) sum += b[i];
  return sum != 0 && (sum & 0xFFFF) == Le16(b, 67);
}

std::string DamageText(const std::set<std::string>& damage) {
  std::string out;
  for (const std::string& d : damage) out += (out.empty() ? "" : "; ") + d;
  return out;
}

}  // namespace

void ReadDskFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  // TR-DOS images are named .dsk too; theirs is a plain sector dump with no signature.
  if (!StartsWith(bytes, kStandard) && !StartsWith(bytes, kExtended) && IsTrdosImage(bytes))
    return ReadTrdFile(bytes, source, list);
  const std::string where = Where(source);
  DiskImage disk;
  if (!ReadImage(bytes, where, disk, list)) return;
  const auto geometry = GeometryOf(disk, where, list);
  if (!geometry) return;
  const Geometry& g = *geometry;
  const LogicalDisk logical(disk, g);
  const std::size_t sectorsPerBlock = g.blockSize / g.sectorSize;
  const std::size_t dataStart = static_cast<std::size_t>(g.reserved) * g.sectors;
  const std::size_t blocks =
      logical.Sectors() > dataStart ? (logical.Sectors() - dataStart) / sectorsPerBlock : 0;
  const bool wide = blocks > 255;  // 16-bit block numbers in the entries
  const std::size_t perEntry = wide ? 8 : 16;
  // Logical extents of 16K each entry stands for, less one.
  const unsigned extentMask =
      static_cast<unsigned>(std::max<std::size_t>(1, g.blockSize * perEntry / 16384) - 1);
  const auto readBlock = [&](std::size_t block, std::vector<std::uint8_t>& out,
                             std::set<std::string>& damage) {
    for (std::size_t s = 0; s < sectorsPerBlock; ++s)
      logical.Read(dataStart + block * sectorsPerBlock + s, out, damage);
  };

  // The directory.
  const std::size_t directoryBlocks = std::min<std::size_t>(g.directoryBlocks, blocks);
  std::vector<std::uint8_t> directory;
  std::set<std::string> directoryDamage;
  for (std::size_t b = 0; b < directoryBlocks; ++b) readBlock(b, directory, directoryDamage);
  for (const std::string& d : directoryDamage) AddProblem(list, where + "directory: " + d);

  std::vector<DiskFileEntries> files;
  std::map<std::string, std::size_t> byName;
  std::size_t nonsense = 0, entries = directory.size() / 32;
  for (std::size_t at = 0; at + 32 <= directory.size(); at += 32) {
    const auto e = std::span<const std::uint8_t>(directory).subspan(at, 32);
    const unsigned user = e[0];
    if (user == 0xE5) continue;  // deleted, or never used
    if (user > 15 || !std::all_of(e.begin() + 1, e.begin() + 12, NameCharacter)) {
      // Labels and time stamps (user 32, 33) are no files; anything else is noise.
      if (user != 0x20 && user != 0x21) ++nonsense;
      continue;
    }
    const std::string base = Trimmed(e.subspan(1, 8)), type = Trimmed(e.subspan(9, 3));
    const std::string name = base + (type.empty() ? "" : "." + type) +
                             (user ? " (user " + std::to_string(user) + ")" : "");
    auto [it, added] = byName.try_emplace(name, files.size());
    if (added) files.push_back({name, {}});
    Entry entry;
    entry.extent = (e[12] & 0x1Fu) | (e[14] & 0x3Fu) << 5;
    entry.records = (entry.extent & extentMask) * 128 + std::min<unsigned>(e[15], 128);
    for (std::size_t i = 0; i < perEntry; ++i)
      entry.blocks.push_back(wide ? Le16(e, 16 + 2 * i) : e[16 + i]);
    files[it->second].parts.try_emplace(entry.extent / (extentMask + 1), std::move(entry));
  }
  if (files.empty()) {
    if (nonsense == entries && entries > 0)
      AddProblem(list, where + "no +3 file system: the directory makes no sense (" +
                           std::to_string(entries) + " entries of no file); nothing is listed");
    else
      AddProblem(list, where + "the disk's directory holds no files");
    return;
  }

  // A file's bytes, up to `limit`, as its entries map them; the records of its last entry
  // end it. What cannot be read is zeros, and said in damage.
  const std::size_t entryBytes = perEntry * g.blockSize;
  const auto readFile = [&](const DiskFileEntries& f, std::size_t limit,
                            std::set<std::string>& damage) {
    std::vector<std::uint8_t> out;
    const auto last = f.parts.rbegin();
    const std::size_t length =
        std::min<std::size_t>(limit, last->first * entryBytes + last->second.records * 128);
    while (out.size() < length) {
      const std::size_t part = out.size() / entryBytes;
      const auto entry = f.parts.find(static_cast<unsigned>(part));
      const std::size_t index = out.size() % entryBytes / g.blockSize;
      const unsigned block = entry == f.parts.end() ? 0 : entry->second.blocks[index];
      if (entry == f.parts.end()) {
        damage.insert("the directory entry of its part from byte " +
                      std::to_string(part * entryBytes) + " is missing");
      } else if (block < directoryBlocks || block >= blocks) {
        damage.insert("block " + std::to_string(block) +
                      (block >= blocks ? " lies outside the disk" : " is the directory's"));
      } else {
        readBlock(block, out, damage);
        continue;
      }
      out.resize(out.size() + g.blockSize, 0);
    }
    out.resize(length);
    return out;
  };

  // The programs, and the UDGs of the first CODE file loaded over them.
  std::vector<std::size_t> found;
  std::vector<std::uint8_t> udgs;
  std::size_t plus3 = 0, amsdos = 0;
  std::vector<std::string> headerless;
  for (const DiskFileEntries& f : files) {
    std::set<std::string> damage;
    const std::vector<std::uint8_t> head = readFile(f, kPlus3DosHeader, damage);
    const auto header = ReadPlus3DosHeader(head);
    std::vector<std::string> at = source;
    at.push_back("disk file " + f.name);
    if (!header) {
      if (!damage.empty())
        AddProblem(list, Where(at) + DamageText(damage) + "; its header cannot be read, skipped");
      else if (IsAmsdosHeader(head))
        ++amsdos;
      else
        headerless.push_back(Where(at) + "no +3DOS header, skipped");
      continue;
    }
    ++plus3;
    if (header->type == 3 && udgs.empty() && header->param1 <= kUdgArea &&
        header->param1 + header->length >= kUdgArea + kUdgAreaSize) {
      std::set<std::string> codeDamage;
      const auto code =
          readFile(f, kPlus3DosHeader + (kUdgArea - header->param1) + kUdgAreaSize, codeDamage);
      if (codeDamage.empty() &&
          code.size() == kPlus3DosHeader + (kUdgArea - header->param1) + kUdgAreaSize)
        udgs.assign(code.end() - static_cast<std::ptrdiff_t>(kUdgAreaSize), code.end());
    }
    if (header->type != 0) continue;  // arrays and CODE are not listed, as on tape
    const std::vector<std::uint8_t> file =
        readFile(f, std::min<std::size_t>(kMostRead, kPlus3DosHeader + header->length), damage);
    Program p = Plus3DosProgram(*header, file, "the disk");
    p.info.source = at;
    p.info.name = f.name.substr(0, f.name.find(' '));
    p.info.model = MachineModel::SpectrumPlus3;
    const std::string read = DamageText(damage);
    if (!read.empty()) p.info.damage += (p.info.damage.empty() ? "" : "; ") + read;
    found.push_back(list.programs.size());
    AddProgram(list, std::move(p));
  }
  if (plus3 == 0 && amsdos > 0) {
    AddProblem(list, where +
                         "an Amstrad CPC disk (its files have AMSDOS headers, none a +3DOS "
                         "one); nothing is listed");
    return;
  }
  for (std::string& h : headerless) AddProblem(list, std::move(h));
  if (!udgs.empty())
    for (const std::size_t i : found)
      if (i < list.programs.size() && !list.programs[i].bytes.empty())
        list.programs[i].udgArea = udgs;
}

}  // namespace listorama::detail
