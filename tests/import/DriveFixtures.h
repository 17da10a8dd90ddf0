// Test-side writers of TR-DOS disks (.trd, .scl, Hobeta), +D/DISCiPLE disks (.mgt, .img) and
// Microdrive cartridges (.mdr), so their fixtures are built in code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"

namespace listorama::test {

// --- TR-DOS ----------------------------------------------------------------------------------

// One file as the catalogue describes it and as its sectors hold it.
struct TrdosFile {
  std::string name;  // up to 8 characters, space padded
  char type = 'B';
  std::uint16_t start = 0;   // 'B': program + variables
  std::uint16_t length = 0;  // 'B': the program alone
  Bytes body;                // what its sectors hold, before the slack
  int sectors = -1;          // the catalogue's sector count; -1: enough for the body
  bool deleted = false;      // the name's first byte 0x01
};
// SAVE "name" LINE line as TR-DOS writes it: program and variables, then 0x80 0xAA and the
// line when there is one.
TrdosFile TrdosBasic(const std::string& name, const BasicProgram& program,
                     std::optional<int> line = 10);
// The sectors a file takes: its body, then slack of 0xE5 up to a whole sector.
int TrdosSectors(const TrdosFile& file);
// A whole 80-track double-sided image (640 KiB): the files from track 1 on, back to back,
// the catalogue and the info sector in track 0. `tracks` other than 160 cuts or pads it.
Bytes Trd(const std::vector<TrdosFile>& files, int tracks = 160);
// "SINCLAIR", the count, the 14-byte headers, the files' sectors and the sum (spoilt when
// badSum).
Bytes Scl(const std::vector<TrdosFile>& files, bool badSum = false);
// The 17-byte header (its checksum spoilt when badChecksum), then the file's sectors.
Bytes Hobeta(const TrdosFile& file, bool badChecksum = false);

// --- +D / DISCiPLE ---------------------------------------------------------------------------

struct MgtFile {
  int type = 1;  // directory type: 1 ZX BASIC, 4 CODE, 16 SAM BASIC ...
  std::string name;
  Bytes data;  // what follows the 9-byte header in the file: program and variables
  std::uint16_t varsOffset = 0;
  std::uint16_t line = 0xFFFF;  // autostart; 0xFFFF none
};
MgtFile MgtBasic(const std::string& name, const BasicProgram& program, int line = 10);
// 819,200 bytes: the directory in tracks 0-3 of side 0, the files' sector chains from
// track 4 on. `img`: side 0 then side 1; otherwise the sides interleaved track by track.
Bytes Mgt(const std::vector<MgtFile>& files, bool img = false);
// Where track (128 and up: side 1) and sector (1-10) lie in either layout.
std::size_t MgtOffset(int track, int sector, bool img = false);

// --- Microdrive ------------------------------------------------------------------------------

struct MdrRecord {
  std::string file;  // up to 10 characters
  int number = 0;
  Bytes data;  // up to 512 bytes
  bool last = false;
  bool print = false;  // a PRINT file's record (bit 2 clear)
};
// A SAVEd program's records: the 9-byte header and the bytes, 512 to a record.
std::vector<MdrRecord> MdrBasic(const std::string& name, const BasicProgram& program,
                                int line = 10);
// 254 sectors from 254 down, the records in the first ones and the rest free, then the
// write-protect byte.
Bytes Mdr(const std::vector<MdrRecord>& records, const std::string& cartridge = "CART");
// The sum of bytes modulo 255 that the Interface 1 checks.
std::uint8_t MdrChecksum(std::span<const std::uint8_t> bytes);

// What a list holds, a line per program: "source|name|LINE|program+variables", then
// "|damaged" when it is; the name as the machine shows it.
std::vector<std::string> Listed(const ProgramList& list);

}  // namespace listorama::test
