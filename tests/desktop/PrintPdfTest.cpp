// Printing a real listing to PDF through the Qt stand-ins, and the preview window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/Printing.h"
#include "document/RtfReader.h"
#include "engine/ListingState.h"
#include "import/Import.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/ListingView.h"
#include "platform/qt/PosixProcess.h"
#include "platform/qt/QtPrinterDevice.h"
#include "platform/qt/QtRichPrinter.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "export_print_pdf_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    LoadListingFont();
    return a;
  }();
  return *app;
}

QString OutputDir() {
  const QString dir = QStringLiteral(LISTORAMA_BINARY_DIR "/export-output");
  QDir().mkpath(dir);
  return dir;
}

// Standard output of a program, or nullopt when it is not installed or fails.
std::optional<QString> RunTool(const QString& program, const QStringList& args) {
  if (FindProgram(program.toStdString()).empty()) return std::nullopt;
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The example program colours.z80 (colour codes, graphics, UDGs), its lines repeated
// `copies` times under new numbers so that the listing runs over several pages.
ListingState LongListingState(int copies) {
  ListingState state;
  const Result<std::string> loaded = LoadProgramFile(LISTORAMA_SOURCE_DIR "/examples/colours.z80",
                                                     state.memoryImage, state.machineKind);
  EXPECT_TRUE(loaded) << loaded.error().Message();
  MemoryImage& m = state.memoryImage;
  const int prog = static_cast<int>(PeekWord(m, 23635));
  const int vars = static_cast<int>(PeekWord(m, 23627));
  std::vector<std::uint8_t> lines;
  for (int copy = 0; copy < copies; ++copy) {
    for (int a = prog; a + 4 <= vars;) {
      const unsigned number = PeekWordBE(m, a) + 1000u * static_cast<unsigned>(copy);
      const int length = static_cast<int>(PeekWord(m, a + 2));
      lines.push_back(static_cast<std::uint8_t>(number >> 8));
      lines.push_back(static_cast<std::uint8_t>(number & 0xFF));
      for (int i = 2; i < 4 + length; ++i) lines.push_back(PeekByte(m, a + i));
      a += 4 + length;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    m[static_cast<std::size_t>(prog - kImageBase) + i] = lines[i];
  const unsigned end = static_cast<unsigned>(prog) + static_cast<unsigned>(lines.size());
  m[23627 - kImageBase] = static_cast<std::uint8_t>(end & 0xFF);
  m[23628 - kImageBase] = static_cast<std::uint8_t>(end >> 8);
  return state;
}

ListingDocument Listing(ListingState& state) {
  return ReadListingRtf(RenderListing(state));
}

class PrintPdfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }
  PrintPdfTest() : viewer(&window), printer(viewer, &window) {
    QPrinter& p = printer.Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
  }
  // The listing at the printer's column count, as Print does in variable column mode.
  void LoadLongListing() {
    QtPrinterDevice device(printer.Printer());
    state.options.font = 1;
    SetColumn32(state.options, PrinterColumnCount(device, printer, state.options.font));
    viewer.LoadDocument(Listing(state));
  }

  QWidget window;
  ListingView viewer;
  QtRichPrinter printer;
  ListingState state = LongListingState(6);
};

TEST_F(PrintPdfTest, MarginsAndColumnsOfTheListingPage) {
  EXPECT_DOUBLE_EQ(printer.GetMarginLeft(), 25);
  EXPECT_DOUBLE_EQ(printer.GetMarginRight(), 15);
  EXPECT_EQ(printer.MeasureUnit(), LengthUnit::Millimetres);
  QtPrinterDevice device(printer.Printer());
  const int dpi = device.PixelsPerInch();
  EXPECT_NEAR(device.PageWidth(), 210 / 25.4 * dpi, dpi / 25.4);  // A4 is held in points
  const std::int32_t columns = PrinterColumnCount(device, printer, 1);
  // 170 mm of text width in cells of 12 points (4.23 mm).
  EXPECT_EQ(columns, 40);
  printer.Printer().setPageMargins(QMarginsF(10, 30, 10, 25), QPageLayout::Millimeter);
  EXPECT_GT(PrinterColumnCount(device, printer, 1), columns);
  EXPECT_LT(PrinterColumnCount(device, printer, 2), columns);
}

TEST_F(PrintPdfTest, LongListingPrintsInItsFontAndColoursWithPageFooters) {
  LISTORAMA_NEED_PEER(!FindProgram("pdftotext").empty() && !FindProgram("pdfinfo").empty() &&
                          !FindProgram("pdftoppm").empty(),
                      "poppler-utils (pdftotext, pdfinfo, pdftoppm)");
  const QString pdf = OutputDir() + QStringLiteral("/long-listing.pdf");
  QFile::remove(pdf);
  printer.Printer().setOutputFileName(pdf);
  LoadLongListing();
  printer.PrintRichEdit(viewer.Listing(), 1);

  const auto info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info) << "no PDF written";
  const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
  const int pages = pagesLine.match(*info).captured(1).toInt();
  ASSERT_GE(pages, 3);

  QString all;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const QString n = QString::number(page);
    const auto text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->count(QStringLiteral("Page ")), 1) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("Page ") + n)) << text->toStdString();
    all += *text;
  }
  // Every copy of the program is there, to its last line.
  for (const char* line : {"10", "1010", "5010", "5180"})
    EXPECT_TRUE(all.contains(
        QRegularExpression(QStringLiteral("(^|\\s)%1\\s*\u00AF").arg(QLatin1String(line)),
                           QRegularExpression::MultilineOption)))
        << line;
  EXPECT_EQ(all.count(QStringLiteral("Listorama colour sampler")), 6);

  const auto fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
  if (fonts) {
    EXPECT_TRUE(fonts->contains(QStringLiteral("ZXSpectrum"))) << fonts->toStdString();
  }

  // Page 1 at 100 dpi: ink only inside the margins, the footer in its column.
  const QString png = OutputDir() + QStringLiteral("/long-listing-page1");
  ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));
  const QImage image(png + QStringLiteral(".png"));
  ASSERT_FALSE(image.isNull());
  const double mm = 100 / 25.4;
  const double bodyLeft = 25 * mm, bodyTop = 30 * mm, bodyRight = (210 - 15) * mm,
               bodyBottom = (297 - 25) * mm;
  QRect body, footer;
  int red = 0, blue = 0, yellowPaper = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 240 && c.green() > 240 && c.blue() > 240) continue;
      (y < bodyBottom ? body : footer) |= QRect(x, y, 1, 1);
      if (c.red() > 120 && c.green() < 60 && c.blue() < 60) ++red;
      if (c.blue() > 120 && c.red() < 60 && c.green() < 60) ++blue;
      if (c.red() > 120 && c.green() > 120 && c.blue() < 60) ++yellowPaper;
    }
  }
  EXPECT_GE(body.left(), bodyLeft - 1);
  EXPECT_GE(body.top(), bodyTop - 1);
  EXPECT_LE(body.right(), bodyRight + 1);
  EXPECT_GT(body.bottom(), bodyBottom - 30 * mm);  // the page is full
  EXPECT_LE(footer.right(), (25 + 100) * mm + 1);  // right-aligned in the 100 mm column
  EXPECT_GT(footer.right(), (25 + 100 - 3) * mm);
  EXPECT_GE(footer.left(), bodyLeft);
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_GT(yellowPaper, 500);
}

