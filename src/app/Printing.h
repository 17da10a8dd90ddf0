// The Print, Print Preview and Page Setup commands: the listing is made again in memory at
// the printer's column count and handed to the rich-text printer, which lays it out on the
// page; the viewer keeps showing the screen listing, untouched.
//
// Plain C++: the printer, the rich-text printer and the print dialog come in through the
// interfaces of platform/PrinterDevice.h and platform/RichPrinter.h, the listing through a
// callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"
#include "platform/PrinterColumns.h"
#include "platform/PrinterDevice.h"
#include "platform/RichPrinter.h"

namespace listorama {

class PrintCommands {
 public:
  // `listingAt(columns)` makes the listing as the viewer would show it, at `columns`
  // columns (nullopt: the screen's options as they are), leaving the options alone.
  // `printer` is the printer the print dialog sets up: the column count is measured on the
  // printer the user chose.
  PrintCommands(const ListingOptions& options, PrinterDevice& printer, RichPrinter& richPrinter,
                PrintDialog& printDialog,
                std::function<ListingDocument(std::optional<std::int32_t> columns)> listingAt);

  std::int32_t PrinterColumnCount();
  // The listing as Print and the preview lay it out: in variable column mode made at the
  // printer's column count; in fixed column mode the screen's.
  ListingDocument PrintedListing();

  // Print dialog; if confirmed, the printed listing is printed. A cancelled dialog changes
  // nothing.
  void OnPrint();
  // The pages Print would print, from the same listing.
  void OnPrintPreview();
  // The page-setup dialog; nothing is regenerated.
  void OnPageSetup();

 private:
  const ListingOptions& options_;
  PrinterDevice& printer_;
  RichPrinter& richPrinter_;
  PrintDialog& printDialog_;
  std::function<ListingDocument(std::optional<std::int32_t>)> listingAt_;
};

}  // namespace listorama
