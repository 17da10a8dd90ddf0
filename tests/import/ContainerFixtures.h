// Test-side writers of the files that hold programs: tape blocks, .tap and .tzx files, .szx
// snapshots, ZX81 .p images and .p81 files, and archives written with libarchive.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FixtureWriters.h"

namespace listorama::test {

// A Spectrum BASIC program as SAVE writes it: lines, then `variables` bytes of variables
// area (ending in its 0x80 marker when not empty).
struct BasicProgram {
  Bytes bytes;
  std::size_t programLength = 0;  // the lines alone: the header's variables offset
};
// 10 PRINT "<text>" / 20 GO TO 10, then a variables area of one number variable.
BasicProgram SmallProgram(const std::string& text = "HI");

// One tape block: flag, payload, and the XOR checksum (spoilt when `badChecksum`).
Bytes TapeBlock(std::uint8_t flag, std::span<const std::uint8_t> payload, bool badChecksum = false);
// A 19-byte Program header block; line >= 32768 means no autostart.
Bytes ProgramHeader(const std::string& name, std::size_t dataLength, int line,
                    std::size_t variablesOffset, int type = 0);
// Header and data blocks of program, as SAVE "name" LINE line writes them.
std::pair<Bytes, Bytes> SavedProgram(const std::string& name, const BasicProgram& program,
                                     int line = 10);

// .tap: each block after its u16 length.
Bytes Tap(const std::vector<Bytes>& blocks);
// The Warajevo emulator's .tap: its header, the records linked in order, the closing record.
// A record holds a block (flag to checksum) stored as it is or compressed, or sampled sound.
struct WarajevoRecord {
  Bytes block;   // flag, payload, checksum (the checksum is not written)
  Bytes packed;  // compressed payload (WarajevoPacked), when not empty
  std::size_t lastCommand = 0;
  bool sound = false;  // a record of sampled sound, no block
  // Sampled sound with samples in `block` (stored, not packed): the record's status byte
  // (bits 0-2 the bits used in the last byte less one, bits 3-4 the rate).
  std::uint8_t status = 0;
};
Bytes Warajevo(const std::vector<WarajevoRecord>& records);
// A Warajevo compressed payload from stores and copies: a copy takes `count` bytes (2-265)
// from `offset` - 1 bytes before the byte to write, `offset` being what the format holds
// (below 256 for a count of 2; at most 22 * 256 + 255). Sets lastCommand.
struct WarajevoOp {
  std::uint8_t byte = 0;  // stored when count is 0
  std::size_t count = 0;
  std::size_t offset = 0;
};
Bytes WarajevoPacked(const std::vector<WarajevoOp>& ops, std::size_t& lastCommand);

// .tzx: the signed header, then the blocks (each already with its ID byte).
Bytes Tzx(const std::vector<Bytes>& blocks);
Bytes Tzx10(std::span<const std::uint8_t> block);  // standard speed data
Bytes Tzx11(std::span<const std::uint8_t> block);  // turbo speed data
Bytes Tzx14(std::span<const std::uint8_t> block);  // pure data
// A generalised data block (0x19) of bits, as ZX81 tapes use it: no pilot, two data
// symbols of `pulses` pulses each, the bytes MSB first.
Bytes Tzx19(std::span<const std::uint8_t> bytes, int pulses = 18);
// Any block by ID and raw body.
Bytes TzxBlock(std::uint8_t id, std::span<const std::uint8_t> body);

// A ZX81 .p image (loaded at 0x4009) with one line 10 PRINT "<text>" and an empty display
// file and variables area, E_LINE giving its length.
Bytes Zx81PImage(const std::string& text = "HI");
// A ZX81 name in ZX81 character codes, the last with bit 7 set (letters and digits only).
Bytes Zx81Name(const std::string& name);

// .szx: header with machine id, optional SPCR with port7ffd, and one RAMP chunk per page
// (zlib-compressed when that page's flag is set).
struct SzxPage {
  int number;
  Bytes data;  // 16384 bytes normally
  bool compressed;
};
Bytes MakeSzx(int machineId, const std::vector<SzxPage>& pages, int port7ffd = 0,
              const std::vector<Bytes>& otherChunks = {});
Bytes SzxChunk(const std::string& id, std::span<const std::uint8_t> data);

// An archive of named members, written by libarchive: format "zip", "7zip" or "tar", with
// filter "" or "gzip", "bzip2", "xz". "raw" writes one compressed stream of the one member.
Bytes MakeArchive(const std::string& format, const std::string& filter,
                  const std::vector<std::pair<std::string, Bytes>>& members);

}  // namespace listorama::test
