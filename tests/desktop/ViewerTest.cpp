// The real viewer in the main window: listing lines fit the view lines exactly, view
// lines and scrolling agree, the top BASIC line is kept, the six-column minimum, and a
// picture of a colourful Spectrum listing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include "../app/AppTestSupport.h"
#include "desktop/AppWindow.h"
#include "desktop/ColumnsDialog.h"
#include "document/ClipboardHtml.h"
#include "document/EmbeddedFont.h"
#include "document/HtmlRender.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/ListingFont.h"
#include "platform/qt/TextDocumentBuilder.h"
#include "platform/qt/WidgetMeasuringSurface.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    form = std::make_unique<AppWindow>(*state);
    form->CreateDialogs();
    form->show();
  }
  void TearDown() override {
    form->DeleteTemporaryFiles();
    form.reset();
  }

  void Open(const std::vector<BasicLine>& lines) {
    state->machineKind = MachineKind::Spectrum;
    state->memoryImage = SpectrumImage(lines);
    form->RefreshListing(RefreshKind::NewFile);
  }
  // The output lines of the listing file, as the writer broke them.
  std::vector<std::string> ListingLines() const {
    EXPECT_TRUE(form->Cycle().WriteListingFile().ok());
    const Result<ListingDocument> doc = ReadListingRtfFile(state->listingFile);
    if (!doc) {
      ADD_FAILURE() << doc.error().Message();
      return {};
    }
    return doc->LineTexts();
  }
  std::vector<std::string> ViewLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < viewer().LineCount(); ++i) lines.push_back(viewer().LineText(i));
    return lines;
  }
  int StartOf(int number) const {
    for (int i = 0; i < viewer().LineCount(); ++i)
      if (form->Cycle().BasicLineStartedAt(i) == number) return i;
    return -1;
  }
  ListingView& viewer() const { return *form->ListingPane; }

  std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
  std::unique_ptr<AppWindow> form;
};

// Keywords, colour codes, numbers and graphics: one BASIC line of each kind.
std::vector<BasicLine> Colourful() {
  return {
      {10, {0xEA, 'C', 'o', 'l', 'o', 'u', 'r', 's', ' ', 'o', 'f', ' ',
            't',  'h', 'e', ' ', 'S', 'p', 'e', 'c', 't', 'r', 'u', 'm'}},
      {20, {0xD9, '2', 0x0E, 0,   0,   2,    0,   0,   ':', 0xDA, '6', 0x0E, 0,
            0,    6,   0,    0,   ':', 0xF5, '"', 'I', 'N', 'K',  ' ', '2',  ' ',
            'O',  'N', ' ',  'P', 'A', 'P',  'E', 'R', ' ', '6',  '"'}},
      {30, {0xF5, '"', 0x10, 0x01, 'B', 'l', 'u', 'e', ' ', 0x10, 0x02, 'R',  'e',
            'd',  ' ', 0x10, 0x04, 'G', 'r', 'e', 'e', 'n', ' ',  0x13, 0x01, 0x10,
            0x05, 'B', 'r',  'i',  'g', 'h', 't', ' ', 'c', 'y',  'a',  'n',  '"'}},
      {40, {0xF5, '"', 0x11, 0x00, 0x10, 0x07, 'W', 'h',  'i',  't',  'e',  ' ', 'o',
            'n',  ' ', 'b',  'l',  'a',  'c',  'k', 0x11, 0x07, 0x10, 0x00, ' ', 0x14,
            0x01, 'I', 'n',  'v',  'e',  'r',  's', 'e',  0x14, 0x00, '"'}},
      {50,
       {0xF5, '"', 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
        0x8D, 0x8E, 0x8F, '"'}},
      {60, {0xF5, '"',  0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B,
            0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, '"',  ';',  0x60, 0x7F}},
      {70, {0xEB, 'a',  '=',  '1',  0x0E, 0,    0,    1,    0,    0,    0xCC, '1',
            '0',  0x0E, 0,    0,    10,   0,    0,    ':',  0xF5, 'a',  '*',  '0',
            '.',  '5',  0x0E, 0x80, 0x00, 0x00, 0x00, 0x00, ':',  0xF3, 'a'}},
      {80, {0xEC, '1', '0', 0x0E, 0, 0, 10, 0, 0}},
  };
}

