// The interlocks between the option commands: showing colour codes forces black and white,
// showing all codes also forces colour codes on and end-of-line flags off. What they
// override is remembered in memory only and given back when the command is switched off.
//
// One pure function of the options and the three menu items the interlocks act on, so the
// desktop menu and the command line's flags agree by construction.
#pragma once

#include "engine/ListingTypes.h"
#include "options/SettingsFile.h"

namespace listorama {

// The two commands that show the program's codes.
enum class CodeView { ColourCodes, AllCodes };

// What the interlocks remember while a code view is on; all false at start.
struct InterlockMemory {
  bool colourCodesBlackWhite = false;  // by Show Colour Codes
  bool allCodesBlackWhite = false;     // by Show All Codes, from here on
  bool allCodesColourCodes = false;
  bool allCodesInterpretEol = false;
  bool allCodesBlackWhiteEnabled = false;
  friend bool operator==(const InterlockMemory&, const InterlockMemory&) = default;
};

struct OptionInterlockState {
  ListingOptions options;
  MenuItemState blackWhite;    // Black & White
  MenuItemState colourCodes;   // Show Colour Codes
  MenuItemState interpretEol;  // Interpret EOL Flags
  InterlockMemory memory;
};

// `view` has just been switched on (`on`) or off: its own option (colourcodes or allcodes)
// follows, then what it forces or gives back.
//
// Show Colour Codes on: remembers Black & White's mark; bandw 1, Black & White checked
// and disabled. Off: Black & White and bandw from the remembered mark, Black & White enabled.
//
// Show All Codes on: remembers the marks of the three items and whether Black & White was
// enabled; colourcodes 1, bandw 1, inteol 0; Black & White and Show Colour Codes checked
// and disabled, Interpret EOL Flags unchecked and disabled. Off: the three marks, bandw,
// colourcodes and inteol from the remembered marks; Interpret EOL Flags and Show Colour
// Codes enabled; Black & White enabled exactly when Show Colour Codes is now unchecked.
OptionInterlockState SwitchCodeView(CodeView view, bool on, OptionInterlockState state);

// `options` with `view` switched on, as the menu would leave them when every item shows
// its option; what the command line's --colour-codes and --all-codes do.
ListingOptions WithCodeView(CodeView view, const ListingOptions& options);

}  // namespace listorama
