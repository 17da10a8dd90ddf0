// Test-side writers of +3 disk files: +3DOS-headed files and CPCEMU .dsk images (standard
// and extended) laid out as +3DOS formats a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ContainerFixtures.h"

namespace listorama::test {

// The tape-style part of a +3DOS header and the fields around it.
struct Plus3Header {
  int type = 0;  // 0 program, 3 CODE
  std::size_t length = 0;
  int param1 = 10;             // program: LINE (32768: none); CODE: load address
  std::size_t param2 = 0;      // program: offset of the variables
  int version = 0;             // byte 10
  bool badChecksum = false;    // byte 127 one off the sum
  std::size_t fileLength = 0;  // bytes 11-14; 0: 128 + the data's size
};
// The 128-byte header and then data.
Bytes Plus3DosFile(std::span<const std::uint8_t> data, const Plus3Header& header);
// A program as SAVE "name" LINE line writes it on a +3.
Bytes Plus3DosProgram(const BasicProgram& program, int line = 10);

// An Amstrad CPC file: the 128-byte AMSDOS header (its sum of bytes 0-66 at 67-68), data.
Bytes AmsdosFile(const std::string& name, std::span<const std::uint8_t> data);

// One sector as a .dsk stores it.
struct DskSector {
  std::uint8_t c = 0, h = 0, r = 1, n = 2;  // its ID: cylinder, head, sector, size code
  std::uint8_t st1 = 0, st2 = 0;            // the controller's status after reading it
  Bytes data;                               // as stored: several copies for a weak sector
  std::optional<std::size_t> storedLength;  // EDSK's length field; default data.size()
};
struct DskTrack {
  std::vector<DskSector> sectors;  // in the order they are stored
  bool absent = false;             // EDSK: a zero in the track-size table
};
// tracks: cylinder-major, then side, cylinders * sides of them. The standard layout gives
// every track the size of the largest one and every sector 128 << the first sector's N.
Bytes MakeDsk(const std::vector<DskTrack>& tracks, int cylinders, int sides, bool extended);

// A file on a +3 disk: its CP/M name ("GAME.BAS") and all its bytes, +3DOS header and all.
struct DiskFile {
  std::string name;
  Bytes bytes;
  int user = 0;
  bool deleted = false;  // its entries' user byte 0xE5
};
// A single-sided 40-track +3 disk: sectors 1-9 of 512 bytes (0xC1-0xC9 and no reserved track
// for the CPC data format), 1K blocks, the 64-entry directory in blocks 0 and 1, the disk
// spec in track 0 sector 1 unless `spec` is false. Files take blocks from 2 on, one after
// the other; block b is the data area's logical sectors 2b and 2b + 1, and the data area
// starts at track 1 (track 0 for the CPC format).
std::vector<DskTrack> Plus3Disk(const std::vector<DiskFile>& files, bool spec = true,
                                bool cpcData = false);
// Track and index in that track of the sector holding byte `offset` of the data area.
std::pair<int, int> DataSector(std::size_t offset, bool cpcData = false);

}  // namespace listorama::test
