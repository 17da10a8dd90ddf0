// The plain data that the whole listing system shares: options, machine kind,
// the 48K memory image and the 18-colour output palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace listorama {

// Which machine the loaded program belongs to.
enum class MachineKind : std::int32_t { None = -1, Spectrum = 0, ZX81 = 1, ZX80 = 2 };

// The ZX80 and the ZX81: black on white, their own character sets, inverse video.
constexpr bool IsZx8x(MachineKind kind) {
  return kind == MachineKind::ZX80 || kind == MachineKind::ZX81;
}

// What the program file tells of the Spectrum it was saved from: snapshots know whether the
// machine was a 128K one, or a TS2068 (or TC2068), whose BASIC is its own; tapes and raw
// memory images do not.
enum class MachineClass : std::int8_t { Unknown, Spectrum48, Spectrum128, Ts2068 };

// What held the program, where that tells of its BASIC: a +3DOS file (a PLUS3DOS header:
// .bas and .p3 files, a +3 disk's files) is how NextZXOS saves every program, while Beta
// BASIC 1.8, a 48K program, saves to tape; Other for everything else.
enum class Carrier : std::int8_t { Other, Plus3Dos };

// ListingOptions::keywords128: codes 163 and 164 as SPECTRUM and PLAY (On), as the UDGs T
// and U (Off), or decided from the program (Auto; any other value counts as Auto).
enum Keywords128Mode : std::int32_t {
  kKeywords128Auto = 0,
  kKeywords128On = 1,
  kKeywords128Off = 2
};

// ListingOptions::dialect: which BASIC the program is written in, or Auto (decided from the
// program; any value outside these counts as Auto). 48K/128 BASIC is Sinclair; its codes 163
// and 164 stay with keywords128.
enum class Dialect : std::int32_t { Auto = 0, Sinclair = 1, Next = 2, Beta = 3, Timex = 4 };
inline constexpr std::int32_t kDialectMost = 4;
constexpr Dialect DialectOption(std::int32_t value) {
  return value > 0 && value <= kDialectMost ? static_cast<Dialect>(value) : Dialect::Auto;
}

// Listing options. Field names are the settings-file keys; flags hold 0 or 1.
struct ListingOptions {
  std::int32_t column32 = 0;  // column limit of the writer, 0 = never break
  std::int32_t actualnumber = 0;
  std::int32_t colourcodes = 0;
  std::int32_t bandw = 0;
  std::int32_t allcodes = 0;
  std::int32_t keywordhighlight = 0;
  std::int32_t wordwrap = 0;
  std::int32_t separatelines = 0;
  std::int32_t background = 0;  // only carried through the settings file
  std::int32_t inteol = 1;
  std::int32_t font = 1;  // 0 small, 1 medium, 2 large
  std::int32_t resizemode = 1;
  std::int32_t varcols = 1;
  std::int32_t padlines = 1;
  std::int32_t splitlines = 0;
  // Added after the original fields; at their defaults the listing is as without them.
  std::int32_t keywords128 = kKeywords128Auto;
  std::int32_t variables = 0;         // list the variables area after the program
  std::int32_t differingnumbers = 0;  // annotate, marked, hidden numbers that lie
  std::int32_t udgshapes = 0;         // draw UDGs with the program's own shapes (not in RTF)
  std::int32_t alllines = 0;          // list the lines numbered 10000 to 16383 as the ROM does
  std::int32_t dialect = 0;           // Dialect; Auto

  friend bool operator==(const ListingOptions&, const ListingOptions&) = default;
};

// The widest column limit any caller may set: four times the columns dialog's widest, far
// beyond any window or printer. Padding every line to an unbounded limit made one damaged
// file into gigabytes.
inline constexpr std::int32_t kMaxColumn32 = 1024;

// `n` brought into 0 (no limit) to kMaxColumn32; a negative count means no limit.
constexpr std::int32_t ClampColumn32(std::int32_t n) {
  return n < 0 ? 0 : (n > kMaxColumn32 ? kMaxColumn32 : n);
}

// Machine memory from 0x4000 to 0xFFFF: address A is element A - 0x4000.
inline constexpr int kImageBase = 0x4000;
inline constexpr std::size_t kMemoryImageSize = 49152;
using MemoryImage = std::array<std::uint8_t, kMemoryImageSize>;

// One palette entry; values read from a settings file are kept as read, even above 255.
struct PaletteEntry {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Entries 1-16: the Spectrum's colours (normal, then bright); 17-18: the ZX81's black and
// white. Element 0 holds entry 1.
inline constexpr int kPaletteSize = 18;
using OutputPalette = std::array<PaletteEntry, kPaletteSize>;

OutputPalette StandardPalette();

// The shapes of the user-defined graphics A to U: eight rows each, top first, the leftmost
// pixel in bit 7.
using UdgShapes = std::array<std::array<std::uint8_t, 8>, 21>;

// red + green * 256 + blue * 65536, without masking.
std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue);

// The components of a packed colour: red from the low byte, green from the next, blue from
// the third; the top byte is ignored.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
Rgb UnpackColour(std::int32_t packed);
// n counts from 1 to 18.
std::int32_t PaletteColour(const OutputPalette& palette, int n);
void StorePaletteColour(OutputPalette& palette, int n, std::int32_t colour);
// The viewer's plain background: entry 18 for a ZX80 or ZX81 listing, entry 8 otherwise.
std::int32_t PaperColour(const OutputPalette& palette, MachineKind kind);

}  // namespace listorama
