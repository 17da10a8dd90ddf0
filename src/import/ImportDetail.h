// Helpers shared by the readers; not part of the module's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "engine/ListingTypes.h"
#include "engine/SystemVariables.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama::detail {

// Copies bytes into the image from offset on; what would fall past its end is dropped.
void StoreBytes(std::span<const std::uint8_t> bytes, std::size_t offset, MemoryImage& image);

// Little-endian reads from a span the caller has checked to be long enough.
inline unsigned Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | unsigned{b[at + 1]} << 8;
}
inline unsigned Le24(std::span<const std::uint8_t> b, std::size_t at) {
  return Le16(b, at) | unsigned{b[at + 2]} << 16;
}
inline std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return Le24(b, at) | std::uint32_t{b[at + 3]} << 24;
}

// The kind a name's ending names (the loader reads unrecognised names as .z80).
std::optional<FileKind> KindOfName(std::string_view name);
bool IsArchiveKind(FileKind kind);

// Reads the file at name (up to kMaxProgramFileSize bytes), retrying with ".z80" appended;
// `opened` is the name that opened. `cutOff`, when given, tells whether the file went on.
Result<std::string> ReadProgramFileBytes(const std::string& name, std::string& opened,
                                         bool* cutOff = nullptr);
std::span<const std::uint8_t> AsBytes(const std::string& bytes);

// The readers of the kinds that hold programs rather than one memory image. Each appends
// what it finds to `list`, with `source` (the path inside the outer file so far) before
// each program's own part.
void ReadTapFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadTzxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadP81File(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadSzxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadPlus3DosFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                      ProgramList& list);
void ReadDskFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);

// A +3DOS header's fields (the file's first 128 bytes).
inline constexpr std::size_t kPlus3DosHeader = 128;
struct Plus3DosHeader {
  unsigned version = 0;          // byte 10
  std::uint32_t fileLength = 0;  // the header included
  unsigned type = 0;             // 0 program, 1 and 2 arrays, 3 CODE
  unsigned length = 0;           // of the data after the header
  unsigned param1 = 0;           // program: LINE (32768 or more: none); CODE: load address
  unsigned param2 = 0;           // program: offset of the variables
  bool checksumOk = false;       // byte 127 is the sum of the bytes before it
};
// nullopt when bytes are shorter than a header or lack the signature.
std::optional<Plus3DosHeader> ReadPlus3DosHeader(std::span<const std::uint8_t> bytes);
// The program of a type 0 file from `file`'s bytes (header first), as far as they go;
// `holder` names what ran short in its damage ("the file", "the disk").
Program Plus3DosProgram(const Plus3DosHeader& header, std::span<const std::uint8_t> file,
                        std::string_view holder);
// "a CODE file", "a number array" ... for a +3DOS type other than a program.
std::string Plus3DosTypeText(unsigned type);

// Whether bytes start with the +3DOS signature, which tells such a file whatever its name
// when the name's ending names no kind.
bool HasPlus3DosSignature(std::span<const std::uint8_t> bytes);
// The kind of a file: by its name's ending, else by its first bytes; nullopt for the rest
// (which the loader reads as .z80).
std::optional<FileKind> KindOfFile(std::string_view name, std::span<const std::uint8_t> bytes);
// TR-DOS (ImportTrdos.cpp), +D/DISCiPLE (ImportMgt.cpp) and Microdrive (ImportMicrodrive.cpp).
void ReadTrdFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadSclFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);
void ReadHobetaFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                    ProgramList& list);
// Whether the bytes are a TR-DOS image by its info sector, for endings other kinds share.
bool IsTrdosImage(std::span<const std::uint8_t> bytes);
// `img`: side 0 then side 1; a TR-DOS image named .img is read as one.
void ReadMgtFile(std::span<const std::uint8_t> bytes, bool img,
                 const std::vector<std::string>& source, ProgramList& list);
void ReadMdrFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list);

// ZEsarUX's .zx snapshot, told from KGB's .zx (no signature, 49,486 bytes) by "ZX", a
// format version and a whole header. It is read as a file of programs, for it holds one
// program or a reason why it holds none.
bool IsZesaruxSnapshot(std::span<const std::uint8_t> bytes);
void ReadZesaruxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                     ProgramList& list);
// Whether a file under `ending` is read by the catalogue rather than straight into an image:
// a file of programs, a ZEsarUX .zx, or (no ending of the table) a +3DOS file by its
// signature.
bool HoldsPrograms(const ProgramEnding* ending, std::span<const std::uint8_t> bytes);

// --- Recordings (ImportRecording.cpp) and the tape blocks that hold pulses ----------------

// WAV, CSW and PZX: signals, decoded by PulseDecoder.h.
bool IsRecordingKind(FileKind kind);
// Recordings are read as a stream, so they may be far longer than other files.
inline constexpr std::uint64_t kMaxRecordingFileSize = std::uint64_t{2} << 30;
inline constexpr std::string_view kRecordingCutOff =
    "larger than 2 GiB; only its first 2 GiB are read";
// Opens and reads the recording at path in chunks, never whole.
Result<OpenedFile> OpenRecordingFile(const std::string& path, const CatalogueRequest& request);
// A recording held in memory (an archive member).
void ReadRecording(FileKind kind, std::span<const std::uint8_t> bytes,
                   const std::vector<std::string>& source, ProgramList& list);

