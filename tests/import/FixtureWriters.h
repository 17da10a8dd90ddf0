// Test-side writers of program files, so fixtures are built in code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/ListingTypes.h"
#include "support/TempDir.h"

namespace listorama::test {

using Bytes = std::vector<std::uint8_t>;

// The word at `address` of an image, low byte first: a system variable a placed program set.
inline int Word(const MemoryImage& image, int address) {
  return image[address - kImageBase] | image[address + 1 - kImageBase] << 8;
}

// The bytes as a string, for writing a fixture to a file.
inline std::string AsString(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The .z80 run code as a real writer uses it: runs of five or more equal bytes, and any
// run of two or more EDs, become ED ED nn bb; the byte after a single ED is never part of
// a run.
Bytes CompressZ80(std::span<const std::uint8_t> data);

// A whole snapshot of image. version 1: 30-byte header with a program counter, RAM
// compressed (with the 00 ED ED 00 end marker) or plain. Versions 2 and 3: hardware mode 0
// and the 48K pages 8, 4, 5; uncompressed pages are written as 0xFFFF blocks, which only
// version 3 defines.
Bytes MakeZ80(const MemoryImage& image, int version, bool compressed);

// The first 32 + length bytes of a version 2/3 file: main header with PC 0, the additional
// header's length (23, 54, 55 ...), hardware mode at offset 34 and the last value written
// to port 0x7FFD at offset 35.
Bytes Z80Header(int length, int mode, int port7ffd = 0);
// One page block: length, page number, data (compressed unless stored, which writes the
// 0xFFFF length and 16384 plain bytes).
Bytes Z80Block(int page, std::span<const std::uint8_t> page16k, bool stored = false);
// A block with the given raw length field and raw data, for damaged files.
Bytes Z80RawBlock(int length, int page, std::span<const std::uint8_t> data);

Bytes MakeSna(const MemoryImage& image);
Bytes MakeZx(const MemoryImage& image);
Bytes MakeSp(std::span<const std::uint8_t> block, int start, int length);

// ZEsarUX's .zx: the 294-byte header, then the memory in its repetition code.
struct ZesaruxFields {
  int version = 4;   // byte 38
  int machine = 1;   // byte 71, from version 3
  int status = 0;    // byte 47: bit 4 in version 2 makes the machine a 128K
  int port7ffd = 0;  // byte 48
  int memoryAt = 0;  // byte 72, from version 4: bit 4 puts a ZX81's memory at 0x2000
};
Bytes ZesaruxHeader(const ZesaruxFields& fields);
// The repetition code: runs of five or more equal bytes, and any run of two or more DDs,
// become DD DD value count (count 0 for 256); the byte after a single DD is written as it
// is, so that it never starts a code.
Bytes CompressZesarux(std::span<const std::uint8_t> memory);
// The header, then memory compressed.
Bytes MakeZesarux(const ZesaruxFields& fields, std::span<const std::uint8_t> memory);

// A recognisable image: every byte differs from its neighbours, with some EDs, ED pairs
// and long runs in it.
MemoryImage PatternImage();

// Whether image offsets [from, to) all hold zero.
bool AllZero(const MemoryImage& image, std::size_t from = 0, std::size_t to = kMemoryImageSize);

// A ZX80 line: its number high byte first, the body, NEWLINE (0x76) unless left out.
Bytes Zx80Line(unsigned number, const Bytes& body, bool withNewline = true);
// A .o file: the 40 system variables (ERR_NR 0xFF, VARS after the program, E_LINE after the
// variables, D_FILE at E_LINE), the program at 0x4028, then the variables, whose 0x80 end
// is appended.
Bytes Zx80Image(const Bytes& program, const Bytes& variables = {});

void Append(Bytes& to, std::span<const std::uint8_t> from);
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace listorama::test
