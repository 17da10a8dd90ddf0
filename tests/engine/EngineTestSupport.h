// Builders for memory images and helpers to look at listing documents.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ListingState.h"

namespace listorama::test {

using Bytes = std::vector<std::uint8_t>;

// A Spectrum program at PROG = 23755 with VARS right after it.
class SpectrumProgram {
 public:
  // Adds a line; the closing ENTER is appended unless `withEnter` is false.
  SpectrumProgram& Line(unsigned number, const Bytes& body, bool withEnter = true);
  // Raw bytes in the program area, for damaged headers.
  SpectrumProgram& Raw(const Bytes& bytes);
  void Store(MemoryImage& image) const;
  int prog = 23755;

 private:
  Bytes bytes_;
};

// A ZX81 program at 16509 with D_FILE right after it.
class Zx81Program {
 public:
  Zx81Program& Line(unsigned number, const Bytes& body, bool withNewline = true);
  Zx81Program& Raw(const Bytes& bytes);
  void Store(MemoryImage& image) const;

 private:
  Bytes bytes_;
};

// Stores a word low byte first at a machine address, as the system variables hold it.
void PokeWord(MemoryImage& image, int address, unsigned value);

Bytes Text(const std::string& s);
Bytes Concat(std::initializer_list<Bytes> parts);

// Five-byte numbers: the small-integer form of -65535..65535, and the floating form nearest
// to value, its 32-bit mantissa moved by `ulps` units.
Bytes SmallInt(int n);
Bytes StoredFloat(double value, int ulps = 0);

// Default options in black and white, which keeps colour words out of expected texts.
ListingOptions Plain();

// Renders the image with the given options.
std::string Render(MachineKind kind, const MemoryImage& image, const ListingOptions& options,
                   MachineClass machineClass = MachineClass::Unknown);
std::string RenderSpectrum(const SpectrumProgram& p, const ListingOptions& options = {});
std::string RenderZx81(const Zx81Program& p, const ListingOptions& options = {});
// The Spectrum listing of one line 10 as readable text (Show), without the first colour
// words and the "  10<sep>" prefix.
std::string ListLine(const Bytes& body, const ListingOptions& options = Plain());

// The document after the header (items 1-10), i.e. the output lines and the closing braces.
std::string Body(const std::string& document);
// Replaces bytes >= 0x80 and CR LF by readable escapes: <A0>, "\r\n" -> "|".
std::string Show(const std::string& bytes);
// The output lines of Show(Body(document)) without their separators ("\par ", "\line ")
// and with 0xA0 as a plain space; the closing braces are left out.
std::vector<std::string> OutputLines(const std::string& document);

}  // namespace listorama::test
