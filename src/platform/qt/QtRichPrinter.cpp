#include "platform/qt/QtRichPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTextDocument>
#include <algorithm>

#include "platform/qt/ListingView.h"
#include "platform/qt/TextDocumentBuilder.h"

namespace listorama {
namespace {

// Margins in millimetres: left, top, right, bottom.
constexpr double kMarginLeft = 25;
constexpr double kMarginTop = 30;
constexpr double kMarginRight = 15;
constexpr double kMarginBottom = 25;
// The footer's column, measured from the left margin; its text is aligned to the right edge.
constexpr double kFooterColumnWidth = 100;

QFont FooterFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(10);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QString Destination(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat)
    return QStringLiteral("the file ") + printer.outputFileName();
  return QStringLiteral("the printer ") + printer.printerName();
}

// What a preview shows, taken when it was asked for, with a printer of its own so that
// later page setups and prints do not reach into an open preview window.
class PreviewSnapshot : public QObject {
 public:
  PreviewSnapshot(const QTextDocument& document, const QPrinter& like)
      : document_(document.clone()), printer_(QPrinter::HighResolution) {
    if (like.outputFormat() == QPrinter::NativeFormat)
      printer_.setPrinterName(like.printerName());
    else
      printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(like.resolution());
    printer_.setPageLayout(like.pageLayout());
    printer_.setColorMode(like.colorMode());
  }
  QPrinter& Printer() { return printer_; }
  const QTextDocument& Document() const { return *document_; }

 private:
  std::unique_ptr<QTextDocument> document_;
  QPrinter printer_;
};

}  // namespace

void ApplyListingPageLayout(QPrinter& printer) {
  // Full-page mode: the painter starts at the paper's corner and the margins are ours.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom),
                         QPageLayout::Millimeter);
}

namespace {

// What the pages are painted on, and what becomes of them: a printer, or a PDF writer whose
// bytes its caller keeps.
void UseFullPage(QPrinter& printer) {
  printer.setFullPage(true);
}
void UseFullPage(QPdfWriter& writer) {
  QPageLayout page = writer.pageLayout();
  page.setMode(QPageLayout::FullPageMode);
  writer.setPageLayout(page);
}
void Abort(QPrinter& printer) {
  printer.abort();
}
void Abort(QPdfWriter&) {}
// Whether a painter that would not end lost the pages: a printer says so by its state.
bool Failed(const QPrinter& printer) {
  return printer.printerState() == QPrinter::Error;
}
bool Failed(const QPdfWriter&) {
  return true;
}
QString Destination(const QPdfWriter&) {
  return QStringLiteral("the PDF");
}

// PrintDocument on a printer or a PDF writer, which paint pages alike.
template <class Device>
PrintOutcome PrintPages(const QTextDocument& source, Device& printer, int firstPage,
                        QWidget* progressParent) {
  PrintOutcome outcome;
  UseFullPage(printer);
  const QPageLayout page = printer.pageLayout();
  const QRectF paper = page.fullRectPixels(printer.resolution());
  const QMarginsF margins = page.margins(QPageLayout::Millimeter);
  const double pixelsPerMm = printer.resolution() / 25.4;
  const QRectF body(margins.left() * pixelsPerMm, margins.top() * pixelsPerMm,
                    paper.width() - (margins.left() + margins.right()) * pixelsPerMm,
                    paper.height() - (margins.top() + margins.bottom()) * pixelsPerMm);
  if (body.width() < 1 || body.height() < 1) {
    outcome.error = "The margins leave no room for the listing on the page.";
    return outcome;
  }

  QPainter painter;
  if (!painter.begin(&printer)) {
    outcome.error =
        "The listing could not be printed: cannot open " + Destination(printer).toStdString() + ".";
    return outcome;
  }
  // A copy laid out for the printer's resolution and page; the viewer keeps its own layout.
  std::unique_ptr<QTextDocument> document(source.clone());
  RegisterUdgObjects(*document);
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  layout->setPaintDevice(painter.device());
  document->setPageSize(body.size());
  const int pageCount = document->pageCount();

  std::unique_ptr<QProgressDialog> progress;
  if (progressParent) {
    progress = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, pageCount,
                                                 progressParent);
    progress->setWindowTitle(QStringLiteral("Printing"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
  }

  const QFont footerFont = FooterFont();
  const QRectF footer(body.left(), paper.height() - margins.bottom() * pixelsPerMm,
                      kFooterColumnWidth * pixelsPerMm, margins.bottom() * pixelsPerMm);
  for (int i = 0; i < pageCount; ++i) {
    if (progress) {
      progress->setLabelText(QStringLiteral("Printing page %1 of %2").arg(i + 1).arg(pageCount));
      progress->setValue(i);
      if (progress->wasCanceled()) {
        Abort(printer);
        break;
      }
    }
    if (i > 0 && !printer.newPage()) {
      outcome.error = "The listing could not be printed: " + Destination(printer).toStdString() +
                      " took no further page.";
      break;
    }
    painter.save();
    const QRectF view(0, i * body.height(), body.width(), body.height());
    painter.translate(body.left(), body.top() - view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    layout->draw(&painter, context);
    painter.restore();

    painter.setFont(footerFont);
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1").arg(firstPage + i));
    ++outcome.pages;
  }
  if (progress) progress->setValue(pageCount);
  if (!painter.end() && outcome.error.empty() && Failed(printer))
    outcome.error =
        "The listing could not be printed to " + Destination(printer).toStdString() + ".";
  return outcome;
}

}  // namespace

PrintOutcome PrintDocument(const QTextDocument& document, QPrinter& printer, int firstPage,
                           QWidget* progressParent) {
  return PrintPages(document, printer, firstPage, progressParent);
}

PrintOutcome PrintDocument(const QTextDocument& document, QPdfWriter& writer, int firstPage) {
  return PrintPages(document, writer, firstPage, nullptr);
}

QtRichPrinter::QtRichPrinter(const ListingView& viewer, QWidget* parent)
    : viewer_(viewer),
      parent_(parent),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  if (QPrinterInfo::availablePrinters().isEmpty() ||
      printer_->outputFormat() == QPrinter::PdfFormat) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    if (printer_->outputFileName().isEmpty()) {
      defaultFile_ = QDir::home().filePath(QStringLiteral("listing.pdf"));
      printer_->setOutputFileName(defaultFile_);
    }
  }
  ApplyListingPageLayout(*printer_);
}

