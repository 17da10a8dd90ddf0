// FLASH as the machine shows it: the viewer swaps ink and paper of flashing characters
// every 16 frames at 50 Hz, only while it shows some, not when the desktop asks for less
// motion; printing shows them as they stand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTextDocument>
#include <cstdlib>
#include <memory>

#include "platform/qt/ListingView.h"
#include "platform/qt/ReducedMotion.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

constexpr ColourEntry kBlack{false, 0, 0, 0}, kRed{false, 160, 0, 0}, kGrey{false, 160, 160, 160};

// "10 PRINT " in black on grey, then "FLASH" flashing (italic, as the writer marks it) in
// red ink on grey paper when `flashing`.
ListingDocument Listing(bool flashing) {
  ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  doc.colours = {ColourEntry{}, kBlack, kRed, kGrey};
  RunStyle plain;
  plain.foreground = 1;
  plain.highlight = 3;
  RunStyle flash = plain;
  flash.foreground = 2;
  flash.italic = flashing;
  doc.paragraphs.push_back(Paragraph{
      0, {Line{{listorama::Run{"10\xAFPRINT ", plain}, listorama::Run{"FLASH", flash}}}}});
  return doc;
}

class FlashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    unsetenv("LISTORAMA_NO_FLASH");
    view = std::make_unique<ListingView>();
    view->resize(400, 100);
    view->show();
  }
  void TearDown() override { unsetenv("LISTORAMA_NO_FLASH"); }

  // How many pixels of the flashing word's cells are red and grey.
  std::pair<int, int> RedAndGrey() const {
    const int at = static_cast<int>(view->Text().indexOf(QStringLiteral("FLASH")));
    const QRect cells = view->CharacterRect(at).united(view->CharacterRect(at + 4));
    const QImage image = view->viewport()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    std::pair<int, int> counts;
    for (int y = cells.top(); y <= cells.bottom(); ++y)
      for (int x = cells.left(); x <= cells.right(); ++x) {
        const QColor c = image.pixelColor(QPoint(x, y) * ratio);
        if (c == QColor(160, 0, 0)) ++counts.first;
        if (c == QColor(160, 160, 160)) ++counts.second;
      }
    return counts;
  }

  std::unique_ptr<ListingView> view;
};

TEST_F(FlashTest, FlashingCellsSwapInkAndPaperEvery320Milliseconds) {
  view->LoadDocument(Listing(true));
  EXPECT_TRUE(view->FlashRunning());
  EXPECT_EQ(view->FlashInterval(), 320);  // 16 frames at 50 Hz
  const auto [red, grey] = RedAndGrey();
  ASSERT_GT(grey, red);  // red ink on grey paper: mostly paper
  const QString printed = view->TextDocument()->toHtml();
  view->StepFlash();
  const auto [redSwapped, greySwapped] = RedAndGrey();
  EXPECT_EQ(redSwapped, grey);  // grey ink on red paper
  EXPECT_EQ(greySwapped, red);
  EXPECT_EQ(view->TextDocument()->toHtml(), printed);  // printing shows FLASH as it stands
  view->StepFlash();
  EXPECT_EQ(RedAndGrey(), std::make_pair(red, grey));
}

TEST_F(FlashTest, NoTimerWithoutFlashingCellsOrUnderReducedMotion) {
  view->LoadDocument(Listing(false));
  EXPECT_FALSE(view->FlashRunning());
  view->LoadDocument(Listing(true));
  EXPECT_TRUE(view->FlashRunning());
  view->LoadDocument(Listing(false));  // the next listing has none: stopped, unswapped
  EXPECT_FALSE(view->FlashRunning());

  setenv("LISTORAMA_NO_FLASH", "1", 1);
  EXPECT_TRUE(MotionReduced());
  view->LoadDocument(Listing(true));
  EXPECT_FALSE(view->FlashRunning());
  const auto still = RedAndGrey();
  view->StepFlash();  // a late tick draws nothing swapped
  EXPECT_EQ(RedAndGrey(), still);
  setenv("LISTORAMA_NO_FLASH", "0", 1);
  EXPECT_FALSE(MotionReduced());
}

// The desktop's setting, as GTK keeps it on other desktops than GNOME.
TEST_F(FlashTest, GtkAnimationsOffReduceMotion) {
  const struct {
    const char* settings;
    bool reduced;
  } cases[] = {{"[Settings]\ngtk-enable-animations=false\n", true},
               {"[Settings]\ngtk-enable-animations=0\n", true},
               {"[Settings]\ngtk-enable-animations=true\n", false},
               {"[Settings]\ngtk-theme-name=Adwaita\n", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(GtkAnimationsOff(c.settings), c.reduced);
  }
}

}  // namespace
}  // namespace listorama::test
