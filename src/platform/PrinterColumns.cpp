#include "platform/PrinterColumns.h"

#include <cmath>
#include <limits>

#include "engine/ListingFont.h"

namespace listorama {

std::int32_t PrinterColumnCount(PrinterDevice& printer, const RichPrinter& richPrinter,
                                std::int32_t font) {
  return PrinterColumnCount(printer, richPrinter.GetMarginLeft(), richPrinter.GetMarginRight(),
                            richPrinter.MeasureUnit(), font);
}

std::int32_t PrinterColumnCount(PrinterDevice& printer, double marginLeft, double marginRight,
                                LengthUnit unit, std::int32_t font) {
  printer.SetFont(kListingFontFamily, MeasuringPoints(font));
  const double w = printer.TextWidth(MeasuringSample()) / double{kMeasuringCount};
  const double r = printer.PixelsPerInch();
  const double pageWidth = printer.PageWidth();
  double left = marginLeft * r;
  double right = marginRight * r;
  if (unit == LengthUnit::Millimetres) {
    left *= 0.03937007874015748;
    right *= 0.03937007874015748;
  }
  // A font that measures nothing would divide by zero.
  if (!(w > 0)) return 0;
  const double columns = std::trunc((pageWidth - (left + right) - 3) / w);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (!(columns >= kLow)) return std::numeric_limits<std::int32_t>::min();
  if (columns > kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(columns);
}

}  // namespace listorama