void QtRichPrinter::NameDocument(const QString& name) {
  printer_->setDocName(name);
  if (name.isEmpty() || defaultFile_.isEmpty() || printer_->outputFileName() != defaultFile_)
    return;
  defaultFile_ = QDir::home().filePath(name + QStringLiteral(".pdf"));
  printer_->setOutputFileName(defaultFile_);
}

QtRichPrinter::~QtRichPrinter() = default;

std::unique_ptr<QTextDocument> QtRichPrinter::PrintedDocument(
    const ListingDocument& listing) const {
  return viewer_.TextDocumentOf(listing, printBackground_);
}

void QtRichPrinter::PrintRichEdit(const ListingDocument& listing, int firstPage) {
  const PrintOutcome outcome =
      PrintDocument(*PrintedDocument(listing), *printer_, firstPage, parent_);
  if (!outcome.error.empty())
    QMessageBox::warning(parent_, QStringLiteral("Print"), QString::fromStdString(outcome.error));
}

QPrintPreviewDialog* QtRichPrinter::OpenPreview(const ListingDocument& listing) {
  auto* snapshot = new PreviewSnapshot(*PrintedDocument(listing), *printer_);
  auto* dialog = new QPrintPreviewDialog(&snapshot->Printer(), parent_);
  // Made a child only now, after the dialog's own parts: it is deleted after them, so the
  // printer outlives everything in the dialog that refers to it.
  snapshot->setParent(dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::NonModal);
  QObject::connect(
      dialog, &QPrintPreviewDialog::paintRequested, snapshot,
      [snapshot](QPrinter* printer) { PrintDocument(snapshot->Document(), *printer, 1, nullptr); });
  dialog->show();
  return dialog;
}

void QtRichPrinter::PrintRichEditPreview(const ListingDocument& listing) {
  OpenPreview(listing);
}

void QtRichPrinter::PageDialog() {
  QPageSetupDialog dialog(printer_.get(), parent_);
  // Qt's own dialog (not a system one, which has no layout) takes the option above its
  // buttons.
  QCheckBox* background = nullptr;
  if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) {
    background = new QCheckBox(QStringLiteral("Print &Background Colour"), &dialog);
    background->setObjectName(QStringLiteral("printBackground"));
    background->setToolTip(
        QStringLiteral("Paint the listing's paper colour; otherwise it prints on white paper"));
    background->setChecked(printBackground_);
    layout->insertWidget(std::max(0, layout->count() - 1), background);
  }
  if (dialog.exec() == QDialog::Accepted && background) printBackground_ = background->isChecked();
}

double QtRichPrinter::GetMarginLeft() const {
  return printer_->pageLayout().margins(QPageLayout::Millimeter).left();
}

double QtRichPrinter::GetMarginRight() const {
  return printer_->pageLayout().margins(QPageLayout::Millimeter).right();
}

bool QtPrintDialog::Execute() {
  QPrintDialog dialog(&printer_, parent_);
  // The whole listing is printed: no page ranges or selection to offer.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace listorama
