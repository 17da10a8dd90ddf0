#include "app/Printing.h"

#include <string>
#include <utility>

#include "engine/ListingState.h"

namespace listorama {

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

void PrintCommands::OnPrint() {
  if (!printDialog_.Execute()) return;
  richPrinter_.PrintRichEdit(PrintedListing(), 1);
}

void PrintCommands::OnPrintPreview() {
  richPrinter_.PrintRichEditPreview(PrintedListing());
}

void PrintCommands::OnPageSetup() {
  richPrinter_.PageDialog();
}

}  // namespace listorama
