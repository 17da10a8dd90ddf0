#include "FixtureWriters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace listorama::test {

namespace {

constexpr std::uint8_t ED = 0xED;

void Put16(Bytes& b, std::size_t at, int value) {
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::span<const std::uint8_t> Page(const MemoryImage& image, int slot) {
  return std::span<const std::uint8_t>(image).subspan(static_cast<std::size_t>(slot) * 16384,
                                                      16384);
}

}  // namespace

bool AllZero(const MemoryImage& image, std::size_t from, std::size_t to) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(from),
                     image.begin() + static_cast<std::ptrdiff_t>(to),
                     [](std::uint8_t b) { return b == 0; });
}

void Append(Bytes& to, std::span<const std::uint8_t> from) {
  to.insert(to.end(), from.begin(), from.end());
}

Bytes CompressZ80(std::span<const std::uint8_t> data) {
  Bytes out;
  std::size_t i = 0;
  while (i < data.size()) {
    const std::uint8_t b = data[i];
    std::size_t run = 1;
    while (i + run < data.size() && data[i + run] == b && run < 255) ++run;
    if (run >= 5 || (b == ED && run >= 2)) {
      Append(out, Bytes{ED, ED, static_cast<std::uint8_t>(run), b});
      i += run;
      continue;
    }
    out.push_back(b);
    ++i;
    if (b == ED && i < data.size()) out.push_back(data[i++]);  // never starts a run
  }
  return out;
}

Bytes Z80Header(int length, int mode, int port7ffd) {
  Bytes b(std::max<std::size_t>(32 + static_cast<std::size_t>(length & 0xFF), 36), 0);
  b[0] = 0x12;                                  // A
  b[1] = 0x44;                                  // F
  Put16(b, 6, 0);                               // PC 0: the additional header follows
  Put16(b, 8, 0xFF4A);                          // SP
  b[10] = 0x3F;                                 // I
  b[12] = 0x02;                                 // flags: border 1, bit 5 unused in these versions
  b[29] = 0x01;                                 // interrupt mode 1
  Put16(b, 30, length);                         // additional header length
  Put16(b, 32, 0x1303);                         // real PC
  b[34] = static_cast<std::uint8_t>(mode);      // hardware mode
  b[35] = static_cast<std::uint8_t>(port7ffd);  // last OUT to 0x7FFD (128K)
  return b;
}

Bytes Z80RawBlock(int length, int page, std::span<const std::uint8_t> data) {
  Bytes b(3, 0);
  Put16(b, 0, length);                     // data length, 0xFFFF = stored
  b[2] = static_cast<std::uint8_t>(page);  // page number
  Append(b, data);
  return b;
}

Bytes Z80Block(int page, std::span<const std::uint8_t> page16k, bool stored) {
  if (stored) return Z80RawBlock(0xFFFF, page, page16k);
  const Bytes packed = CompressZ80(page16k);
  return Z80RawBlock(static_cast<int>(packed.size()), page, packed);
}

Bytes MakeZ80(const MemoryImage& image, int version, bool compressed) {
  if (version == 1) {
    Bytes b(30, 0);
    b[0] = 0x12;                       // A
    Put16(b, 6, 0x1303);               // PC, nonzero: version 1
    Put16(b, 8, 0xFF4A);               // SP
    b[12] = compressed ? 0x22 : 0x02;  // flags: bit 5 = compressed, border 1
    b[29] = 0x01;                      // interrupt mode 1
    if (compressed) {
      Append(b, CompressZ80(image));
      Append(b, Bytes{0x00, ED, ED, 0x00});  // end marker
    } else {
      Append(b, image);
    }
    return b;
  }
  Bytes b = Z80Header(version == 2 ? 23 : 54, 0);
  const int pages[3] = {8, 4, 5};
  for (int slot = 0; slot < 3; ++slot)
    Append(b, Z80Block(pages[slot], Page(image, slot), !compressed));
  return b;
}

Bytes MakeSna(const MemoryImage& image) {
  Bytes b(27, 0);
  b[0] = 0x3F;           // I
  Put16(b, 23, 0xFF4A);  // SP
  b[25] = 0x01;          // interrupt mode
  b[26] = 0x07;          // border
  Append(b, image);
  return b;
}

Bytes MakeZx(const MemoryImage& image) {
  Bytes b(132, 0);  // leading block, never read
  Append(b, image);
  return b;
}

