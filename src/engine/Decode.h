// The Spectrum BASIC decoder, and the memory reads and number decoder that the ZX81
// decoder shares. It walks the program area between PROG and VARS line by line and drives
// the writer; it never throws and reads nothing outside the memory image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/BasicNumber.h"
#include "engine/LineContext.h"
#include "engine/ListingTypes.h"
#include "engine/ListingWriter.h"

namespace listorama {

// Decoder state shared by both decoders.
struct DecoderState {
  int PreviousByte = -1;      // last byte handled in the current line; -1 at a line start
  int PendingParameters = 0;  // body bytes still to be taken as control-code parameters
  int parameterOwner = 0;     // the control code whose parameters are pending
  // Cached result of the last ZX81 inverse-space scan: addresses [runFirst, runLast].
  int runFirst = 1, runLast = 0;
  bool runInverse = false;
  // For differingnumbers: where in the line the decoder is, and the digits before a number.
  LineContext context;
  NumberText number;
  // The line numbered 10000 to 16383 that the Spectrum listing stopped at with program bytes
  // left, unless every line is listed; told outside the document, which stays as it was.
  std::optional<unsigned> goesOnAt;
  // In a dialect's listing: the byte before was a dialect keyword, ending with a space
  // (Spaced) or not; the next keyword's spacing follows it.
  enum class AfterDialect : unsigned char { No, Spaced, Unspaced } afterDialect = AfterDialect::No;
  // With watchDialect: some line's body starts with a byte that MayOpenAnotherDialect.
  bool mayBeDialect = false;
};

// Reads by machine address; anything outside 0x4000-0xFFFF reads as 0.
inline std::uint8_t PeekByte(const MemoryImage& memory, int address) {
  const int offset = address - kImageBase;
  if (offset < 0 || offset >= static_cast<int>(kMemoryImageSize)) return 0;
  return memory[static_cast<std::size_t>(offset)];
}
// Low byte first.
inline unsigned PeekWord(const MemoryImage& memory, int address) {
  return PeekByte(memory, address) + 256u * PeekByte(memory, address + 1);
}
// High byte first.
inline unsigned PeekWordBE(const MemoryImage& memory, int address) {
  return 256u * PeekByte(memory, address) + PeekByte(memory, address + 1);
}

// Value of the five-byte number whose first byte (after the marker) is at address.
double DecodeStoredNumber(const MemoryImage& memory, int address);

// A dialect's tokens as the decoder looks them up (Decode.cpp).
struct DialectKeys;
// nullptr for 48K/128 BASIC (and Auto, which is decided before decoding).
const DialectKeys* DialectKeysOf(Dialect dialect);

// Everything a decoder works with during one conversion.
struct DecodeContext {
  const MemoryImage& memory;
  const ListingOptions& options;
  DecoderState& state;
  ListingWriter& out;
  bool keywords128 = false;              // 163 and 164 are SPECTRUM and PLAY (Lists128Keywords)
  const DialectKeys* dialect = nullptr;  // another dialect's tokens (ChooseDialect)
  // Auto, decided after the listing: note a line that may open unlike 48K BASIC
  // (DecoderState::mayBeDialect).
  bool watchDialect = false;
};

// Token texts for codes 165-255, spacing included.
extern const std::string_view SpectrumKeywords[91];
// The texts of 163 and 164 in 128 BASIC, statement keywords spaced like the others.
extern const std::string_view Spectrum128Keywords[2];

// The whole listing from PROG to VARS, or an apology when those two frame no program; with
// the variables option the variables area follows the program.
void DecodeSpectrumProgram(DecodeContext& cx);
// One BASIC line at address (body cut at VARS); returns the address after it, or 65536 for
// a line number that ends the listing: above 9999, or with alllines above 16383.
int DecodeSpectrumLine(DecodeContext& cx, int address);
// The number of the first line from 10000 to 16383 in `program` (the bytes from PROG to
// VARS, lines framed as the decoder frames them), where the listing stops unless alllines
// asks for every line; nullopt when the program ends first (16384 and above end it).
std::optional<unsigned> FirstLineAbove9999(std::span<const std::uint8_t> program);
// One body byte; nextByte is the one after it (a ':' before a statement keyword splits).
void DecodeSpectrumByte(DecodeContext& cx, int b, int nextByte);
// A keyword token 165-255 (or 163-164 with keywords128), in bold with keyword highlighting.
void ExpandSpectrumKeyword(DecodeContext& cx, int code);
// The annotation of a hidden number whose five bytes start at address, as the options ask
// (actualnumber: always; differingnumbers: marked, where it differs from the digits before
// it, as collected in cx.state.number); `unmarked`: no digits are expected before it, as in a
// string or a REM, where the machine stores no numbers, or in DEF FN's parameter slots.
void AnnotateNumber(DecodeContext& cx, int address, bool unmarked);
// A control code below 32, or a parameter byte of the control code before it.
void HandleControlCode(DecodeContext& cx, int b);

}  // namespace listorama
