#include "DriveFixtures.h"

#include <algorithm>

namespace listorama::test {

namespace {

constexpr std::size_t kTrdosSector = 256;

void Poke16(Bytes& b, std::size_t at, unsigned value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PokeName(Bytes& b, std::size_t at, const std::string& name, std::size_t size) {
  std::string padded = name;
  padded.resize(size, ' ');
  std::copy(padded.begin(), padded.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// The body and its slack, TrdosSectors(file) whole sectors.
Bytes TrdosSectorsOf(const TrdosFile& file) {
  Bytes b = file.body;
  b.resize(static_cast<std::size_t>(TrdosSectors(file)) * kTrdosSector, 0xE5);
  return b;
}

// The 14 bytes that the catalogue entry, the .scl header and the Hobeta header share.
Bytes TrdosHeader(const TrdosFile& file) {
  Bytes h(14, 0);
  PokeName(h, 0, file.name, 8);                 // name
  if (file.deleted) h[0] = 0x01;                // deleted
  h[8] = static_cast<std::uint8_t>(file.type);  // type
  Poke16(h, 9, file.start);                     // start
  Poke16(h, 11, file.length);                   // length
  h[13] = static_cast<std::uint8_t>(file.sectors >= 0 ? file.sectors : TrdosSectors(file));
  return h;
}

}  // namespace

TrdosFile TrdosBasic(const std::string& name, const BasicProgram& program,
                     std::optional<int> line) {
  TrdosFile f;
  f.name = name;
  f.type = 'B';
  f.start = static_cast<std::uint16_t>(program.bytes.size());
  f.length = static_cast<std::uint16_t>(program.programLength);
  f.body = program.bytes;
  if (line)
    Append(f.body, Bytes{0x80, 0xAA, static_cast<std::uint8_t>(*line & 0xFF),
                         static_cast<std::uint8_t>(*line >> 8)});
  return f;
}

int TrdosSectors(const TrdosFile& file) {
  return static_cast<int>((file.body.size() + kTrdosSector - 1) / kTrdosSector);
}

Bytes Trd(const std::vector<TrdosFile>& files, int tracks) {
  Bytes disk(160 * 16 * kTrdosSector, 0);
  std::size_t next = 16;  // the first sector after track 0
  for (std::size_t i = 0; i < files.size(); ++i) {
    Bytes entry = TrdosHeader(files[i]);
    entry.push_back(static_cast<std::uint8_t>(next % 16));  // first sector
    entry.push_back(static_cast<std::uint8_t>(next / 16));  // first track
    std::copy(entry.begin(), entry.end(), disk.begin() + static_cast<std::ptrdiff_t>(i * 16));
    const Bytes sectors = TrdosSectorsOf(files[i]);
    std::copy(sectors.begin(), sectors.end(),
              disk.begin() + static_cast<std::ptrdiff_t>(next * kTrdosSector));
    next += sectors.size() / kTrdosSector;
  }
  constexpr std::size_t kInfo = 0x800;
  disk[kInfo + 0xE1] = static_cast<std::uint8_t>(next % 16);       // first free sector
  disk[kInfo + 0xE2] = static_cast<std::uint8_t>(next / 16);       // and its track
  disk[kInfo + 0xE3] = 0x16;                                       // 80 tracks, 2 sides
  disk[kInfo + 0xE4] = static_cast<std::uint8_t>(files.size());    // files, deleted too
  Poke16(disk, kInfo + 0xE5, static_cast<unsigned>(2560 - next));  // free sectors
  disk[kInfo + 0xE7] = 0x10;                                       // TR-DOS
  PokeName(disk, kInfo + 0xF5, "TESTDISK", 8);                     // label
  disk.resize(static_cast<std::size_t>(tracks) * 16 * kTrdosSector, 0);
  return disk;
}

Bytes Scl(const std::vector<TrdosFile>& files, bool badSum) {
  Bytes b = {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R', static_cast<std::uint8_t>(files.size())};
  for (const TrdosFile& f : files) Append(b, TrdosHeader(f));
  for (const TrdosFile& f : files) Append(b, TrdosSectorsOf(f));
  std::uint32_t sum = 0;
  for (const std::uint8_t v : b) sum += v;
  if (badSum) sum ^= 0x100;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
  return b;
}

Bytes Hobeta(const TrdosFile& file, bool badChecksum) {
  const Bytes entry = TrdosHeader(file);
  Bytes h(entry.begin(), entry.begin() + 13);  // name, type, start, length
  h.push_back(0x00);                           // low byte of the length in sectors
  h.push_back(entry[13]);                      // sectors
  unsigned sum = 0;
  for (unsigned i = 0; i < 15; ++i) sum += h[i] * 257u + i;
  if (badChecksum) sum += 1;
  h.push_back(static_cast<std::uint8_t>(sum & 0xFF));  // checksum
  h.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
  Append(h, TrdosSectorsOf(file));
  return h;
}

// --- +D / DISCiPLE ---------------------------------------------------------------------------

MgtFile MgtBasic(const std::string& name, const BasicProgram& program, int line) {
  return {1, name, program.bytes, static_cast<std::uint16_t>(program.programLength),
          static_cast<std::uint16_t>(line)};
}

std::size_t MgtOffset(int track, int sector, bool img) {
  const int side = track >= 128 ? 1 : 0, cylinder = track & 0x7F;
  const int index = img ? side * 80 + cylinder : cylinder * 2 + side;
  return (static_cast<std::size_t>(index) * 10 + static_cast<std::size_t>(sector - 1)) * 512;
}

Bytes Mgt(const std::vector<MgtFile>& files, bool img) {
  Bytes disk(819200, 0);
  int track = 4, sector = 1;  // the next free sector
  const auto advance = [&] {
    if (++sector > 10) {
      sector = 1;
      if (++track == 80) track = 128;
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const MgtFile& f = files[i];
    Bytes header(9, 0);
    header[0] = static_cast<std::uint8_t>(f.type == 1 ? 0 : 3);  // tape type
    Poke16(header, 1, static_cast<unsigned>(f.data.size()));     // length
    Poke16(header, 3, f.type == 1 ? 23755 : 32768);              // start
    Poke16(header, 5, f.varsOffset);                             // program length
    Poke16(header, 7, f.line);                                   // autostart
    Bytes content = header;
    Append(content, f.data);
    const std::size_t count = std::max<std::size_t>(1, (content.size() + 509) / 510);

    const std::size_t entry =
        MgtOffset(static_cast<int>(i / 20), static_cast<int>(i % 20 / 2) + 1, img) + (i % 2) * 256;
    disk[entry] = static_cast<std::uint8_t>(f.type);           // directory type
    PokeName(disk, entry + 1, f.name, 10);                     // name
    disk[entry + 11] = static_cast<std::uint8_t>(count >> 8);  // sectors, high byte first
    disk[entry + 12] = static_cast<std::uint8_t>(count & 0xFF);
    disk[entry + 13] = static_cast<std::uint8_t>(track);   // first track
    disk[entry + 14] = static_cast<std::uint8_t>(sector);  // first sector
    std::copy(header.begin(), header.end(),
              disk.begin() + static_cast<std::ptrdiff_t>(entry + 211));
    for (std::size_t s = 0; s < count; ++s) {
      const std::size_t at = MgtOffset(track, sector, img);
      const int bit = ((track & 0x7F) + (track >= 128 ? 80 : 0) - 4) * 10 + sector - 1;
      disk[entry + 15 + static_cast<std::size_t>(bit / 8)] |=
          static_cast<std::uint8_t>(1 << (bit % 8));  // allocation map
      const std::size_t from = s * 510, n = std::min<std::size_t>(510, content.size() - from);
      std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(from), n,
                  disk.begin() + static_cast<std::ptrdiff_t>(at));
      advance();
      if (s + 1 < count) {  // the next sector; 0, 0 ends the chain
        disk[at + 510] = static_cast<std::uint8_t>(track);
        disk[at + 511] = static_cast<std::uint8_t>(sector);
      }
    }
  }
  return disk;
}

// --- Microdrive ------------------------------------------------------------------------------

std::uint8_t MdrChecksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (const std::uint8_t b : bytes) sum = (sum + b) % 255;
  return static_cast<std::uint8_t>(sum);
}

std::vector<MdrRecord> MdrBasic(const std::string& name, const BasicProgram& program, int line) {
  Bytes content(9, 0);
  content[0] = 0;                                                    // type: program
  Poke16(content, 1, static_cast<unsigned>(program.bytes.size()));   // length
  Poke16(content, 3, 23813);                                         // start (PROG)
  Poke16(content, 5, static_cast<unsigned>(program.programLength));  // program length
  Poke16(content, 7, static_cast<unsigned>(line));                   // autostart
  Append(content, program.bytes);
  std::vector<MdrRecord> records;
  for (std::size_t at = 0; at < content.size(); at += 512) {
    MdrRecord r;
    r.file = name;
    r.number = static_cast<int>(records.size());
    r.data.assign(
        content.begin() + static_cast<std::ptrdiff_t>(at),
        content.begin() + static_cast<std::ptrdiff_t>(std::min(at + 512, content.size())));
    records.push_back(std::move(r));
  }
  records.back().last = true;
  return records;
}

Bytes Mdr(const std::vector<MdrRecord>& records, const std::string& cartridge) {
  Bytes b;
  for (int i = 0; i < 254; ++i) {
    Bytes s(543, 0);
    s[0] = 0x01;                                  // a header
    s[1] = static_cast<std::uint8_t>(254 - i);    // sector number
    PokeName(s, 4, cartridge, 10);                // cartridge name
    s[14] = MdrChecksum(std::span(s).first(14));  // header checksum
    if (static_cast<std::size_t>(i) < records.size()) {
      const MdrRecord& r = records[static_cast<std::size_t>(i)];
      s[15] = static_cast<std::uint8_t>((r.last ? 2 : 0) | (r.print ? 0 : 4));  // flags
      s[16] = static_cast<std::uint8_t>(r.number);                              // record number
      Poke16(s, 17, static_cast<unsigned>(r.data.size()));                      // length
      PokeName(s, 19, r.file, 10);                                              // file name
      std::copy(r.data.begin(), r.data.end(), s.begin() + 30);                  // data
    }
    s[29] = MdrChecksum(std::span(s).subspan(15, 14));    // record checksum
    s[542] = MdrChecksum(std::span(s).subspan(30, 512));  // data checksum
    Append(b, s);
  }
  b.push_back(0);  // not write-protected
  return b;
}

std::vector<std::string> Listed(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs) {
    const ProgramInfo& i = p.info;
    out.push_back(SourceText(i) + "|" + ProgramNameText(i) + "|" +
                  (i.autostart ? std::to_string(*i.autostart) : "-") + "|" +
                  std::to_string(i.programLength) + "+" + std::to_string(i.variablesLength) +
                  (i.damaged() ? "|damaged" : ""));
  }
  return out;
}

}  // namespace listorama::test
