#include "app/Printing.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/ListingFont.h"

namespace listorama {

std::int32_t PrinterColumnCount(PrinterDevice& printer, const RichPrinter& richPrinter,
                                std::int32_t font) {
  return PrinterColumnCount(printer, richPrinter.GetMarginLeft(), richPrinter.GetMarginRight(),
                            richPrinter.MeasureUnit(), font);
}

std::int32_t PrinterColumnCount(PrinterDevice& printer, double marginLeft, double marginRight,
                                TMeasureUnit unit, std::int32_t font) {
  printer.SetFont(kListingFontFamily, MeasuringPoints(font));
  const double w = printer.TextWidth(MeasuringSample()) / double{kMeasuringCount};
  const double r = printer.PixelsPerInch();
  const double pageWidth = printer.PageWidth();
  double left = marginLeft * r;
  double right = marginRight * r;
  if (unit == TMeasureUnit::muMillimeters) {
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

PrintCommands::PrintCommands(
    const ListingOptions& options, PrinterDevice& printer, RichPrinter& richPrinter,
    PrintDialog& printDialog,
    std::function<ListingDocument(std::optional<std::int32_t> columns)> listingAt)
    : options_(options),
      printer_(printer),
      richPrinter_(richPrinter),
      printDialog_(printDialog),
      listingAt_(std::move(listingAt)) {}

std::int32_t PrintCommands::PrinterColumnCount() {
  return listorama::PrinterColumnCount(printer_, richPrinter_, options_.font);
}

ListingDocument PrintCommands::PrintedListing() {
  // In fixed column mode the listing prints as the screen shows it.
  if (!options_.resizemode) return listingAt_(std::nullopt);
  return listingAt_(PrinterColumnCount());
}

void PrintCommands::Print1Click() {
  if (!printDialog_.Execute()) return;
  richPrinter_.PrintRichEdit(PrintedListing(), 1);
}

void PrintCommands::PrintPreview1Click() {
  richPrinter_.PrintRichEditPreview(PrintedListing());
}

void PrintCommands::PageSetup1Click() {
  richPrinter_.PageDialog();
}

}  // namespace listorama
