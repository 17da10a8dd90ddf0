// TR-DOS: disk images (.trd: tracks of 16 sectors of 256 bytes, the catalogue in the first
// 8 sectors, the info sector after it), .scl files (the catalogue's headers, then the
// files' sectors, then a sum) and Hobeta files (one file after a 17-byte header). Only
// files of type 'B' are programs: the header's start is the length of program and
// variables, its length the program's own; 0x80 0xAA and the LINE follow the variables.
#include <algorithm>
#include <array>

#include "engine/Tokens.h"
#include "import/ImportDetail.h"
#include "import/ImportDisk.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kSector = 256;
constexpr std::size_t kSectorsPerTrack = 16;
constexpr std::size_t kEntry = 16;   // a catalogue entry
constexpr std::size_t kHeader = 14;  // the entry without its first sector and track
constexpr std::size_t kEntries = 128;
constexpr std::size_t kCatalogue = kEntries * kEntry;
constexpr std::size_t kInfoSector = 8 * kSector;
constexpr std::size_t kHobetaHeader = 17;
constexpr std::array<std::uint8_t, 8> kSclSignature = {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R'};

std::string TypeText(std::uint8_t type) {
  if (type >= 0x20 && type < 0x7F) return std::string(1, static_cast<char>(type));
  return "code " + std::to_string(type);
}

// One file by its 14-byte header and what `container` (the image, the file) holds of its
// sectors; `cut` says it ends inside them, or `damage` already says why they are missing.
void AddTrdosFile(ProgramList& list, const std::vector<std::string>& source,
                  std::string_view container, std::span<const std::uint8_t> header,
                  std::span<const std::uint8_t> sectors, bool cut, std::string damage) {
  StoredProgram s;
  s.source = source;
  s.source.push_back(FilePart("disk file", header.first(8)));
  s.name.assign(header.begin(), header.begin() + 8);
  s.length = Le16(header, 9);
  s.varsOffset = Le16(header, 11);
  const auto body = sectors.first(std::min(sectors.size(), header[13] * kSector));
  s.bytes.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(
                                                  std::min<std::size_t>(body.size(), s.length)));
  // Anything but the marker is a program saved without LINE.
  if (body.size() >= s.length + 4 && body[s.length] == kVariablesEnd &&
      body[s.length + 1] == kAutostartMark && Le16(body, s.length + 2) < 32768)
    s.autostart = static_cast<int>(Le16(body, s.length + 2));
  const bool told = !damage.empty() || (cut && s.bytes.size() < s.length);
  if (cut && s.bytes.size() < s.length)
    AddDamage(damage, "cut short by the end of the " + std::string(container) + " (" +
                          std::to_string(s.bytes.size()) + " of " + std::to_string(s.length) +
                          " bytes)");
  s.damage = std::move(damage);
  AddStoredProgram(list, std::move(s), told);
}

}  // namespace

bool IsTrdosImage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kInfoSector + kSector) return false;
  const std::uint8_t type = bytes[kInfoSector + 0xE3];
  return bytes[kInfoSector + 0xE7] == 0x10 && type >= 0x16 && type <= 0x19;
}

void ReadTrdFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  if (bytes.size() < kCatalogue) {
    AddProblem(list, Where(source) + "the image ends inside the catalogue (" +
                         std::to_string(bytes.size()) + " of " + std::to_string(kCatalogue) +
                         " bytes)");
    return;
  }
  for (std::size_t i = 0; i < kEntries; ++i) {
    const auto entry = bytes.subspan(i * kEntry, kEntry);
    if (entry[0] == 0x00) break;                        // the end of the catalogue
    if (entry[0] == 0x01 || entry[8] != 'B') continue;  // deleted, or not a program
    const std::size_t sector = entry[14], track = entry[15];
    const std::size_t at = (track * kSectorsPerTrack + sector) * kSector;
    if (sector >= kSectorsPerTrack || at >= bytes.size()) {
      AddTrdosFile(list, source, "image", entry.first(kHeader), {}, false,
                   "its first sector (track " + std::to_string(track) + ", sector " +
                       std::to_string(sector) + ") lies outside the image");
      continue;
    }
    const std::size_t wanted = entry[13] * kSector;
    const auto sectors = bytes.subspan(at, std::min(wanted, bytes.size() - at));
    AddTrdosFile(list, source, "image", entry.first(kHeader), sectors, sectors.size() < wanted, "");
  }
}

void ReadSclFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  if (bytes.size() < kSclSignature.size() + 1 ||
      !std::equal(kSclSignature.begin(), kSclSignature.end(), bytes.begin())) {
    AddProblem(list, Where(source) + "not an .scl file (no \"SINCLAIR\" signature)");
    return;
  }
  const std::size_t count = bytes[8];
  const std::size_t headers = kSclSignature.size() + 1;
  if (headers + count * kHeader > bytes.size()) {
    const std::size_t whole = (bytes.size() - headers) / kHeader;
    AddProblem(list, Where(source) + "the file ends inside the header of file " +
                         std::to_string(whole + 1) + " of " + std::to_string(count));
    return;
  }
  std::size_t end = headers + count * kHeader;
  for (std::size_t i = 0; i < count; ++i) end += bytes[headers + i * kHeader + 13] * kSector;
  std::string damage;
  if (bytes.size() < end + 4) {
    damage = "the .scl file ends before its checksum";
  } else {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < end; ++i) sum += bytes[i];
    if (sum != Le32(bytes, end)) damage = "the .scl file's checksum does not match";
  }
  std::size_t at = headers + count * kHeader;
  for (std::size_t i = 0; i < count; ++i) {
    const auto header = bytes.subspan(headers + i * kHeader, kHeader);
    const std::size_t wanted = header[13] * kSector;
    const auto sectors = bytes.subspan(std::min(at, bytes.size()),
                                       std::min(wanted, bytes.size() - std::min(at, bytes.size())));
    at += wanted;
    if (header[0] == 0x01 || header[8] != 'B') continue;
    AddTrdosFile(list, source, "file", header, sectors, sectors.size() < wanted, damage);
  }
}

void ReadHobetaFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                    ProgramList& list) {
  if (bytes.size() < kHobetaHeader) {
    AddProblem(list, Where(source) + "the file ends inside its 17-byte Hobeta header");
    return;
  }
  unsigned sum = 0;
  for (unsigned i = 0; i < 15; ++i) sum += bytes[i] * 257u + i;
  std::string damage;
  if ((sum & 0xFFFF) != Le16(bytes, 15)) damage = "Hobeta header checksum mismatch";
  if (bytes[8] != 'B') {
    std::vector<std::string> file = source;
    file.push_back(FilePart("disk file", bytes.first(8)));
    AddProblem(list, Where(file) + "a TR-DOS file of type " + TypeText(bytes[8]) +
                         ", not a BASIC program");
    return;
  }
  // The 14 bytes of a catalogue's header: name to length, then the sector count.
  std::array<std::uint8_t, kHeader> header{};
  std::copy_n(bytes.begin(), 13, header.begin());
  header[13] = bytes[14];
  const auto sectors = bytes.subspan(kHobetaHeader);
  AddTrdosFile(list, source, "file", header, sectors, sectors.size() < header[13] * kSector,
               damage);
}

}  // namespace listorama::detail
