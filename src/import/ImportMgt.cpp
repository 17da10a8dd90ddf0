// +D and DISCiPLE disks: 80 tracks of 10 sectors of 512 bytes on each side, the directory
// in the first 4 tracks of side 0 (80 entries of 256 bytes), each file a chain of sectors
// whose last two bytes give the next track and sector. A ZX BASIC file starts with the
// same 9-byte header as its entry holds at 211: type, length, start, program length, LINE.
// .mgt holds the sides track by track, .img all of side 0 first.
#include <algorithm>
#include <array>
#include <bitset>

#include "import/ImportDetail.h"
#include "import/ImportDisk.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kLinked = 510;  // a sector's data before its link
constexpr int kCylinders = 80;
constexpr int kSectors = 10;
constexpr int kSide1 = 128;  // track numbers of side 1 start here
constexpr std::size_t kEntrySize = 256;
constexpr std::size_t kEntries = 80;
constexpr std::size_t kFileHeader = 211;  // the 9-byte header within an entry
constexpr std::size_t kHeaderSize = 9;

constexpr std::uint8_t kZxBasic = 1;
constexpr std::uint8_t kFirstSam = 16;

// Where track and sector lie in the image, nullopt for a place on no disk of this shape.
std::optional<std::size_t> SectorOffset(int track, int sector, bool img) {
  const int side = track >= kSide1 ? 1 : 0, cylinder = track - side * kSide1;
  if (cylinder >= kCylinders || sector < 1 || sector > kSectors) return std::nullopt;
  const int index = img ? side * kCylinders + cylinder : cylinder * 2 + side;
  return (static_cast<std::size_t>(index) * kSectors + static_cast<std::size_t>(sector - 1)) *
         kSectorSize;
}

// Entry `i` sits in track i / 20 of side 0, two to a sector.
std::size_t EntryOffset(std::size_t i, bool img) {
  return *SectorOffset(static_cast<int>(i / 20), static_cast<int>(i % 20 / 2) + 1, img) +
         i % 2 * kEntrySize;
}

std::string SamKind(std::uint8_t type) {
  switch (type) {
    case 16:
      return "a SAM Coupé BASIC program";
    case 17:
      return "a SAM Coupé number array";
    case 18:
      return "a SAM Coupé string array";
    case 19:
      return "a SAM Coupé CODE file";
    case 20:
      return "a SAM Coupé screen";
    default:
      return "a SAM Coupé file of type " + std::to_string(type);
  }
}

// Follows the chain of a BASIC file from its entry and adds the program.
void ReadBasicFile(std::span<const std::uint8_t> bytes, bool img,
                   std::span<const std::uint8_t> entry, const std::vector<std::string>& source,
                   ProgramList& list) {
  const auto header = entry.subspan(kFileHeader, kHeaderSize);
  StoredProgram s;
  s.source = source;
  s.source.push_back(FilePart("disk file", entry.subspan(1, 10)));
  s.name.assign(entry.begin() + 1, entry.begin() + 11);
  s.length = Le16(header, 1);
  s.varsOffset = Le16(header, 5);
  // The directory's rule: a line of 0x4000 or more is none.
  if (Le16(header, 7) < 0x4000) s.autostart = static_cast<int>(Le16(header, 7));

  const std::size_t count = std::size_t{entry[11]} << 8 | entry[12];
  const std::size_t wanted = kHeaderSize + s.length;
  std::vector<std::uint8_t> content;
  std::bitset<2 * kCylinders * kSectors> visited;
  int track = entry[13], sector = entry[14];
  bool told = false;
  for (std::size_t n = 1; n <= count && content.size() < wanted; ++n) {
    const auto at = SectorOffset(track, sector, img);
    const std::string place =
        "track " + std::to_string(track) + ", sector " + std::to_string(sector);
    if (!at) {
      AddDamage(s.damage, "sector " + std::to_string(n) + " of its chain (" + place +
                              ") lies outside the disk");
      told = true;
      break;
    }
    const std::size_t index = *at / kSectorSize;
    if (visited[index]) {
      AddDamage(s.damage, "its chain of sectors comes back to " + place);
      told = true;
      break;
    }
    visited[index] = true;
    if (*at + kSectorSize > bytes.size()) {
      const auto rest = bytes.subspan(std::min(*at, bytes.size()));
      content.insert(content.end(), rest.begin(),
                     rest.begin() + static_cast<std::ptrdiff_t>(std::min(rest.size(), kLinked)));
      if (content.size() < wanted) {
        const std::size_t held = content.size() > kHeaderSize ? content.size() - kHeaderSize : 0;
        AddDamage(s.damage, "cut short by the end of the image (" + std::to_string(held) + " of " +
                                std::to_string(s.length) + " bytes)");
        told = true;
      }
      break;
    }
    const auto data = bytes.subspan(*at, kSectorSize);
    content.insert(content.end(), data.begin(), data.begin() + kLinked);
    track = data[kLinked];
    sector = data[kLinked + 1];
    if (track == 0 && sector == 0) break;  // the last sector
  }
  if (content.size() >= kHeaderSize && !std::equal(header.begin(), header.end(), content.begin()))
    AddDamage(s.damage, "the header at the start of the file differs from its directory entry's");
  if (content.size() > kHeaderSize) s.bytes.assign(content.begin() + kHeaderSize, content.end());
  AddStoredProgram(list, std::move(s), told);
}

}  // namespace

void ReadMgtFile(std::span<const std::uint8_t> bytes, bool img,
                 const std::vector<std::string>& source, ProgramList& list) {
  if (img && IsTrdosImage(bytes)) return ReadTrdFile(bytes, source, list);
  // Other machines' disks with these endings, told by their first sector.
  if (bytes.size() >= 4 && bytes[0] == 'Q' && bytes[1] == 'L' && bytes[2] == '5' &&
      (bytes[3] == 'A' || bytes[3] == 'B')) {
    AddProblem(list, Where(source) + "a QL disk image, not a +D/DISCiPLE disk");
    return;
  }
  if (bytes.size() >= kSectorSize && (bytes[0] == 0xEB || bytes[0] == 0xE9) && bytes[510] == 0x55 &&
      bytes[511] == 0xAA) {
    AddProblem(list, Where(source) + "a PC disk image, not a +D/DISCiPLE disk");
    return;
  }
  for (std::size_t i = 0; i < kEntries; ++i) {
    const std::size_t at = EntryOffset(i, img);
    if (at + kEntrySize > bytes.size()) {
      AddProblem(list, Where(source) + "the image ends inside the directory (entry " +
                           std::to_string(i + 1) + " of " + std::to_string(kEntries) + ")");
      return;
    }
    const auto entry = bytes.subspan(at, kEntrySize);
    if (entry[0] == kZxBasic) {
      ReadBasicFile(bytes, img, entry, source, list);
    } else if (entry[0] >= kFirstSam) {
      std::vector<std::string> file = source;
      file.push_back(FilePart("disk file", entry.subspan(1, 10)));
      AddProblem(list, Where(file) + SamKind(entry[0]) + ", not listed");
    }
  }
}

}  // namespace listorama::detail