TEST_F(ViewerTest, EveryListingLineIsOneViewLineInVariableMode) {
  const struct {
    int font;
    bool highlight;
    int width;
  } cases[] = {{1, false, 597}, {1, true, 597}, {0, false, 403}, {2, false, 801},
               {2, true, 450},  {0, true, 999}, {1, false, 333}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "font " << c.font << " bold " << c.highlight << " width " << c.width);
    if (form->HighlightKeywords1->isChecked() != c.highlight) form->HighlightKeywords1->trigger();
    QAction* sizes[] = {form->Small6pt1, form->Medium12pt1, form->Large18Pt1};
    sizes[c.font]->trigger();
    form->resize(c.width, 486);
    std::vector<BasicLine> lines = Colourful();
    for (const BasicLine& l : RemLines(100, 10, 40, 150)) lines.push_back(l);
    Open(lines);
    ASSERT_GE(form->Cycle().columnCount, 6);
    EXPECT_EQ(state->options.column32, form->Cycle().columnCount);
    const std::vector<std::string> listing = ListingLines();
    EXPECT_EQ(ViewLines(), listing);
    // The long lines are padded to the full column count.
    EXPECT_EQ(listing.back().size(), static_cast<std::size_t>(form->Cycle().columnCount));
  }
}

// With Show Actual Numbers the writer counts an annotation's characters as columns and
// breaks inside one at column 32: "180[18" on a row, "0]" on the next. The window keeps
// the annotation whole on its row, Separate Lines' indent or not; the saved document keeps
// its rows.
TEST_F(ViewerTest, NumberAnnotationCutAtTheColumnLimitIsShownWhole) {
  form->resize(900, 486);  // room for 32 columns and more: the viewer wraps nothing
  state->options.resizemode = 0;
  SetColumn32(state->options, 32);
  state->options.actualnumber = 1;
  const Bytes print = PrintCutAnnotation();
  Bytes stop = print;  // the same, the line going on after the number: ": STOP"
  stop.push_back(':');
  stop.push_back(0xE2);
  const std::string indent(5, '\xA0');
  for (const int separate : {0, 1}) {
    SCOPED_TRACE(separate);
    state->options.separatelines = separate;
    Open({{10, print}, {20, stop}, {30, Rem(3)}});
    const std::vector<std::string> saved = ListingLines();
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0].substr(26), "180[18");  // the document as written
    EXPECT_EQ(saved[1].substr(0, separate ? 7 : 2), (separate ? indent : "") + "0]");

    const std::vector<std::string> rows = ViewLines();
    ASSERT_EQ(rows.size(), 4u);  // line 10's continuation row is gone, line 20 keeps STOP's
    EXPECT_EQ(rows[0].substr(26), "180[180]");
    EXPECT_EQ(rows[1].substr(26), "180[180]");
    std::string rest = saved[3];  // line 20's second row, without the annotation's end
    rest.erase(separate ? 5 : 0, 2);
    EXPECT_EQ(rows[2], rest);
    EXPECT_EQ(StartOf(20), 1);
    EXPECT_EQ(StartOf(30), 3);
    if (separate) {
      // The indent left is as wide as any continuation row's.
      const listorama::Run& left = viewer().Listing().paragraphs[1].lines[1].runs.front();
      EXPECT_FALSE(left.style.superscript);
      EXPECT_EQ(left.style.fontSize, 24);
    }
  }
}

