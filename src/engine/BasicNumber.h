// Numbers as the two machines show and read them: the text PRINT gives for a value, the value
// the ROM's number reader makes of the digits typed into a program line, and whether a hidden
// five-byte value tells another story than its digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ListingTypes.h"

namespace listorama {

// What PRINT shows for value: at most 8 significant digits (rounded half up), no trailing
// zeros, "0.5" but ".05", and E notation ("1E+8", "1.2345679E+8", "1E-6") for 9 or more digits
// before the point on the Spectrum (14 or more on the ZX81, which pads 8 digits with zeros up
// to 13) and for more than four zeros after it on both.
std::string FormatBasicNumber(double value, MachineKind machine);

// What a mark shows for a hidden number `stored` that differs from its `digits`: the value
// as PRINT shows it, with as many more significant digits as it takes to read otherwise than
// the digits' own value would.
std::string FormatDifferingNumber(double stored, std::optional<double> digits, MachineKind machine);

// Collects the characters of the number literal typed just before a hidden number: digits, a
// point, an E with an optional sign and digits, or the 0s and 1s after BIN. Spaces are
// skipped, as the ROM's reader skips them.
class NumberText {
 public:
  // One character of the line (ASCII); anything that cannot continue a number starts over.
  void Add(char c);
  // The BIN token: binary digits follow; with none, BIN is worth 0.
  void StartBinary();
  void Reset();
  // The value the ROM stores for the text, to within its own rounding (values too small for
  // the machine become 0); nullopt when the text is no number.
  std::optional<double> Value() const;

 private:
  std::string text_;
  bool binary_ = false;
  bool point_ = false;
  bool exponent_ = false;
};

// True when stored differs from the value of its digits by more than the ROM's reader could
// have made of them (one part in 2^24), or when there are no digits at all.
bool NumberDiffers(double stored, std::optional<double> digits);

}  // namespace listorama
