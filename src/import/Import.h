// Program-file import: reads Spectrum snapshots (.z80 versions 1-3, .sna, .sp, .zx), ZX81
// programs (.p, .81) and ZX80 programs (.o, .80) into the memory image and tells which machine they
// belong to. The kind of a file is told by its name's ending first, then by its bytes where the
// ending is shared or absent: a name with no known ending is a +3DOS file when it starts with
// the PLUS3DOS signature (a known ending keeps its rule), a .zx is KGB's or ZEsarUX's by its
// first bytes (ImportZesarux.cpp), a .tap the Warajevo emulator's by its own (ImportTape.cpp),
// an .img a TR-DOS disk when its info sector says so (ImportMgt.cpp); HeadIsProgram tells
// a .bas of BASIC text and an object file's .o from programs. Readers
// work on the file's bytes held in memory, check the length before every read, and leave
// whatever a file does not deliver as it was (zero after LoadProgramFile's reset).
// Files that hold several programs (tapes, .szx, .p81, archives) are catalogued by
// import/Catalogue.h; the loader lists the first program of such a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "engine/ListingTypes.h"
#include "import/Catalogue.h"

namespace listorama {

// Zeroes the image and sets kind to Spectrum, then opens name (retrying with ".z80"
// appended), reads it by its ending and sets kind to ZX81 for ".81", ".P" and ".p", ZX80 for
// ".80", ".O" and ".o".
// Gives the window caption, "Listorama - " and the last component of the name read. A
// short or damaged file still counts as read: the image holds what was there. A file of
// programs, and a ZEsarUX .zx, places its first one (PlaceProgram). Fails as "cannot open NAME:
// reason" (the reason for the name as given) or "cannot read ...", and for a file of programs that
// holds none as "no BASIC program in NAME" or "cannot read NAME: what was wrong". "-"
// reads standard input (as a .z80); any other name must be a regular file (OpenInput).
// `machine`, when given, receives what the file tells of the Spectrum the program was saved
// on (ClassOfModel of its catalogue entry), and `carrier` what held the program (a +3DOS file,
// however it is named).
Result<std::string> LoadProgramFile(const std::string& name, MemoryImage& image, MachineKind& kind,
                                    MachineClass* machine = nullptr, Carrier* carrier = nullptr);

// The main window's caption for a file read under `path`: "Listorama - " and the last
// component of the path.
std::string WindowCaption(const std::string& path);

// Longest file that is read; anything after it is not read, and the catalogue says so
// (kFileCutOff). Recordings (.wav, .csw, .pzx) are read as a stream up to 2 GiB.
inline constexpr std::size_t kMaxProgramFileSize = std::size_t{16} << 20;
inline constexpr std::string_view kFileCutOff =
    "larger than 16 MiB; only its first 16 MiB are read";
// Why a file of no bytes at all is not listed, whatever its kind: "cannot read NAME: the file
// is empty".
inline constexpr std::string_view kFileEmpty = "the file is empty";

// A cursor over a file's bytes. Every read is clipped to what is left.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  // One byte into b; false (b untouched) at the end.
  bool ReadByte(std::uint8_t& b);
  // The next n bytes, or fewer when the end comes first; the cursor moves past them.
  std::span<const std::uint8_t> Take(std::size_t n);
  // What is left, without moving the cursor.
  std::span<const std::uint8_t> Peek() const { return bytes_.subspan(pos_); }
  // Skips n bytes; false when the end came first.
  bool Skip(std::size_t n) { return Take(n).size() == n; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// The kinds of file that are read.
enum class FileKind {
  Z80,
  Sna,
  Sp,
  Zx,
  P,
  Tap,
  Tzx,
  Szx,
  P81,
  Wav,
  Csw,
  Pzx,
  Zip,
  SevenZip,
  Gzip,
  Bzip2,
  Xz,
  Plus3Dos,  // a +3DOS-headed file; also told by its signature where the ending says nothing
  Dsk,       // a CPCEMU disk image, standard or extended
  Trd,       // TR-DOS disk image
  Scl,       // TR-DOS files with their headers
  Hobeta,    // one TR-DOS file: .$B, .!B
  Mgt,       // +D/DISCiPLE disk, the sides interleaved
  Img,       // +D/DISCiPLE disk, side 0 then side 1 (or a TR-DOS image, told by its bytes)
  Mdr,       // Microdrive cartridge
  Zx80,      // ZX80 memory from 0x4000 (.o, .80)
};

// A program-file ending, the reader for it and the machine it sets.
struct ProgramEnding {
  std::string_view text;  // ".z80"; exact and case-sensitive unless anyCase
  void (*read)(ByteReader& in, MemoryImage& image);  // nullptr: a file of programs
  MachineKind kind;                                  // None for archives
  FileKind file;
  bool anyCase = false;
};

// Every ending the loader knows, in the order they are tried. The snapshot kinds match in
// their all-lower and all-upper forms only; the files of programs (tapes, .szx, .p81,
// archives) in any letter case. The batch conversion and the archive reader pick program
// files by it as well.
std::span<const ProgramEnding> ProgramEndings();

// The first row whose ending ends `name`, or nullptr. A name that is only an ending (".p")
// has it; a shorter one ("p") does not.
const ProgramEnding* FindProgramEnding(std::string_view name);

// Whether files with this ending are program files only when their bytes say so: .bas is
// also BASIC source text, so a folder's walk takes such a file only with a +3DOS signature.
bool EndingSharedWithText(const ProgramEnding& ending);
// Whether a folder's walk takes files with this ending only when their first bytes
// (kWalkHeadSize of them) say so, by HeadIsProgram: .bas is also BASIC source text, .o also a
// compiler's object file.
bool EndingSharedWithOtherFiles(const ProgramEnding& ending);
inline constexpr std::size_t kWalkHeadSize = 16384;
// Whether the first bytes of a file with such an ending are a program file's: a +3DOS
// signature for .bas, a ZX80's system variables (LooksLikeZx80Image) for .o.
bool HeadIsProgram(const ProgramEnding& ending, std::span<const std::uint8_t> head);
// Whether bytes start as a +3DOS file does ("PLUS3DOS" 0x1A).
bool StartsAsPlus3Dos(std::span<const std::uint8_t> bytes);

// The lower-case endings of `kind`'s files in the order of the table, for messages and
// help texts: ".z80 .sna .sp .zx .tap .tzx .szx .wav .csw .pzx" for Spectrum, the archives' for
// None.
std::string ProgramEndingList(MachineKind kind);

// Picks the reader for name's ending (a +3DOS file by its signature, ".z80" for every other
// ending not recognised), runs it and sets kind. The image is not cleared first, except by a
// file of programs (and a ZEsarUX .zx, read as one), whose first program is placed
// (PlaceProgram).
void ReadProgram(std::string_view name, ByteReader& in, MemoryImage& image, MachineKind& kind);

// --- Spectrum .z80 snapshots -------------------------------------------------------------

// Where the three 16K pages of 0x4000-0xFFFF come from: a page number per slot.
struct Z80PageLayout {
  int page4000 = 8;
  int page8000 = 4;
  int pageC000 = 5;
};

// Whole file from its first byte. Unsupported additional-header lengths or hardware modes
// leave the image untouched.
void ReadZ80File(ByteReader& in, MemoryImage& image);
// Page blocks from the cursor to the end of the file, placed by layout. A length of 0xFFFF
// means 16384 bytes stored as they are; a block cut short expands what is there.
void ReadZ80Pages(ByteReader& in, MemoryImage& image, const Z80PageLayout& layout);
// Expands one compressed page block into the image from offset on; stops at the end of the
// image, and a run code cut short by the end of the block ends it.
void ExpandZ80Block(std::span<const std::uint8_t> block, std::size_t offset, MemoryImage& image);
// A compressed version-1 body, from the cursor, into the image from offset 0; stops when
// 49152 bytes are written or the file ends.
void ExpandZ80Stream(ByteReader& in, MemoryImage& image);

// --- The other kinds -----------------------------------------------------------------------

void ReadSnaFile(ByteReader& in, MemoryImage& image);  // 27-byte header, then RAM
void ReadZxFile(ByteReader& in, MemoryImage& image);   // KGB: 132-byte header, then RAM
// 38-byte header with block length and start address; only the part of the block that lies
// within 0x4000-0xFFFF is stored.
void ReadSpFile(ByteReader& in, MemoryImage& image);
// ZX81 memory from 0x4009 on, up to 16384 bytes (".p" and ".81").
void ReadPFile(ByteReader& in, MemoryImage& image);
// ZX80 memory from 0x4000 on, up to 16384 bytes (".o" and ".80"), as it was up to E_LINE.
inline constexpr std::size_t kMaxZx80Image = MemoryOf(MachineModel::ZX80);
void ReadZx80File(ByteReader& in, MemoryImage& image);
// Whether bytes are a ZX80 memory image whole: VARS and E_LINE inside the ZX80's 16K with the
// variables area between them, E_LINE within the bytes, 0x80 just below it, and a first line
// number below 0x4000. An object file of the same ending fails this at once.
bool LooksLikeZx80Image(std::span<const std::uint8_t> bytes);

}  // namespace listorama