// A tape block read back from a signal, for a tape's collector.
struct PulseBlock {
  std::vector<std::uint8_t> bytes;  // flag to checksum, as far as they came
  std::string place;                // "block 3 at 1:42.5", naming where it starts
  std::optional<double> sureness;   // unset for bytes stored as bytes (PZX DATA)
};
// The blocks in a TZX block that holds pulses (0x15, 0x18, 0x19), numbered `number`.
std::vector<PulseBlock> TzxPulseBlocks(std::uint8_t id, std::span<const std::uint8_t> body,
                                       int number);
// Warajevo sampled sound: consecutive records are one stretch of signal, a bit per sample.
class SampledSound {
 public:
  using Out = std::function<void(int number, PulseBlock&&)>;
  explicit SampledSound(Out out);
  ~SampledSound();
  SampledSound(const SampledSound&) = delete;
  SampledSound& operator=(const SampledSound&) = delete;
  // Record `number`'s first `bits` samples (MSB first), `tPerSample` T-states each.
  void Add(int number, std::span<const std::uint8_t> samples, std::size_t bits, double tPerSample);
  // The stretch ends (a record of bytes, or the tape's end).
  void End();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The tape readers' collector (ImportTape.cpp) for blocks read from a signal.
class TapeBlocks {
 public:
  TapeBlocks(const std::vector<std::string>& source, ProgramList& list);
  ~TapeBlocks();
  TapeBlocks(const TapeBlocks&) = delete;
  TapeBlocks& operator=(const TapeBlocks&) = delete;
  // Gives whether the block became a program's data.
  bool Add(int number, const PulseBlock& block);
  void End();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What one outer file's reading has spent, so archives within archives stay bounded.
struct ReadBudget {
  int depth = 0;               // archives around the bytes being read
  std::uint64_t expanded = 0;  // bytes taken out of archives so far
  std::size_t members = 0;     // archive members looked at so far, folders and all
};
// Archives nest this deep at most (a zip inside a zip); deeper ones are not opened.
inline constexpr int kMaxArchiveDepth = 2;
// One member is read up to this size, as a file is; all members of a file together up to
// kMaxExpanded, so that an archive bomb ends in a message instead of exhausted memory.
inline constexpr std::size_t kMaxMemberSize = std::size_t{16} << 20;
inline constexpr std::uint64_t kMaxExpanded = std::uint64_t{256} << 20;

// "game.tap.gz" -> "game.tap": the name of the one file a compressed file holds.
inline std::string StripEnding(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// `name` is the archive's own name (a .gz member is named after it minus the ending).
void ReadArchive(FileKind kind, std::string_view name, std::span<const std::uint8_t> bytes,
                 const std::vector<std::string>& source, ReadBudget& budget, ProgramList& list);
// Reads one file's bytes by its name's ending and appends its programs (used for a whole
// file and for every archive member).
void ReadAny(std::string_view name, std::span<const std::uint8_t> bytes,
             const std::vector<std::string>& source, ReadBudget& budget, ProgramList& list);

// A ZX81 program (its name, then the .p image) at the start of bytes, as .p81 files and TZX
// block 0x19 hold it, with how many bytes it takes. With `strict` the system variables must
// look like a ZX81's (where the bytes might be anything else); otherwise only a name is
// needed, and a .p image whose E_LINE makes no sense takes every byte that is left.
struct Zx81Found {
  Program program;
  std::size_t taken = 0;
};
std::optional<Zx81Found> ParseZx81Program(std::span<const std::uint8_t> bytes, bool strict);

// What is wrong with a ZX80 image (ImportZx80.cpp): cut short, system variables that frame
// no program, a line without its NEWLINE; empty when nothing is.
std::string Zx80Damage(std::span<const std::uint8_t> bytes);

// "side-a.tzx › block 4: " for a problem's place; empty for the file itself.
std::string Where(const std::vector<std::string>& source);

// The lengths of a snapshot's program and variables, from its system variables.
void MeasureSnapshot(const MemoryImage& image, MachineKind kind, ProgramInfo& info);
// The model a .z80 file's header names (hardware mode, and the bit that makes 48K
// machines 16K ones); Unknown when the reader refuses the mode.
MachineModel Z80Model(std::span<const std::uint8_t> bytes);
// The model of a snapshot of the given kind (.z80 by its header, .sna by its length, the
// ZX81 for .p, 48K for the rest).
MachineModel SnapshotModel(FileKind kind, std::span<const std::uint8_t> bytes);

// The user-defined graphics' bytes from kUdgArea.
inline constexpr std::size_t kUdgAreaSize = 21 * 8;

// The largest number of programs kept from one file; the rest are a problem.
inline constexpr std::size_t kMaxPrograms = 65536;
// The most that the programs of one file may hold together (a snapshot holds 48K), so that
// an archive of thousands of snapshots cannot exhaust memory.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{256} << 20;
// Appends program unless the list is full (kMaxPrograms, kMaxHeldBytes); the first one
// beyond a limit adds a problem.
void AddProgram(ProgramList& list, Program program);

// The most problems kept for one file: an archive of millions of empty members would
// otherwise fill memory with them.
inline constexpr std::size_t kMaxProblems = 1000;
// Appends problem unless kMaxProblems are there; the first one beyond says the rest are
// not reported.
void AddProblem(ProgramList& list, std::string problem);

}  // namespace listorama::detail
