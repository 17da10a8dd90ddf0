// The fonts of the desktop program: the "ZX Spectrum" listing font, which is built into the
// program so that nothing has to be installed, and the dialogs' form font.
#pragma once

#include <QFont>

namespace listorama {

inline constexpr char kListingFontFamily[] = "ZX Spectrum";

// Registers the built-in listing font, its Regular and Bold faces, with the application (once;
// later calls only report). false when the program was built without it or a face cannot be
// read; the listing is then shown in what the system has for the family.
bool LoadListingFont();

// The listing font as the viewer and the screen measurement use it: `pointSize` points (or
// 16 pixels when 0), bold as asked. Text in it needs no shaping, which keeps layout fast.
QFont ListingScreenFont(int pointSize = 0, bool bold = false);

// "MS Sans Serif" 8 pt where the system has it, else the desktop's own font.
QFont DialogFormFont();

}  // namespace listorama
