// The listing engine's entry: all listing state in one object, the option setters, and
// the conversion of the memory image into the RTF listing document.
//
// The desktop program owns one ListingState for its whole run; the CLI and tests make one
// per file or thread. Nothing here uses Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/Limits.h"
#include "engine/Decode.h"
#include "engine/ListingTypes.h"
#include "engine/ListingWriter.h"

namespace listorama {

// A member added here is reset by ResetKeepingImage too.
struct ListingState {
  ListingOptions options;
  MachineKind machineKind = MachineKind::None;
  MachineClass machineClass = MachineClass::Unknown;  // as the loader found it
  Carrier carrier = Carrier::Other;                   // what held the program
  MemoryImage memoryImage{};
  OutputPalette outputPalette = StandardPalette();
  std::string listingFile;  // the temporary RTF document every conversion rewrites
  std::string programFile;  // the file last opened into memoryImage: never a save target
  WriterState writerState;
  DecoderState decoderState;
};

// Makes `state` as a newly made one, except that the memory image keeps its bytes: for a
// state reused from one program to the next, whose loading clears or fills the image anyway.
void ResetKeepingImage(ListingState& state);

// Option setters; a flag setter stores 1 for any non-zero argument, SetColumn32 stores no
// more than kMaxColumn32. None refreshes anything.
void SetColumn32(ListingOptions& o, std::int32_t n);
void SetActualNumber(ListingOptions& o, std::uint8_t flag);
void SetColourCodes(ListingOptions& o, std::uint8_t flag);
void SetBandW(ListingOptions& o, std::uint8_t flag);
void SetAllCodes(ListingOptions& o, std::uint8_t flag);
void SetKeywordHighlight(ListingOptions& o, std::uint8_t flag);
void SetWordWrap(ListingOptions& o, std::uint8_t flag);
void SetSeparateLines(ListingOptions& o, std::uint8_t flag);

// The whole listing document for the current machine kind; empty for MachineKind::None.
// One larger than kMaxListingSize was cut off there (see ListingWriter).
std::string RenderListing(ListingState& state);

// Room for the whole document, foreseen from the size of the program (and of the variables
// when they are listed), so that it is not moved while it grows.
std::size_t ForeseenDocumentSize(const ListingState& state);

// Regenerates state.listingFile (created or truncated). Returns false when the file could
// not be written.
bool ConvertListing(ListingState& state);

// Creates a new empty temporary file "lrma..." in $TMP, else $TMPDIR, else /tmp (on
// Windows %TMP%, else %TEMP%), and keeps its name in state.listingFile. On failure writes
// "tempnam couldn't create name: <reason>" to standard error and returns false.
bool MakeListingFileName(ListingState& state);

// The eight bytes of each UDG A to U as the program holds them: 168 bytes from where the UDG
// system variable (23675) points. nullopt for the ZX81, which has none, and where they would
// lie outside RAM (the ROM's own letters are not in the image).
std::optional<UdgShapes> ProgramUdgShapes(const ListingState& state);

// The viewer's plain background for the current machine kind.
inline std::int32_t PaperColour(const ListingState& s) {
  return PaperColour(s.outputPalette, s.machineKind);
}

}  // namespace listorama
