#include "app/Interlocks.h"

#include "engine/Interface.h"

namespace listorama {

OptionInterlocks::OptionInterlocks(ListingOptions& options, MenuItem& blackWhite,
                                   MenuItem& showColourCodes, MenuItem& interpretEolFlags)
    : options_(options),
      blackWhite_(blackWhite),
      showColourCodes_(showColourCodes),
      interpretEolFlags_(interpretEolFlags) {}

void OptionInterlocks::ShowColourCodesChanged(bool checked) {
  if (checked) {
    colourCodesBlackWhite_ = blackWhite_.Checked();
    SetBandW(options_, 1);
    blackWhite_.SetChecked(true);
    blackWhite_.SetEnabled(false);
  } else {
    blackWhite_.SetChecked(colourCodesBlackWhite_);
    SetBandW(options_, colourCodesBlackWhite_ ? 1 : 0);
    blackWhite_.SetEnabled(true);
  }
}

void OptionInterlocks::ShowAllCodesChanged(bool checked) {
  if (checked) {
    allCodesBlackWhite_ = blackWhite_.Checked();
    allCodesColourCodes_ = showColourCodes_.Checked();
    allCodesInterpretEol_ = interpretEolFlags_.Checked();
    allCodesBlackWhiteEnabled_ = blackWhite_.Enabled();
    SetColourCodes(options_, 1);
    SetBandW(options_, 1);
    options_.inteol = 0;
    blackWhite_.SetChecked(true);
    blackWhite_.SetEnabled(false);
    showColourCodes_.SetChecked(true);
    showColourCodes_.SetEnabled(false);
    interpretEolFlags_.SetChecked(false);
    interpretEolFlags_.SetEnabled(false);
  } else {
    blackWhite_.SetChecked(allCodesBlackWhite_);
    showColourCodes_.SetChecked(allCodesColourCodes_);
    interpretEolFlags_.SetChecked(allCodesInterpretEol_);
    interpretEolFlags_.SetEnabled(true);
    options_.inteol = allCodesInterpretEol_ ? 1 : 0;
    SetBandW(options_, allCodesBlackWhite_ ? 1 : 0);
    SetColourCodes(options_, allCodesColourCodes_ ? 1 : 0);
    showColourCodes_.SetEnabled(true);
    // The remembered enabled state is not given back: Black & White follows Show Colour
    // Codes, which may have been restored to checked.
    blackWhite_.SetEnabled(!showColourCodes_.Checked());
  }
}

}  // namespace listorama