Bytes MakeSp(std::span<const std::uint8_t> block, int start, int length) {
  Bytes b(38, 0);
  b[0] = 'S';
  b[1] = 'P';           // signature
  Put16(b, 2, length);  // block length
  Put16(b, 4, start);   // block start address
  Append(b, block);
  return b;
}

Bytes ZesaruxHeader(const ZesaruxFields& fields) {
  Bytes b(294, 0);
  b[0] = 'Z';
  b[1] = 'X';  // signature; bytes 2-5 are not read
  const std::uint8_t registers[] = {
      0x01, 0x02,  // C, B
      0x03, 0x04,  // E, D
      0x05, 0x5C,  // L, H
      0x44, 0x00,  // F, A
      0x00, 0x00,  // IX
      0x3A, 0x5C,  // IY: the system variables, as the ROM keeps it
      0x11, 0x12,  // C', B'
      0x13, 0x14,  // E', D'
      0x15, 0x16,  // L', H'
      0x17, 0x18,  // F', A'
      0x2A,        // R
      0x3F,        // I
      0x4A, 0xFF,  // SP
      0x38, 0x00,  // PC
  };
  std::copy(std::begin(registers), std::end(registers), b.begin() + 6);   // bytes 6-31
  b[34] = 0x07;                                                           // border: white
  b[36] = 0x01;                                                           // IFF set, IM 1
  b[38] = static_cast<std::uint8_t>(fields.version);                      // format version
  b[47] = static_cast<std::uint8_t>(fields.status);                       // status bits
  b[48] = static_cast<std::uint8_t>(fields.port7ffd);                     // last write to 0x7FFD
  b[49] = 0x04;                                                           // last write to 0x1FFD
  for (int r = 0; r < 16; ++r) b[54 + r] = static_cast<std::uint8_t>(r);  // AY registers
  b[70] = 0x07;                                        // AY: the selected register
  b[71] = static_cast<std::uint8_t>(fields.machine);   // machine
  b[72] = static_cast<std::uint8_t>(fields.memoryAt);  // memory flags
  return b;
}

Bytes CompressZesarux(std::span<const std::uint8_t> memory) {
  constexpr std::uint8_t DD = 0xDD;
  Bytes out;
  std::size_t i = 0;
  while (i < memory.size()) {
    const std::uint8_t b = memory[i];
    std::size_t run = 1;
    while (i + run < memory.size() && memory[i + run] == b && run < 256) ++run;
    if (run >= 5 || (b == DD && run >= 2)) {
      Append(out, Bytes{DD, DD, b, static_cast<std::uint8_t>(run & 0xFF)});
      i += run;
      continue;
    }
    out.push_back(b);
    ++i;
    if (b == DD && i < memory.size()) out.push_back(memory[i++]);
  }
  return out;
}

Bytes MakeZesarux(const ZesaruxFields& fields, std::span<const std::uint8_t> memory) {
  Bytes b = ZesaruxHeader(fields);
  Append(b, CompressZesarux(memory));
  return b;
}

MemoryImage PatternImage() {
  MemoryImage image{};
  for (std::size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  }
  // Things the run code must get right: long runs, ED pairs, a single ED before a run,
  // runs of ED at the ends of pages.
  std::fill_n(image.begin() + 0x0100, 700, 0x00);
  std::fill_n(image.begin() + 0x0500, 3, ED);
  image[0x0600] = ED;
  std::fill_n(image.begin() + 0x0601, 9, 0x41);
  std::fill_n(image.begin() + 0x3FFE, 4, ED);      // across the first page boundary
  std::fill_n(image.begin() + 0xBFFF - 6, 7, ED);  // at the very end
  return image;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes Zx80Line(unsigned number, const Bytes& body, bool withNewline) {
  Bytes line(2 + body.size());
  line[0] = static_cast<std::uint8_t>(number >> 8);
  line[1] = static_cast<std::uint8_t>(number & 0xFF);
  std::copy(body.begin(), body.end(), line.begin() + 2);
  if (withNewline) line.push_back(0x76);
  return line;
}

Bytes Zx80Image(const Bytes& program, const Bytes& variables) {
  Bytes image(40, 0);
  image[0] = 0xFF;  // ERR_NR: no error
  const std::size_t vars = 0x4028 + program.size(), eline = vars + variables.size() + 1;
  const auto poke = [&image](std::size_t at, std::size_t value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  poke(0x08, vars);
  poke(0x0A, eline);
  poke(0x0C, eline);
  Append(image, program);
  Append(image, variables);
  image.push_back(0x80);
  return image;
}

}  // namespace listorama::test