// Any sequence of keyword highlighting, font sizes and widths leaves the viewer holding
// exactly one full line of the column count: no listing line wraps, no column is unused.
TEST_F(ViewerTest, ToggleFontAndWidthSequencesKeepOneFullLinePerViewLine) {
  std::vector<BasicLine> lines = Colourful();
  for (const BasicLine& l : RemLines(100, 10, 200, 150)) lines.push_back(l);
  Open(lines);
  std::mt19937 random(1234);  // fixed: a failure repeats
  QAction* sizes[] = {form->Small6pt1, form->Medium12pt1, form->Large18Pt1};
  std::string steps;
  for (int step = 0; step < 40; ++step) {
    switch (random() % 3) {
      case 0:
        form->HighlightKeywords1->trigger();
        steps += "K";
        break;
      case 1: {
        const auto size = random() % 3;
        sizes[size]->trigger();
        steps += "F" + std::to_string(size);
        break;
      }
      default: {
        const int width = 300 + static_cast<int>(random() % 700);
        form->resize(width, 486);
        QApplication::processEvents();
        steps += "W" + std::to_string(width);
      }
    }
    SCOPED_TRACE(steps);
    WidgetMeasuringSurface measure(*form);
    measure.SetFont("ZX Spectrum", 6 + 6 * state->options.font,
                    form->HighlightKeywords1->isChecked());
    const double width = measure.TextWidth(std::string(120, '\xA9')) / 120.0;
    const int columns = static_cast<int>((viewer().ClientWidth() - 3) / width);
    ASSERT_EQ(form->Cycle().columnCount, columns);
    const std::vector<std::string> listing = ListingLines();
    ASSERT_EQ(ViewLines(), listing);
    ASSERT_EQ(listing.back().size(), static_cast<std::size_t>(columns));
  }
}

TEST_F(ViewerTest, ScrollingAndFirstVisibleLineAgree) {
  Open(RemLines(10, 10, 60, 100));
  const int count = viewer().LineCount();
  ASSERT_GT(count, 100);
  for (const int target : {1, 7, 50, 3}) {
    SCOPED_TRACE(target);
    viewer().ScrollLines(target - viewer().FirstVisibleLine());
    EXPECT_EQ(viewer().FirstVisibleLine(), target);
  }
  viewer().ScrollLines(10 * count);  // stops at the end of the text
  EXPECT_LT(viewer().FirstVisibleLine(), count);
  EXPECT_EQ(viewer().verticalScrollBar()->value(), viewer().verticalScrollBar()->maximum());
  viewer().ScrollLines(-10 * count);
  EXPECT_EQ(viewer().FirstVisibleLine(), 0);
  EXPECT_EQ(viewer().LineText(count), "");
}

TEST_F(ViewerTest, SeparateLinesKeepsLine120AtTheTopAtTheSameOffset) {
  std::vector<BasicLine> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back({static_cast<unsigned>(10 + 10 * i), Rem(100 + 7 * i)});
  Open(lines);
  const int before = StartOf(120);
  ASSERT_GT(before, 0);
  viewer().ScrollLines(before + 2);
  ASSERT_EQ(viewer().FirstVisibleLine(), before + 2);

  form->SeparateLines1->trigger();
  EXPECT_EQ(state->options.separatelines, 1);
  const int after = StartOf(120);
  EXPECT_GT(after, before);  // the paragraph spacing and indents moved it
  EXPECT_EQ(viewer().FirstVisibleLine(), after + 2);
}

