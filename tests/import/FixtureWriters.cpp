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

}  // namespace listorama::test
