#include "engine/ListingState.h"

#include <algorithm>
#include <cstdio>

#include "common/FileUtil.h"
#include "engine/Basic128.h"
#include "engine/Decode80.h"
#include "engine/Decode81.h"
#include "engine/Dialect.h"
#include "engine/SystemVariables.h"

namespace listorama {

namespace {
std::int32_t Flag(std::uint8_t flag) {
  return flag != 0 ? 1 : 0;
}
}  // namespace

void ResetKeepingImage(ListingState& state) {
  state.options = ListingOptions{};
  state.machineKind = MachineKind::None;
  state.machineClass = MachineClass::Unknown;
  state.carrier = Carrier::Other;
  state.outputPalette = StandardPalette();
  state.listingFile.clear();
  state.programFile.clear();
  state.writerState = WriterState{};
  state.decoderState = DecoderState{};
}

void SetColumn32(ListingOptions& o, std::int32_t n) {
  // A negative count, which printing passes on, stays: the writer takes it as no limit.
  o.column32 = n > kMaxColumn32 ? kMaxColumn32 : n;
}
void SetActualNumber(ListingOptions& o, std::uint8_t flag) {
  o.actualnumber = Flag(flag);
}
void SetColourCodes(ListingOptions& o, std::uint8_t flag) {
  o.colourcodes = Flag(flag);
}
void SetBandW(ListingOptions& o, std::uint8_t flag) {
  o.bandw = Flag(flag);
}
void SetAllCodes(ListingOptions& o, std::uint8_t flag) {
  o.allcodes = Flag(flag);
}
void SetKeywordHighlight(ListingOptions& o, std::uint8_t flag) {
  o.keywordhighlight = Flag(flag);
}
void SetWordWrap(ListingOptions& o, std::uint8_t flag) {
  o.wordwrap = Flag(flag);
}
void SetSeparateLines(ListingOptions& o, std::uint8_t flag) {
  o.separatelines = Flag(flag);
}

// A listing takes about two bytes for each program byte; the number annotations add some
// six, continuation lines and bold keywords two.
std::size_t ForeseenDocumentSize(const ListingState& state) {
  const bool zx81 = state.machineKind == MachineKind::ZX81,
             zx80 = state.machineKind == MachineKind::ZX80;
  const int programStart = zx81   ? kZx81FirstLine
                           : zx80 ? kZx80FirstLine
                                  : static_cast<int>(PeekWord(state.memoryImage, kProg));
  const int programEnd = static_cast<int>(PeekWord(state.memoryImage, zx81   ? kZx81DFile
                                                                      : zx80 ? kZx80Vars
                                                                             : kVars));
  const int varsEnd = static_cast<int>(PeekWord(state.memoryImage, zx81   ? kZx81ELine
                                                                   : zx80 ? kZx80ELine
                                                                          : kELine));
  std::size_t bytes = static_cast<std::size_t>(std::max(0, programEnd - programStart));
  if (state.options.variables) bytes += static_cast<std::size_t>(std::max(0, varsEnd - programEnd));
  const ListingOptions& o = state.options;
  const std::size_t perByte = 2 + (o.actualnumber || o.differingnumbers ? 6 : 0) +
                              (o.separatelines || o.splitlines || o.keywordhighlight ? 2 : 0);
  return std::min(bytes, kMemoryImageSize) * perByte + 4096;
}

std::string RenderListing(ListingState& state) {
  std::string document;
  if (state.machineKind != MachineKind::Spectrum && !IsZx8x(state.machineKind)) return document;
  // A composed listing leaves the document its header alone.
  if (state.writerState.model == nullptr) document.reserve(ForeseenDocumentSize(state));
  ListingWriter writer(state.writerState, state.options, state.outputPalette, state.machineKind,
                       document);
  const auto choose = [&state] {
    return ChooseDialect(state.options, state.machineKind, state.machineClass, state.carrier,
                         state.memoryImage)
        .dialect;
  };
  const auto decode = [&](Dialect dialect, bool watch) {
    // Another dialect's table says what 163 and 164 are.
    DecodeContext cx{
        state.memoryImage,
        state.options,
        state.decoderState,
        writer,
        dialect == Dialect::Sinclair && Lists128Keywords(state.options, state.machineKind,
                                                         state.machineClass, state.memoryImage),
        DialectKeysOf(dialect),
        watch};
    if (state.machineKind == MachineKind::ZX81)
      DecodeZx81Program(cx);
    else if (state.machineKind == MachineKind::ZX80)
      DecodeZx80Program(cx);
    else
      DecodeSpectrumProgram(cx);
  };
  // Auto: the listing is made as 48K BASIC, noting on the way whether a line may open as
  // another dialect's; only then is the program read for its dialect, and listed again if
  // it is one. A plain program is so read once. A document composed for a model piece by
  // piece cannot be made twice: there the dialect is decided first.
  const bool later = state.machineKind == MachineKind::Spectrum &&
                     DialectOption(state.options.dialect) == Dialect::Auto &&
                     state.writerState.model == nullptr;
  if (!later) {
    decode(choose(), false);
    return document;
  }
  decode(Dialect::Sinclair, true);
  if (state.decoderState.mayBeDialect)
    if (const Dialect dialect = choose(); dialect != Dialect::Sinclair) decode(dialect, false);
  return document;
}

std::optional<UdgShapes> ProgramUdgShapes(const ListingState& state) {
  if (state.machineKind != MachineKind::Spectrum) return std::nullopt;
  const int udg = static_cast<int>(PeekWord(state.memoryImage, kUdg));
  if (udg < kImageBase || udg + 21 * 8 > 0x10000) return std::nullopt;
  UdgShapes shapes{};
  for (int i = 0; i < 21 * 8; ++i)
    shapes[static_cast<std::size_t>(i / 8)][static_cast<std::size_t>(i % 8)] =
        PeekByte(state.memoryImage, udg + i);
  return shapes;
}

bool ConvertListing(ListingState& state) {
  const std::string document = RenderListing(state);
  std::FILE* f = OpenFile(state.listingFile, "wb");
  if (!f) return false;
  const bool written = std::fwrite(document.data(), 1, document.size(), f) == document.size();
  return std::fclose(f) == 0 && written;
}

bool MakeListingFileName(ListingState& state) {
  const Result<std::string> name = CreateTemporaryFile("lrma");
  if (!name) {
    std::fprintf(stderr, "tempnam couldn't create name: %s\n", name.error().reason.c_str());
    return false;
  }
  state.listingFile = *name;
  return true;
}

}  // namespace listorama
