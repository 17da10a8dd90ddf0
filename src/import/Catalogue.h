// The programs in a file. A snapshot holds exactly one BASIC program; a tape (.tap, .tzx), a
// .p81 file or an archive (.zip, .gz, .bz2, .xz, .7z, whose members are files again) holds any
// number. The catalogue describes each program (where it lies, its name, LINE, lengths,
// machine, damage) and keeps what is needed to place it into a memory image, so a caller
// picks program N and lists it like a newly opened file.
//
// Damage never costs the other programs: a bad checksum, a block cut short or a length
// running past the end of the file marks that one program damaged, lists it as far as its
// bytes go, and reading goes on after it. Archive members are read up to 16 MiB each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "engine/Dialect.h"
#include "engine/ListingTypes.h"
#include "engine/SystemVariables.h"

namespace listorama {

// The machine a program was saved on, as far as the file tells: snapshots know it (.szx
// machine id, .z80 hardware mode, 128K .sna), tapes do not (Unknown).
enum class MachineModel : std::uint8_t {
  Unknown,
  Spectrum16K,
  Spectrum48K,
  Spectrum128K,  // also the 128Ke
  SpectrumPlus2,
  SpectrumPlus2A,
  SpectrumPlus3,  // also the +3e
  Pentagon,
  Scorpion,
  SpectrumSE,
  Timex,   // TC2048, whose ROM is the 48K's
  Ts2068,  // TS2068 and TC2068, whose BASIC has keywords of its own
  ZX81,
  ZX80,
};

// What the readers and the catalogue know of a model.
struct MachineFacts {
  MachineModel model;
  std::string_view name;  // Unknown's: "Spectrum", or the ZX81's or ZX80's by the file
  MachineKind kind;
  int pages;      // the 16K pages of RAM from 0x4000: one on a 16K machine
  bool pagedTop;  // 0xC000 holds the page last paged in through port 0x7FFD
  bool basic128;  // runs 128 BASIC, whose codes 0xA3 and 0xA4 are SPECTRUM and PLAY
};

// By MachineModel's values.
inline constexpr MachineFacts kMachineFacts[] = {
    {MachineModel::Unknown, "Spectrum", MachineKind::Spectrum, 3, false, false},
    {MachineModel::Spectrum16K, "Spectrum 16K", MachineKind::Spectrum, 1, false, false},
    {MachineModel::Spectrum48K, "Spectrum 48K", MachineKind::Spectrum, 3, false, false},
    {MachineModel::Spectrum128K, "Spectrum 128K", MachineKind::Spectrum, 3, true, true},
    {MachineModel::SpectrumPlus2, "Spectrum +2", MachineKind::Spectrum, 3, true, true},
    {MachineModel::SpectrumPlus2A, "Spectrum +2A", MachineKind::Spectrum, 3, true, true},
    {MachineModel::SpectrumPlus3, "Spectrum +3", MachineKind::Spectrum, 3, true, true},
    {MachineModel::Pentagon, "Pentagon", MachineKind::Spectrum, 3, true, true},
    {MachineModel::Scorpion, "Scorpion", MachineKind::Spectrum, 3, true, true},
    {MachineModel::SpectrumSE, "Spectrum SE", MachineKind::Spectrum, 3, true, true},
    {MachineModel::Timex, "Timex", MachineKind::Spectrum, 3, false, false},  // the TC2048
    {MachineModel::Ts2068, "Timex TS2068", MachineKind::Spectrum, 3, false, false},
    // The most RAM each can have.
    {MachineModel::ZX81, "ZX81", MachineKind::ZX81, 1, false, false},
    {MachineModel::ZX80, "ZX80", MachineKind::ZX80, 1, false, false},
};

// Unknown's for a value beyond the table.
constexpr const MachineFacts& FactsOf(MachineModel model) {
  const auto n = static_cast<std::size_t>(model);
  return kMachineFacts[n < std::size(kMachineFacts) ? n : 0];
}
// The bytes of RAM from 0x4000 that the model can have.
constexpr std::size_t MemoryOf(MachineModel model) {
  return static_cast<std::size_t>(FactsOf(model).pages) * kPageSize;
}

// Whether the machine runs 128 BASIC, whose codes 0xA3 and 0xA4 are SPECTRUM and PLAY.
bool Is128KModel(MachineModel model);
// What the listing engine is told of a model: a 128K or a 48K class Spectrum, a TS2068, or
// Unknown (tapes, and the ZX80 and ZX81, to which the question does not apply).
MachineClass ClassOfModel(MachineModel model);
// "Spectrum", "Spectrum 48K", "Spectrum 128K", "Spectrum +2A", "Pentagon", "ZX81", "ZX80" ...
std::string MachineName(MachineKind kind, MachineModel model);

struct ProgramInfo {
  // Where the program lies inside the file, outermost first: {"side-a.tzx", "block 4"};
  // empty for a snapshot read on its own.
  std::vector<std::string> source;
  std::string name;              // as stored, in the machine's character codes; may be empty
  std::optional<int> autostart;  // the LINE it runs from after loading
  std::size_t programLength = 0;
  std::size_t variablesLength = 0;
  MachineKind kind = MachineKind::Spectrum;
  MachineModel model = MachineModel::Unknown;
  Carrier carrier = Carrier::Other;  // Plus3Dos: it came with a +3DOS header
  std::string damage;                // what is wrong with it; empty when intact
  // Read from a signal (a recording): the share of its bit pairs that fell clearly on one
  // side, the least of its header's and its data's; unset for bytes read as bytes.
  std::optional<double> sureness;