// Narrowing the window and going from fixed to variable columns re-wrap the old text in
// the viewer before the refresh; the BASIC line at the top stays there.
TEST_F(ViewerTest, ReWrappingKeepsTheTopLineDeepInALargeProgram) {
  auto columnsDialog = [this](bool variable) {
    QTimer::singleShot(0, form->SetColumns, [this, variable] {
      (variable ? form->SetColumns->Variable1 : form->SetColumns->Fixed1)->click();
      form->SetColumns->TrackBar1->setValue(200);  // wider than the viewer
      form->SetColumns->OK->click();
    });
    form->N32Column1->trigger();
  };
  const struct {
    const char* name;
    bool fixedFirst;
    std::function<void()> change;
  } cases[] = {
      {"narrowing", false,
       [this] {
         form->resize(form->width() - 150, form->height());
         QApplication::processEvents();
       }},
      {"fixed to variable", true, [&] { columnsDialog(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->resize(800, 486);
    QApplication::processEvents();
    if (c.fixedFirst) columnsDialog(false);
    Open(RemLines(10, 10, 80, 450));  // several view lines per BASIC line in both modes
    const int before = StartOf(470);
    ASSERT_GT(before, 100);
    viewer().ScrollLines(before + 1 - viewer().FirstVisibleLine());
    ASSERT_EQ(viewer().FirstVisibleLine(), before + 1);

    c.change();

    EXPECT_EQ(form->Cycle().topLineNumber, 470);
    const int after = StartOf(470);
    EXPECT_NE(after, before);  // the text did wrap differently
    EXPECT_EQ(viewer().FirstVisibleLine(), after + form->Cycle().topLineOffset);
    EXPECT_EQ(form->Cycle().topLineOffset, 1);
  }
}

TEST_F(ViewerTest, NarrowingTheWindowBelowSixColumnsWidensItAgain) {
  Open(RemLines(10, 10, 5, 40));
  form->resize(40, 486);
  QApplication::processEvents();
  ASSERT_LT(form->minimumSizeHint().width(), 6 * 16);  // Qt alone would allow fewer columns
  EXPECT_EQ(form->Cycle().columnCount, 6);
  EXPECT_EQ(state->options.column32, 6);
  EXPECT_EQ(viewer().ClientWidth(), static_cast<int>(6 * form->Cycle().charWidth + 3));
}

TEST_F(ViewerTest, TheProgramsUdgShapesAreDrawnAndCopiedAsTheirLetters) {
  state->machineKind = MachineKind::Spectrum;
  state->memoryImage = SpectrumImage({{10, {0xF5, '"', 0x90, '"'}}});  // PRINT "<UDG A>"
  state->memoryImage[23675 - kImageBase] = 0x58;                       // UDG 65368
  state->memoryImage[23676 - kImageBase] = 0xFF;
  state->memoryImage[65368 - kImageBase] = 0xFF;  // A: its top row set, the rest clear
  form->RefreshListing(RefreshKind::NewFile);
  form->ProgramsUDGShapes1->trigger();
  ASSERT_TRUE(state->options.udgshapes);

  const auto at = static_cast<int>(viewer().Text().indexOf(QChar(kUdgGlyphs[0])));
  ASSERT_GE(at, 0);
  const QRect cell = viewer().CharacterRect(at);
  const QImage image = viewer().viewport()->grab().toImage();
  const double ratio = image.devicePixelRatio();
  const int left = cell.left() + 1, right = cell.left() + cell.width() - 2;
  ASSERT_GT(right, left + 4);
  const auto pixel = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * ratio); };
  const int top = cell.top(), bottom = cell.bottom();
  EXPECT_EQ(pixel((left + right) / 2, top + 1), QColor(Qt::black));         // the set top row
  EXPECT_EQ(pixel((left + right) / 2, bottom - 2), QColor(160, 160, 160));  // paper below it

  // A copy, as printing lays one out, draws them once it may.
  const auto draw = [this](bool udgs) {
    std::unique_ptr<QTextDocument> copy(viewer().TextDocument()->clone());
    if (udgs) RegisterUdgObjects(*copy);
    QImage page(400, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    copy->drawContents(&painter);
    return page;
  };
  EXPECT_NE(draw(true), draw(false));

  viewer().SelectAll();
  viewer().CopySelection();
  // The text mapping of the converter: the separator a space, the UDG its circled letter.
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(),
            QStringLiteral("10 PRINT \"") + QChar(0x24B6) + QStringLiteral("\""));

  form->ProgramsUDGShapes1->trigger();  // the font's lettered cell again
  EXPECT_FALSE(viewer().UdgShapesShown());
  EXPECT_EQ(viewer().TextDocument()->toPlainText().indexOf(QChar::ObjectReplacementCharacter), -1);
  const QImage cells = viewer().viewport()->grab().toImage();
  EXPECT_NE(cells.copy(QRect(cell.topLeft() * ratio, cell.size() * ratio)),
            image.copy(QRect(cell.topLeft() * ratio, cell.size() * ratio)));
}

// Copy puts the selected part on the clipboard as the converter's text gives it, and as
// HTML that an editor pastes line by line with the same characters.
TEST_F(ViewerTest, CopyGivesTheListingAsTextAndHtml) {
  Open(Colourful());
  // The document saved, read back: what the viewer holds in memory is what it says.
  ASSERT_TRUE(form->Cycle().WriteListingFile().ok());
  const Result<ListingDocument> listing = ReadListingRtfFile(state->listingFile);
  ASSERT_TRUE(listing);
  viewer().SelectAll();
  viewer().CopySelection();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasText());
  ASSERT_TRUE(mime->hasHtml());
  EXPECT_EQ(mime->text().toStdString(), RenderText(*listing));
  const Rgb paper = UnpackColour(viewer().Background());
  EXPECT_EQ(mime->html().toStdString(),
            RenderClipboardHtml(*listing, ColourEntry{false, paper.red, paper.green, paper.blue}));
  // Block graphics as Unicode (line 50's), not the font's own code points.
  EXPECT_NE(mime->html().indexOf(QChar(0x259D)), -1);
  EXPECT_EQ(mime->html().indexOf(QChar(BlockGlyph(1))), -1);
  EXPECT_GE(mime->html().count(QStringLiteral("<br>")) + mime->html().count(QStringLiteral("<p ")),
            static_cast<qsizetype>(listing->LineCount()));

  // A part of the first line, from its keyword to inside its text: no line end after it.
  const int from = static_cast<int>(viewer().Text().indexOf(QStringLiteral("REM")));
  ASSERT_GE(from, 0);
  viewer().Select(from, from + 10);
  viewer().CopySelection();
  mime = QApplication::clipboard()->mimeData();
  EXPECT_EQ(mime->text(), QStringLiteral("REM Colour"));
  const QString body = mime->html().mid(mime->html().indexOf(QStringLiteral("<body")));
  EXPECT_NE(body.indexOf(QStringLiteral("Colour")), -1) << body.toStdString();
  EXPECT_EQ(body.indexOf(QStringLiteral("of the")), -1) << body.toStdString();
  EXPECT_EQ(body.indexOf(QStringLiteral("10")), -1) << body.toStdString();
}

