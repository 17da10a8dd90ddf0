// The built-in listing font: bold text is set in its drawn Bold face, each pixel of the
// Regular face widened one pixel to the right, and the viewer then marks bold keywords
// with no outline of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "../app/AppTestSupport.h"
#include "desktop/AppWindow.h"
#include "platform/qt/Fonts.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

constexpr int kCellPixels = 16;  // 2 screen pixels to a font pixel

// The lit pixels of `text` drawn without smoothing in `font`, one row of `width` per line.
std::vector<std::vector<bool>> Ink(QFont font, const QString& text, int width) {
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoAntialias));
  QImage image(width, kCellPixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, kCellPixels * 7 / 8), text);  // the baseline above the last row
  }
  std::vector<std::vector<bool>> ink(kCellPixels, std::vector<bool>(static_cast<size_t>(width)));
  for (int y = 0; y < kCellPixels; ++y)
    for (int x = 0; x < width; ++x)
      ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128;
  return ink;
}

TEST(ListingFont, BoldIsTheDrawnFaceOnePixelWider) {
  TestApp();
  ASSERT_TRUE(LoadListingFont());
  const QString family = QString::fromLatin1(kListingFontFamily);
  ASSERT_TRUE(QFontDatabase::styles(family).contains(QStringLiteral("Bold")));

  const QFont bold = ListingScreenFont(0, true);
  EXPECT_EQ(QFontInfo(bold).styleName().toStdString(), "Bold");
  EXPECT_EQ(QFontInfo(bold).family().toStdString(), kListingFontFamily);
  EXPECT_EQ(QFontMetrics(bold).horizontalAdvance(QStringLiteral("REM")),
            QFontMetrics(ListingScreenFont()).horizontalAdvance(QStringLiteral("REM")));

  const struct {
    const char* text;
    bool widened;  // false: a graphic, the same in both faces
  } cases[] = {{"E", true},         {"m", true},     {"0", true},
               {"\xE6\xE9", false}, {"\xF0", false}, {"\xF6", false}};
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    SCOPED_TRACE(c.text);
    const int width = kCellPixels * static_cast<int>(text.size());
    const auto regular = Ink(ListingScreenFont(), text, width);
    int lit = 0;
    for (const auto& row : regular)
      lit += static_cast<int>(std::count(row.begin(), row.end(), true));
    ASSERT_GT(lit, 8);
    auto expected = regular;
    if (c.widened)
      for (auto& row : expected)
        for (int x = width - 1; x > 0; --x)
          if (x % kCellPixels >= 2)  // nothing spills into the next cell
            row[static_cast<size_t>(x)] =
                row[static_cast<size_t>(x)] || row[static_cast<size_t>(x - 2)];
    EXPECT_EQ(Ink(bold, text, width), expected);
  }
}

TEST(ListingFont, ViewerSetsKeywordsInTheBoldFaceWithoutAnOutline) {
  TestApp();
  ASSERT_TRUE(LoadListingFont());
  auto state = std::make_unique<ListingState>();
  auto form = std::make_unique<AppWindow>(*state);
  form->CreateDialogs();
  form->HighlightKeywords1->trigger();
  state->machineKind = MachineKind::Spectrum;
  state->memoryImage = SpectrumImage({{10, Text("\xF5"
                                                "a:\xEA"
                                                "b")}});  // PRINT a:REM b
  form->RefreshListing(RefreshKind::NewFile);

  // On the screen,
  int boldRuns = 0;
  const ListingView& view = *form->ListingPane;
  for (const Paragraph& paragraph : view.Listing().paragraphs)
    for (const Line& line : paragraph.lines)
      for (const listorama::Run& run : line.runs) {
        if (!run.style.bold) continue;
        SCOPED_TRACE(run.text);
        ++boldRuns;
        const CellStyle* style = view.StyleShown(run.style);
        ASSERT_NE(style, nullptr);
        EXPECT_FALSE(style->fakeBold);
        EXPECT_EQ(QFontInfo(style->font).styleName().toStdString(), "Bold");
      }
  EXPECT_GT(boldRuns, 0);
  // and in the document that printing lays out.
  boldRuns = 0;
  const std::unique_ptr<QTextDocument> printed = view.TextDocument();
  const QTextDocument& doc = *printed;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.fontWeight() < QFont::Bold) continue;
      SCOPED_TRACE(it.fragment().text().toStdString());
      ++boldRuns;
      EXPECT_EQ(format.textOutline().style(), Qt::NoPen);
      EXPECT_EQ(QFontInfo(format.font()).styleName().toStdString(), "Bold");
    }
  EXPECT_GT(boldRuns, 0);
  form->DeleteTemporaryFiles();
}

}  // namespace
}  // namespace listorama::test
