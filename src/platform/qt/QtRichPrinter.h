// The rich-text printer and the print dialog on Qt: QPrinter, QPrintDialog, a modeless
// QPrintPreviewDialog, QPageSetupDialog and our own page layout (platform/RichPrinter.h).
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "platform/RichPrinter.h"

class QPdfWriter;
class QPrinter;
class QPrintPreviewDialog;
class QTextDocument;
class QWidget;

namespace listorama {

class ListingView;

// Outcome of laying a document out on a printer.
struct PrintOutcome {
  int pages = 0;
  std::string error;  // "" when the pages were all printed
};

// Lays `document` out on `printer`'s pages within its page layout's margins and paints
// them with the footer, numbering from `firstPage`; the document's fonts and colours are
// kept, automatic colours print black. With `progressParent` a progress dialog with a
// Cancel button shows while printing (cancelling stops after the current page).
PrintOutcome PrintDocument(const QTextDocument& document, QPrinter& printer, int firstPage,
                           QWidget* progressParent);
// The same pages written by `writer`, set up as a PDF printer would be (resolution, page
// layout): the PDF in memory, with no file of its own.
PrintOutcome PrintDocument(const QTextDocument& document, QPdfWriter& writer, int firstPage);

// Sets the fixed page layout on `printer`: full-page mode and the margins above.
void ApplyListingPageLayout(QPrinter& printer);

class QtRichPrinter final : public RichPrinter {
 public:
  // Prints listings in the fonts and UDG shapes that `viewer` shows its own in; dialogs and
  // the preview window belong to `parent`. The
  // printer is the system's default one, or a PDF file ("listing.pdf" in the home folder,
  // the print dialog can change it) when no printer is installed.
  QtRichPrinter(const ListingView& viewer, QWidget* parent);
  ~QtRichPrinter() override;

  // A failure to print is shown in a message box.
  void PrintRichEdit(const ListingDocument& listing, int firstPage) override;
  void PrintRichEditPreview(const ListingDocument& listing) override;
  void PageDialog() override;
  double GetMarginLeft() const override;
  double GetMarginRight() const override;
  LengthUnit MeasureUnit() const override { return LengthUnit::Millimetres; }

  // The shared printer: set up by the print and page-setup dialogs, measured for the column
  // count, printed on. Each preview works on its own copy of its settings.
  QPrinter& Printer() { return *printer_; }
  // Names what is printed after the program `name`: the document's title (the PDF's too)
  // and, while printing goes to a PDF file the user has not chosen, that file:
  // ~/NAME.pdf.
  void NameDocument(const QString& name);

  // Page Setup's Print Background Colour: whether printing (the preview too) paints the
  // listing's paper. Off, as browsers print, the listing's colours stand on white paper.
  void SetPrintBackground(bool on) { printBackground_ = on; }
  bool PrintBackground() const { return printBackground_; }
  // What Print prints and the preview shows of `listing`: its text document, on its paper
  // or not.
  std::unique_ptr<QTextDocument> PrintedDocument(const ListingDocument& listing) const;

  // The preview window for `listing`, shown modeless and deleted when closed;
  // PrintRichEditPreview with the window for tests to look at.
  QPrintPreviewDialog* OpenPreview(const ListingDocument& listing);

 private:
  const ListingView& viewer_;
  QWidget* parent_;
  std::unique_ptr<QPrinter> printer_;
  QString defaultFile_;  // the PDF file set here, not by the user; empty: none
  bool printBackground_ = false;
};

// PrintDialog1: the standard print dialog on the shared printer, modal over `parent`.
class QtPrintDialog final : public PrintDialog {
 public:
  QtPrintDialog(QPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {}
  bool Execute() override;

 private:
  QPrinter& printer_;
  QWidget* parent_;
};

}  // namespace listorama