// A ZX81 listing's inverse video is copied marked as the text output marks it (% before
// each character), in the text and in the HTML.
TEST_F(ViewerTest, CopyingAZx81ListingMarksItsInverseVideo) {
  const std::string zx81 = LISTORAMA_SOURCE_DIR "/examples/inverse.p";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(zx81)));
  form->OpenProgramFile(zx81);
  ASSERT_EQ(state->machineKind, MachineKind::ZX81);
  viewer().SelectAll();
  viewer().CopySelection();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_NE(mime->text().indexOf(QStringLiteral("REM %L%I%S%T%O%R%A%M%A ZX81")), -1)
      << mime->text().toStdString();
  EXPECT_NE(mime->html().indexOf(QStringLiteral("%L%I%S%T%O%R%A%M%A")), -1)
      << mime->html().toStdString();
  // A part from inside the inverse word: its characters still marked.
  const int from = static_cast<int>(viewer().Text().indexOf(QStringLiteral("STOR")));
  ASSERT_GE(from, 0);
  viewer().Select(from, from + 4);
  viewer().CopySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("%S%T%O%R"));
  // A Spectrum listing marks nothing.
  Open(Colourful());
  viewer().SelectAll();
  viewer().CopySelection();
  EXPECT_EQ(QApplication::clipboard()->text().indexOf(QLatin1Char('%')), -1);
}

TEST_F(ViewerTest, PictureOfAColourfulSpectrumListing) {
  form->resize(720, 420);
  form->ShowActualNumbers1->trigger();
  form->HighlightKeywords1->trigger();
  Open(Colourful());
  const QImage image = SaveSnapshot(*form, QStringLiteral("app_spectrum"));
  ASSERT_FALSE(image.isNull());
  // The paper colour shows behind the text, below the last line.
  const QPoint inside = viewer().viewport()->mapTo(
      form.get(), QPoint(viewer().ClientWidth() - 4, viewer().viewport()->height() - 4));
  EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), QColor(160, 160, 160));

  const std::string example = LISTORAMA_SOURCE_DIR "/examples/colours.z80";
  if (QFile::exists(QString::fromStdString(example))) {
    form->OpenProgramFile(example);
    SaveSnapshot(*form, QStringLiteral("app_example_colours"));
  }
  const std::string zx81 = LISTORAMA_SOURCE_DIR "/examples/inverse.p";
  if (QFile::exists(QString::fromStdString(zx81))) {
    form->OpenProgramFile(zx81);
    EXPECT_EQ(viewer().Background(), PackColour(254, 254, 254));
    SaveSnapshot(*form, QStringLiteral("app_example_inverse"));
  }
}

}  // namespace
}  // namespace listorama::test
