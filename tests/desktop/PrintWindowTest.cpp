// The window's printing: the preview shows the pages Print prints, and Page Setup's Print
// Background Colour is kept in the settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>

#include "../app/AppTestSupport.h"
#include "WindowFixture.h"
#include "desktop/AppWindow.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

using PrintWindowTest = WindowFixture;

// Pages of a PDF that Qt wrote: one page object each.
int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(file.readAll());
  return static_cast<int>(
      text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// In fixed column mode the preview reflowed the listing to the page (24 pages) where Print
// kept its 32 columns (37 pages); in variable mode both list at the printer's width.
TEST_F(PrintWindowTest, PreviewShowsThePagesPrintPrints) {
  std::vector<BasicLine> lines;
  for (unsigned n = 1; n <= 300; ++n) lines.push_back({n * 10, Rem(70)});
  WriteSna("long.sna", SpectrumImage(lines));
  form->OpenProgramFile("long.sna");
  QPrinter& printer = form->SharedPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  for (const int resizemode : {0, 1}) {
    SCOPED_TRACE(resizemode);
    state->options.resizemode = resizemode;
    SetColumn32(state->options, 32);
    form->RefreshListing(RefreshKind::NewFile);

    form->PrintPreview1->trigger();
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) preview = p;
    ASSERT_NE(preview, nullptr);
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    const int previewed = pages->pageCount();
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    printer.setOutputFileName(pdf);
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
        dialog->accept();
    });
    form->Print1->trigger();
    const int printed = PdfPages(pdf);
    EXPECT_GT(printed, 3);
    EXPECT_EQ(previewed, printed);
    QFile::remove(pdf);
  }
  std::remove("long.sna");
}

TEST_F(PrintWindowTest, PrintBackgroundColourIsKeptInTheSettings) {
  EXPECT_FALSE(form->Printing().PrintBackground());
  form->Printing().SetPrintBackground(true);
  form->close();
  std::ostringstream text;
  text << std::ifstream(form->SettingsFile(), std::ios::binary).rdbuf();
  EXPECT_NE(text.str().find("alllines 0\r\nprintbackground true\r\n"), std::string::npos)
      << text.str();
  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  EXPECT_TRUE(next.Printing().PrintBackground());
  next.DeleteTemporaryFiles();
}

}  // namespace
}  // namespace listorama::test
