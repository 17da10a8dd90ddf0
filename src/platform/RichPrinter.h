// Printing a listing: the rich-text printer (RichPrinter1) with its page layout, preview
// window and page-setup dialog, and the print dialog (PrintDialog1), as the print commands
// rely on them. The listing is laid out on the page as the viewer would show it, in its
// fonts; the viewer itself is left as it is.
//
// Pages: margins top 30, bottom 25, left 25, right 15 mm from the paper's edge (the page
// setup dialog changes them and the orientation for the rest of the run); no header text;
// the footer "Page N" in Courier New 10 pt, right-aligned in a column 100 mm wide from the
// left margin.
#pragma once

#include "engine/ListingDocument.h"

namespace listorama {

enum class LengthUnit { Millimetres, Inches };

class RichPrinter {
 public:
  virtual ~RichPrinter() = default;
  // Prints all of `listing`, numbering pages from `firstPage`; returns when done. A
  // failure to print is reported to the user by the printer itself.
  virtual void PrintRichEdit(const ListingDocument& listing, int firstPage) = 0;
  // Lays `listing` out as it would print and shows it in a preview window that stays open
  // on its own; the listing is taken during the call.
  virtual void PrintRichEditPreview(const ListingDocument& listing) = 0;
  // The page-setup dialog; margins and orientation chosen there are kept.
  virtual void PageDialog() = 0;
  // Margins in the unit that MeasureUnit names.
  virtual double GetMarginLeft() const = 0;
  virtual double GetMarginRight() const = 0;
  virtual LengthUnit MeasureUnit() const = 0;
};

class PrintDialog {
 public:
  virtual ~PrintDialog() = default;
  // true when the user chose to print, false when cancelled.
  virtual bool Execute() = 0;
};

}  // namespace listorama
