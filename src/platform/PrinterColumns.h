// How many listing characters fit across a printed page. Print, Export as PDF and the
// converter's drawing library all list at this column count in variable column mode, so it
// lives below each of them; plain C++ over the printer as platform/PrinterDevice.h sees it.
#pragma once

#include <cstdint>

#include "platform/PrinterDevice.h"
#include "platform/RichPrinter.h"

namespace listorama {

// How many listing characters fit across the page: the width of a listing character
// measured on `printer` (engine/ListingFont.h says how), into the page width less both
// margins and 3 pixels, truncated toward zero. Zero or less when the
// margins leave no room; 0 when the font measures no width at all.
std::int32_t PrinterColumnCount(PrinterDevice& printer, const RichPrinter& richPrinter,
                                std::int32_t font);
// The same for margins given as numbers in `unit`.
std::int32_t PrinterColumnCount(PrinterDevice& printer, double marginLeft, double marginRight,
                                LengthUnit unit, std::int32_t font);

}  // namespace listorama
