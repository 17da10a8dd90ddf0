// The Print, Print Preview and Page Setup commands: the listing is generated again at the
// printer's column count, handed to the rich-text printer, and the screen listing is put
// back by the usual refresh.
//
// Plain C++: the printer, the rich-text printer and the print dialog come in through the
// interfaces of platform/PrinterDevice.h and platform/RichPrinter.h, the window's work
// through two callbacks.
#pragma once

#include <cstdint>
#include <functional>

#include "common/Result.h"
#include "engine/ListingTypes.h"
#include "platform/PrinterColumns.h"
#include "platform/PrinterDevice.h"
#include "platform/RichPrinter.h"

namespace listorama {

class PrintCommands {
 public:
  // `convertAndLoad`: ConvertListing, then load ListingFile into the viewer, keeping the
  // place in the screen listing for `refreshKeepView`: RefreshListing(KeepView).
  // `printer` is the printer the print dialog sets up: the column count is measured on the
  // printer the user chose.
  PrintCommands(ListingOptions& options, PrinterDevice& printer, RichPrinter& richPrinter,
                PrintDialog& printDialog, std::function<Status()> convertAndLoad,
                std::function<Status()> refreshKeepView);

  std::int32_t PrinterColumnCount();
  // The listing as Print and the preview lay it out: in variable column mode made again at
  // the printer's column count and loaded; in fixed column mode the screen's, as it is.
  Status LoadPrintedListing();

  // Print dialog; if confirmed: in variable column mode the listing at the printer's
  // column count, then print, then refresh. A cancelled dialog changes nothing. A listing
  // that could not be made is not printed; its failure, or the refresh's, is returned.
  Status Print1Click();
  // The pages Print would print, from the same listing; column32 is as before afterwards.
  // Fails as Print.
  Status PrintPreview1Click();
  // The page-setup dialog; nothing is regenerated.
  void PageSetup1Click();

 private:
  ListingOptions& options_;
  PrinterDevice& printer_;
  RichPrinter& richPrinter_;
  PrintDialog& printDialog_;
  std::function<Status()> convertAndLoad_;
  std::function<Status()> refreshKeepView_;
};

}  // namespace listorama