// The default paper, a grey, printed as a solid block behind the whole listing. It prints
// as white paper with the listing's other colours on it, unless Page Setup's Print
// Background Colour asks for it.
TEST_F(PrintPdfTest, ThePaperPrintsWhiteUnlessTheBackgroundIsAsked) {
  if (FindProgram("pdftoppm").empty()) GTEST_SKIP() << "poppler-utils not installed";
  LoadLongListing();
  ASSERT_EQ(ListingPaperOf(viewer.Listing()), (ColourEntry{false, 160, 160, 160}));
  const auto count = [this](bool background, const char* name) {
    printer.SetPrintBackground(background);
    const QString pdf = OutputDir() + QStringLiteral("/paper-%1.pdf").arg(QLatin1String(name));
    QFile::remove(pdf);
    printer.Printer().setOutputFileName(pdf);
    printer.PrintRichEdit(viewer.Listing(), 1);
    const QString png = OutputDir() + QStringLiteral("/paper-%1").arg(QLatin1String(name));
    EXPECT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png}));
    const QImage image(png + QStringLiteral(".png"));
    EXPECT_FALSE(image.isNull());
    std::pair<int, int> greyAndYellow;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const auto near = [](int v, int want) { return std::abs(v - want) <= 6; };
        if (near(c.red(), 160) && near(c.green(), 160) && near(c.blue(), 160))
          ++greyAndYellow.first;
        if (near(c.red(), 160) && near(c.green(), 160) && c.blue() < 40) ++greyAndYellow.second;
      }
    return greyAndYellow;
  };
  EXPECT_FALSE(printer.PrintBackground());  // the default
  const auto [whiteGrey, whiteYellow] = count(false, "white");
  const auto [greyGrey, greyYellow] = count(true, "grey");
  // The body of an A4 page at 50 dpi is some 160,000 pixels, nearly all of it paper.
  EXPECT_GT(greyGrey, 60000);
  EXPECT_LT(whiteGrey, 2000);
  EXPECT_GT(whiteYellow, 100);  // PAPER 6 is the program's own: it stays
  EXPECT_NEAR(whiteYellow, greyYellow, greyYellow / 20);
}

