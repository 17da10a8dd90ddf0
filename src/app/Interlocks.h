// The interlocks between the option commands: showing colour codes forces black and white,
// showing all codes also forces colour codes on and end-of-line flags off. What they
// override is remembered in memory only and given back when the command is switched off.
#pragma once

#include "engine/ListingTypes.h"
#include "platform/MenuItem.h"

namespace listorama {

class OptionInterlocks {
 public:
  // The three menu items the interlocks act on; all must outlive this object.
  OptionInterlocks(ListingOptions& options, MenuItem& blackWhite, MenuItem& showColourCodes,
                   MenuItem& interpretEolFlags);

  // Show Colour Codes has just become checked (true) or unchecked (false).
  void ShowColourCodesChanged(bool checked);
  // Show All Codes has just become checked (true) or unchecked (false).
  void ShowAllCodesChanged(bool checked);

 private:
  ListingOptions& options_;
  MenuItem& blackWhite_;
  MenuItem& showColourCodes_;
  MenuItem& interpretEolFlags_;

  // Remembered by Show Colour Codes.
  bool colourCodesBlackWhite_ = false;
  // Remembered by Show All Codes.
  bool allCodesBlackWhite_ = false;
  bool allCodesColourCodes_ = false;
  bool allCodesInterpretEol_ = false;
  bool allCodesBlackWhiteEnabled_ = false;
};

}  // namespace listorama
