// File > Export as PDF, Export as Image and Export as Text: the listing drawn by the same
// code as the converter's --format pdf, png and svg (platform/qt/ListingExport.h), and
// written as its --format text, html and bas write it (document/ListingOutputs.h). None of
// them writes over the program file the listing shows.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <algorithm>
#include <iterator>

#include "app/Printing.h"
#include "app/Save.h"
#include "common/FileUtil.h"
#include "desktop/AppWindow.h"
#include "document/HtmlRender.h"
#include "document/ListingModel.h"
#include "document/ListingOutputs.h"
#include "document/ShownListing.h"
#include "platform/qt/ListingExport.h"

namespace listorama {

namespace {

constexpr char kExportFailed[] = "The listing could not be exported as";

// The formats Export as Text writes, told by the file name's ending as the converter tells
// them; text for any other name.
constexpr OutputFormat kTextFormats[] = {OutputFormat::Text, OutputFormat::Html, OutputFormat::Bas};

std::optional<OutputFormat> TextFormatOf(const std::string& path) {
  const std::optional<OutputFormat> format = FormatFromName(path);
  if (format && std::find(std::begin(kTextFormats), std::end(kTextFormats), *format) !=
                    std::end(kTextFormats))
    return format;
  return std::nullopt;
}

}  // namespace

Status AppWindow::ExportText(const std::string& path) {
  if (const Status refused = RefuseProgramFile(path, state_.programFile, kExportFailed); !refused)
    return refused;
  ListingState copy = state_;
  const std::string out =
      RenderWrittenOutput(copy, TextFormatOf(path).value_or(OutputFormat::Text),
                          std::string(NameOf(copy.programFile)), Programs().CurrentLabel());
  return WriteFileAtomically(path, out);
}

Status AppWindow::ExportPdf(const std::string& path) {
  if (const Status refused = RefuseProgramFile(path, state_.programFile, kExportFailed); !refused)
    return refused;
  // A PDF printer with the shared printer's page, margins and orientation: the pages Print
  // gives when it prints to PDF, the listing at their column count in variable column mode.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageLayout(RichPrinter1->Printer().pageLayout());
  printer.setDocName(RichPrinter1->Printer().docName());  // the PDF's title
  ListingState copy = state_;
  if (copy.options.resizemode) {
    QtPrinterDevice device(printer);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    SetColumn32(copy.options, PrinterColumnCount(device, margins.left(), margins.right(),
                                                 LengthUnit::Millimetres, copy.options.font));
  }
  std::optional<UdgShapes> udgShapes;
  if (copy.options.udgshapes) udgShapes = ProgramUdgShapes(copy);
  ListingDocument listing = ListingModel(copy, InverseStyle::None);
  KeepAnnotationsWhole(listing);  // the pages Print gives
  const std::optional<ColourEntry> leftOutPaper =
      RichPrinter1->PrintBackground() ? std::nullopt : std::optional(ListingPaper(copy));
  const Result<std::string> pdf = ListingPdf(listing, printer, udgShapes, leftOutPaper);
  if (!pdf) return pdf.error();
  return WriteFileAtomically(path, *pdf);
}

Status AppWindow::ExportImage(const std::string& path) {
  if (const Status refused = RefuseProgramFile(path, state_.programFile, kExportFailed); !refused)
    return refused;
  ImageRequest request;
  // SVG by its ending, PNG otherwise.
  request.svg = FormatFromName(path) == OutputFormat::Svg;
  const Rgb paper = UnpackColour(ListingPane->Background());
  request.paper = ColourEntry{false, paper.red, paper.green, paper.blue};
  request.udgShapes = ListingPane->UdgShapesShown();
  // The rows as written: the image sets every character in a whole cell, annotations too.
  ListingState copy = state_;
  const Result<std::string> image = ListingImage(ListingModel(copy, InverseStyle::None), request);
  if (!image) return image.error();
  return WriteFileAtomically(path, *image);
}

QString AppWindow::SuggestedExportPath(const char* ending) const {
  const std::string name = commands_->SuggestedName(ending);
  if (name.empty()) return {};
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).absoluteFilePath();
}

bool AppWindow::ConfirmExport(const QString& path) {
  return ConfirmTarget(QFile::encodeName(path).toStdString(), state_.programFile, kExportFailed,
                       messages_, "Listorama");
}

void AppWindow::OnExportPdf() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Export as PDF"), SuggestedExportPath(".pdf"),
      QStringLiteral("PDF files (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty() || !ConfirmExport(path)) return;
  if (const Status done = ExportPdf(path.toStdString()); !done)
    messages_.Warn("Listorama", done.error().Message());
}

void AppWindow::OnExportImage() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Export as Image"), SuggestedExportPath(".png"),
      QStringLiteral("PNG images (*.png);;SVG images (*.svg)"), nullptr,
      QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty() || !ConfirmExport(path)) return;
  if (const Status done = ExportImage(path.toStdString()); !done)
    messages_.Warn("Listorama", done.error().Message());
}

void AppWindow::OnExportText() {
  QString filter;
  QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Export as Text"), SuggestedExportPath(".txt"),
      QStringLiteral("Text files (*.txt);;HTML pages (*.html);;BASIC text for zmakebas (*.bas)"),
      &filter, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  // A name without one of the endings takes the one of the kind chosen in the dialog.
  if (!TextFormatOf(path.toStdString())) {
    for (const OutputFormat format : kTextFormats)
      if (const QLatin1String ending(FormatEnding(format));
          filter.contains(QLatin1Char('*') + ending + QLatin1Char(')'))) {
        path += ending;
        break;
      }
  }
  if (!ConfirmExport(path)) return;
  if (const Status done = ExportText(path.toStdString()); !done)
    messages_.Warn("Listorama", done.error().Message());
}

}  // namespace listorama