// Page Setup offers the option and keeps what was chosen.
TEST_F(PrintPdfTest, PageSetupOffersPrintBackgroundColour) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    bool found = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("printBackground"))) {
        found = box->isVisible() && box->text() == QStringLiteral("Print &Background Colour") &&
                !box->isChecked();
        box->setChecked(true);
      }
      accept ? dialog->accept() : dialog->reject();
    });
    printer.PageDialog();
    EXPECT_TRUE(found);
    EXPECT_EQ(printer.PrintBackground(), accept);
    printer.SetPrintBackground(false);
  }
}

TEST_F(PrintPdfTest, PreviewStaysOpenWithThePagesItWasGiven) {
  LoadLongListing();
  printer.Printer().setOutputFileName(OutputDir() + QStringLiteral("/count.pdf"));
  const int pages = PrintDocument(*viewer.TextDocument(), printer.Printer(), 1, nullptr).pages;
  ASSERT_GE(pages, 3);

  QPointer<QPrintPreviewDialog> preview = printer.OpenPreview(viewer.Listing());
  ASSERT_TRUE(preview);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(preview->isModal());
  auto* pagesWidget = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pagesWidget, nullptr);
  EXPECT_EQ(pagesWidget->pageCount(), pages);

  // The viewer goes back to the screen listing; the preview keeps what it was given.
  viewer.LoadDocument(ListingDocument{});
  pagesWidget->updatePreview();
  EXPECT_EQ(pagesWidget->pageCount(), pages);

  preview->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(preview.isNull());
}

TEST_F(PrintPdfTest, UnwritableOutputIsReported) {
  LoadLongListing();
  printer.Printer().setOutputFileName(QStringLiteral("/nonexistent-folder/listing.pdf"));
  const PrintOutcome outcome = PrintDocument(*viewer.TextDocument(), printer.Printer(), 1, nullptr);
  EXPECT_EQ(outcome.pages, 0);
  EXPECT_NE(outcome.error.find("/nonexistent-folder/listing.pdf"), std::string::npos)
      << outcome.error;
}

}  // namespace
}  // namespace listorama
