#include "app/Printing.h"

#include <string>
#include <utility>

#include "engine/Interface.h"

namespace listorama {

PrintCommands::PrintCommands(ListingOptions& options, PrinterDevice& printer,
                             RichPrinter& richPrinter, PrintDialog& printDialog,
                             std::function<Status()> convertAndLoad,
                             std::function<Status()> refreshKeepView)
    : options_(options),
      printer_(printer),
      richPrinter_(richPrinter),
      printDialog_(printDialog),
      convertAndLoad_(std::move(convertAndLoad)),
      refreshKeepView_(std::move(refreshKeepView)) {}

std::int32_t PrintCommands::PrinterColumnCount() {
  return listorama::PrinterColumnCount(printer_, richPrinter_, options_.font);
}

Status PrintCommands::LoadPrintedListing() {
  // In fixed column mode the listing prints as the screen shows it.
  if (!options_.resizemode) return {};
  SetColumn32(options_, PrinterColumnCount());
  return convertAndLoad_();
}

Status PrintCommands::Print1Click() {
  if (!printDialog_.Execute()) return {};
  // Printing what the viewer still shows would not be the listing asked for.
  if (Status loaded = LoadPrintedListing(); !loaded) return loaded;
  richPrinter_.PrintRichEdit(1);
  return refreshKeepView_();
}

Status PrintCommands::PrintPreview1Click() {
  const std::int32_t screenColumns = options_.column32;
  Status loaded = LoadPrintedListing();
  SetColumn32(options_, screenColumns);
  if (!loaded) return loaded;
  richPrinter_.PrintRichEditPreview();
  return refreshKeepView_();
}

void PrintCommands::PageSetup1Click() {
  richPrinter_.PageDialog();
}

}  // namespace listorama