  bool damaged() const { return !damage.empty(); }
};

// How a program's bytes go into the memory image.
enum class ProgramLayout : std::uint8_t {
  Snapshot,  // bytes: the whole image, 0x4000-0xFFFF
  Tape,      // bytes: program and variables, loaded at 23755 as LOAD "" does
  Zx81,      // bytes: the .p image, loaded at 0x4009
};

struct Program {
  ProgramInfo info;
  ProgramLayout layout = ProgramLayout::Snapshot;
  std::vector<std::uint8_t> bytes;
  // Tape: the user-defined graphics' 168 bytes (0xFF58-0xFFFF) as a CODE block of the same
  // tape loads them; empty when none does. PlaceProgram puts them there and points UDG at them.
  std::vector<std::uint8_t> udgArea;
};

// A tape block that is no BASIC program, described so that a reader sees what the tape
// holds: CODE (a SCREEN$ when it loads 6912 bytes at 16384) or an array.
struct BlockInfo {
  enum class Kind : std::uint8_t { Code, Screen, NumberArray, CharacterArray };
  Kind kind = Kind::Code;
  std::vector<std::string> source;  // as a program's: {"side-a.tzx", "block 6"}
  std::string name;                 // as stored, in the Spectrum's character codes
  unsigned address = 0;             // CODE and SCREEN$: where it loads
  std::size_t length = 0;           // as its header gives
  std::string damage;               // what is wrong with it; empty when intact
  std::size_t after = 0;            // how many of the list's programs come before it
  // A SCREEN$'s 6912 bytes, when the request asks for them and the block is whole.
  std::vector<std::uint8_t> screen;
};

// What a caller needs of a file besides the description of every program and every problem,
// which it always gets: the bytes of every program, of one, or of none. Bytes not asked for
// are dropped as each program is read, so that what a file holds in memory is bounded by
// one program rather than by the file.
struct CatalogueRequest {
  enum class Keep : std::uint8_t { Every, One, None };
  Keep keep = Keep::Every;
  std::size_t number = 0;  // Keep::One: the program (from 1) whose bytes are kept
  // When set, each program is handed to it whole, with its number, as it is read, and is
  // then kept without its bytes whatever `keep` says.
  std::function<void(std::size_t number, const Program& program)> each;
  // Whether the SCREEN$ blocks' bytes are kept (for their pictures), up to kMaxScreens.
  bool screens = false;
  static constexpr std::size_t kMaxScreens = 256;

  static CatalogueRequest One(std::size_t n) { return {Keep::One, n, {}, false}; }
  static CatalogueRequest Descriptions() { return {Keep::None, 0, {}, false}; }
};

struct ProgramList {
  // In file order. Those whose bytes were not asked for have neither bytes nor udgArea.
  std::vector<Program> programs;
  // Parts of the file that could not be read, each "where: what", e.g.
  // "big.tap: larger than 16 MiB, not read"; the programs found elsewhere are kept.
  std::vector<std::string> problems;
  // The tapes' other blocks, in file order.
  std::vector<BlockInfo> blocks;
  std::size_t heldBytes = 0;  // what the programs' bytes take together, which is bounded

  // While the file is read: what the caller asked for (null: every program's bytes), and
  // damage that every program found now shares (that of the archive member it lies in).
  const CatalogueRequest* request = nullptr;
  std::string sharedDamage;
};

// Every program in a file's bytes, by the name's ending (ProgramEndings in Import.h).
// The snapshot kinds (and every ending not recognised) give exactly one program, read as
// LoadProgramFile reads them.
ProgramList ReadPrograms(std::string_view name, std::span<const std::uint8_t> bytes,
                         const CatalogueRequest& request = {});

// The one way a file of programs is opened, which LoadProgramFile, the desktop's choice of
// program, the converter and the web page all go through: reads the file at path (retrying
// with ".z80" appended; a recording as a stream) and catalogues it. Fails when the file
// cannot be read, or when it holds no program and a problem says why (e.g. "cannot read
// snap.szx: no RAM page 5").
struct OpenedFile {
  std::string path;  // the name that opened, with ".z80" when the retry was needed
  ProgramList list;
  // Set by the overload below when the file was a snapshot placed into the caller's image:
  // its model; `list` is empty then.
  std::optional<MachineModel> placed;
};
Result<OpenedFile> OpenProgramFile(const std::string& path, const CatalogueRequest& request = {});
// The same for a caller that lists one program: a snapshot is read straight into `image`
// (cleared first) and `kind`, as LoadProgramFile reads it, rather than copied into a
// catalogue entry and from there into an image. Other files are catalogued as above, the
// image left alone.
Result<OpenedFile> OpenProgramFile(const std::string& path, MemoryImage& image, MachineKind& kind,
                                   const CatalogueRequest& request = {});
// The error for a file in which no program was found: its first problem, or
// "no BASIC program in PATH".
Error NoProgramError(const std::string& path, const ProgramList& list);

// Zeroes image and places program into it as the machine would hold it; sets kind.
void PlaceProgram(const Program& program, MemoryImage& image, MachineKind& kind);

// The BASIC a listing of `program` reads it as with `options` (ChooseDialect), the program
// placed into `scratch` to be looked at; 48K/128 for a ZX81's or ZX80's.
DialectChoice ProgramDialect(const Program& program, const ListingOptions& options,
                             MemoryImage& scratch);

// The name as the machine shows it, in UTF-8: keywords spelt out, block graphics and
// user-defined graphics as their look-alikes, control codes as the Control Pictures
// symbols (U+2400-U+241F) instead of being passed through.
std::string ProgramNameText(const ProgramInfo& info);
// The source joined with " › ": "side-a.tzx › block 4".
std::string SourceText(const ProgramInfo& info);

}  // namespace listorama
