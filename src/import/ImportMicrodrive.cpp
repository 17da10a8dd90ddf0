// Microdrive cartridges (.mdr): sectors of 543 bytes (a 15-byte header, a 15-byte record
// descriptor, 512 data bytes and their checksum), then a write-protect byte. A file is its
// records 0, 1, ... by the descriptors' numbers, wherever they lie: cartridges are written
// backwards and keep stale copies, so each record is used once, a good copy before a bad
// one. Record 0 starts with the 9-byte header: type, length, start, program length, LINE.
#include <algorithm>
#include <array>
#include <map>

#include "import/ImportDetail.h"
#include "import/ImportDisk.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kSectorSize = 543;
constexpr std::size_t kRecordAt = 15;
constexpr std::size_t kDataAt = 30;
constexpr std::size_t kDataSize = 512;
constexpr std::size_t kHeaderSize = 9;
constexpr std::uint8_t kRecordSaved = 0x04;  // clear in a PRINT file's records

// What the Interface 1 checks: the sum of the bytes modulo 255.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (const std::uint8_t b : bytes) sum = (sum + b) % 255;
  return static_cast<std::uint8_t>(sum);
}

struct Record {
  std::span<const std::uint8_t> data;  // its RECLEN bytes
  bool saved = false;                  // not a PRINT file's
  std::string damage;                  // its checksums
};

struct CartridgeFile {
  std::span<const std::uint8_t> name;
  std::map<int, Record> records;
};

void ReadFile(const CartridgeFile& file, const std::vector<std::string>& source,
              ProgramList& list) {
  std::vector<std::string> where = source;
  where.push_back(FilePart("cartridge file", file.name));
  const auto first = file.records.find(0);
  if (first == file.records.end()) {
    AddProblem(list, Where(where) + "its record 0, which holds the header, is missing");
    return;
  }
  if (!first->second.saved) return;  // a PRINT file: no header, no program
  const auto header = first->second.data;
  if (header.size() < kHeaderSize) {
    AddProblem(list, Where(where) + "its record 0 is too short for the header");
    return;
  }
  if (header[0] != 0) return;  // arrays and CODE
  StoredProgram s;
  s.source = std::move(where);
  s.name.assign(file.name.begin(), file.name.end());
  s.length = Le16(header, 1);
  s.varsOffset = Le16(header, 5);
  if (Le16(header, 7) < 0x4000) s.autostart = static_cast<int>(Le16(header, 7));
  const std::size_t wanted = kHeaderSize + s.length;
  const int count = static_cast<int>((wanted + kDataSize - 1) / kDataSize);
  std::vector<std::uint8_t> content;
  bool told = false;
  for (int n = 0; n < count && content.size() < wanted; ++n) {
    const auto r = file.records.find(n);
    if (r == file.records.end()) {
      AddDamage(s.damage, "its record " + std::to_string(n) + " of 0-" + std::to_string(count - 1) +
                              " is missing; listed up to it");
      told = true;
      break;
    }
    AddDamage(s.damage, r->second.damage);
    content.insert(content.end(), r->second.data.begin(), r->second.data.end());
  }
  s.bytes.assign(content.begin() + static_cast<std::ptrdiff_t>(kHeaderSize), content.end());
  AddStoredProgram(list, std::move(s), told);
}

}  // namespace

void ReadMdrFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  const std::size_t sectors = bytes.size() / kSectorSize;
  std::vector<CartridgeFile> files;  // in the order their first record comes
  std::map<std::array<std::uint8_t, 10>, std::size_t> byName;
  for (std::size_t i = 0; i < sectors; ++i) {
    const auto s = bytes.subspan(i * kSectorSize, kSectorSize);
    const auto descriptor = s.subspan(kRecordAt, 15);
    const std::size_t length = std::min<std::size_t>(Le16(descriptor, 2), kDataSize);
    // Not a sector header, not a record, or a free sector.
    if ((s[0] & 1) == 0 || (descriptor[0] & 1) != 0 || length == 0) continue;
    Record record;
    record.data = s.subspan(kDataAt, length);
    record.saved = (descriptor[0] & kRecordSaved) != 0;
    const int number = descriptor[1];
    if (Checksum(descriptor.first(14)) != descriptor[14])
      AddDamage(record.damage,
                "record " + std::to_string(number) + ": record descriptor checksum mismatch");
    if (Checksum(s.subspan(kDataAt, kDataSize)) != s[kDataAt + kDataSize])
      AddDamage(record.damage, "record " + std::to_string(number) + ": data checksum mismatch");

    std::array<std::uint8_t, 10> name{};
    std::copy_n(descriptor.begin() + 4, 10, name.begin());
    const auto [at, added] = byName.try_emplace(name, files.size());
    if (added) files.push_back({descriptor.subspan(4, 10), {}});
    auto& records = files[at->second].records;
    const auto [kept, fresh] = records.try_emplace(number, record);
    if (!fresh && !kept->second.damage.empty() && record.damage.empty()) kept->second = record;
  }
  const std::size_t rest = bytes.size() - sectors * kSectorSize;
  // One byte more than whole sectors is the write-protect flag.
  if (rest > 1)
    AddProblem(list, Where(source) + "the cartridge ends inside sector " +
                         std::to_string(sectors + 1) + " (" + std::to_string(rest) + " of " +
                         std::to_string(kSectorSize) + " bytes)");
  for (const CartridgeFile& file : files) ReadFile(file, source, list);
}

}  // namespace listorama::detail
