// The Spectrum BASIC decoder, and the memory reads and number decoder that the ZX81
// decoder shares. It walks the program area between PROG and VARS line by line and drives
// the writer; it never throws and reads nothing outside the memory image.
#pragma once

#include <cstdint>

#include "engine/ListingTypes.h"
#include "engine/Output.h"

namespace listorama {

// Decoder state shared by both decoders.
struct DecoderState {
  int PreviousByte = -1;  // last byte handled in the current line; -1 at a line start
  int PendingParameters = 0;  // body bytes still to be taken as control-code parameters
  int parameterOwner = 0;  // the control code whose parameters are pending
  // Cached result of the last ZX81 inverse-space scan: addresses [runFirst, runLast].
  int runFirst = 1, runLast = 0;
  bool runInverse = false;
};

// Reads by machine address; anything outside 0x4000-0xFFFF reads as 0.
std::uint8_t PeekByte(const MemoryImage& memory, int address);
unsigned PeekWord(const MemoryImage& memory, int address);    // low byte first
unsigned PeekWordBE(const MemoryImage& memory, int address);  // high byte first

// Value of the five-byte number whose first byte (after the marker) is at address.
double DecodeStoredNumber(const MemoryImage& memory, int address);

// Everything a decoder works with during one conversion.
struct DecodeContext {
  const MemoryImage& memory;
  const ListingOptions& options;
  DecoderState& state;
  ListingWriter& out;
};

// Token texts for codes 165-255, spacing included.
extern const char* const SpectrumKeywords[91];

void DecodeSpectrumProgram(DecodeContext& cx);
int DecodeSpectrumLine(DecodeContext& cx, int address);
void DecodeSpectrumByte(DecodeContext& cx, int b, int nextByte);
void ExpandSpectrumKeyword(DecodeContext& cx, int code);
void HandleControlCode(DecodeContext& cx, int b);

}  // namespace listorama
