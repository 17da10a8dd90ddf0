#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ColoursDialog.h"
#include "support/QtTestApp.h"

namespace listorama {
namespace {

class ColoursDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { mainWindow.setGeometry(100, 200, 600, 400); }

  std::unique_ptr<ColoursDialog> MakeDialog() {
    return std::make_unique<ColoursDialog>(
        palette, machine, &mainWindow,
        [this](std::int32_t colour) { backgrounds.push_back(colour); });
  }

  static std::vector<int> Sliders(const ColoursDialog& d) {
    return {d.TbRed->value(), d.TbGreen->value(), d.TbBlue->value()};
  }
  static std::vector<QString> Numbers(const ColoursDialog& d) {
    return {d.LabelRed->text(), d.LabelGreen->text(), d.LabelBlue->text()};
  }
  static void Click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }

  QApplication& app = test::TestApp();  // before any widget
  QWidget mainWindow;
  OutputPalette palette = StandardPalette();
  MachineKind machine = MachineKind::None;
  std::vector<std::int32_t> backgrounds;
};

// From the keyboard alone: Tab reaches all 18 panels in order, then the sliders and the
// buttons; Space or Enter on a panel selects it, which the frame marks; Escape cancels and
// Enter on a slider accepts.
TEST_F(ColoursDialogTest, PanelsTakeTheFocusAndTheKeysSelectThem) {
  auto dialog = MakeDialog();
  std::vector<QWidget*> order;
  QWidget* w = dialog->Panel(1);
  for (int i = 0; i < 23; ++i, w = w->nextInFocusChain()) {
    while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    order.push_back(w);
  }
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(order[k - 1], dialog->Panel(k)) << k;
  EXPECT_EQ(order[18], dialog->TbRed);
  EXPECT_EQ(order[20], dialog->TbBlue);
  EXPECT_EQ(order[21], dialog->OK1);
  EXPECT_EQ(order[22], dialog->Cancel);

  QTimer::singleShot(0, dialog.get(), [&] {
    EXPECT_TRUE(dialog->Panel(1)->IsCurrent());
    for (const int key : {Qt::Key_Space, Qt::Key_Return}) {
      ColourPanel* panel = key == Qt::Key_Space ? dialog->Panel(10) : dialog->Panel(17);
      panel->setFocus();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(panel, &press);
      EXPECT_EQ(dialog->CurrentPanel, panel);
      EXPECT_TRUE(dialog->isVisible());  // Enter on a panel selects, it does not accept
    }
    EXPECT_TRUE(dialog->Panel(17)->IsCurrent());
    EXPECT_FALSE(dialog->Panel(1)->IsCurrent() || dialog->Panel(10)->IsCurrent());
    const QImage focused = test::SaveSnapshot(*dialog, QStringLiteral("colours_focused_panel"));
    EXPECT_FALSE(focused.isNull());
    dialog->TbRed->setValue(99);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
  });
  EXPECT_EQ(dialog->ShowModal(), QDialog::Rejected);
  EXPECT_EQ(palette, StandardPalette());

  QTimer::singleShot(0, dialog.get(), [&] {
    dialog->TbRed->setFocus();
    dialog->TbRed->setValue(99);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->TbRed, &enter);
  });
  EXPECT_EQ(dialog->ShowModal(), QDialog::Accepted);
  EXPECT_EQ(PaletteColour(palette, 1) & 0xFF, 99);
}

// The arrows move between the panels as they lie, two rows of eight and the ZX81's two on
// the right, and select the one reached, as in a group of radio buttons.
TEST_F(ColoursDialogTest, ArrowKeysMoveAmongThePanels) {
  auto dialog = MakeDialog();
  const struct {
    int from;
    int key;
    int to;
  } moves[] = {
      {1, Qt::Key_Right, 2},  {2, Qt::Key_Down, 10},  {10, Qt::Key_Up, 2},
      {8, Qt::Key_Right, 17}, {17, Qt::Key_Down, 18}, {18, Qt::Key_Left, 16},
      {18, Qt::Key_Up, 17},   {17, Qt::Key_Left, 8},  {1, Qt::Key_Left, 1},
      {1, Qt::Key_Up, 1},     {16, Qt::Key_Down, 16}, {17, Qt::Key_Right, 17},
  };
  QTimer::singleShot(0, dialog.get(), [&] {
    // Closed however the checks end, or the dialog would wait for ever.
    const std::unique_ptr<ColoursDialog, void (*)(ColoursDialog*)> closer(
        dialog.get(), [](ColoursDialog* d) { d->reject(); });
    for (const auto& m : moves) {
      SCOPED_TRACE(std::to_string(m.from) + " -> " + std::to_string(m.to));
      dialog->Panel(m.from)->setFocus();
      QKeyEvent press(QEvent::KeyPress, m.key, Qt::NoModifier);
      QApplication::sendEvent(dialog->Panel(m.from), &press);
      EXPECT_EQ(dialog->focusWidget(), dialog->Panel(m.to));
      EXPECT_EQ(dialog->CurrentPanel, dialog->Panel(m.to));
    }
  });
  dialog->ShowModal();
}

TEST_F(ColoursDialogTest, CreatingAndOkPaintTheViewerWithThePaperColour) {
  auto dialog = MakeDialog();
  EXPECT_EQ(backgrounds, std::vector<std::int32_t>{PackColour(160, 160, 160)});

  machine = MachineKind::ZX81;
  dialog->PanelClick(dialog->Panel(18));
  dialog->TbRed->setValue(200);
  dialog->OK1->click();
  EXPECT_EQ(backgrounds.back(), PackColour(200, 254, 254));
}

TEST_F(ColoursDialogTest, OkAtOnceStoresTheSameValues) {
  palette[4] = {1, 2, 3};
  const OutputPalette before = palette;
  auto dialog = MakeDialog();
  int result = -1;
  QTimer::singleShot(0, dialog.get(), [&] {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pos(), QPoint(100 + 300 - 281, 200 + 200 - 112));
    EXPECT_EQ(dialog->CurrentPanel, dialog->Panel(1));
    dialog->OK1->click();
  });
  result = dialog->ShowModal();
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(palette, before);
}

TEST_F(ColoursDialogTest, CancelLeavesThePaletteAndTheNextShowingShowsIt) {
  auto dialog = MakeDialog();
  dialog->PanelClick(dialog->Panel(3));
  dialog->TbGreen->setValue(99);
  EXPECT_EQ(dialog->Panel(3)->Color(), PackColour(160, 99, 0));
  dialog->Cancel->click();
  EXPECT_EQ(palette, StandardPalette());

  QTimer::singleShot(0, dialog.get(), [&] {
    EXPECT_EQ(dialog->Panel(3)->Color(), PackColour(160, 0, 0));
    EXPECT_EQ(dialog->CurrentPanel, dialog->Panel(1));
    EXPECT_EQ(Sliders(*dialog), (std::vector<int>{0, 0, 0}));
    dialog->Cancel->click();
  });
  EXPECT_EQ(dialog->ShowModal(), QDialog::Rejected);
  EXPECT_EQ(palette, StandardPalette());
}

TEST_F(ColoursDialogTest, EditedPanelKeepsItsColourAcrossSelectionsAndOkStoresIt) {
  auto dialog = MakeDialog();
  Click(dialog->Panel(3));
  ASSERT_EQ(dialog->CurrentPanel, dialog->Panel(3));
  dialog->TbRed->setValue(10);
  dialog->TbGreen->setValue(20);
  dialog->TbBlue->setValue(30);
  EXPECT_EQ(Numbers(*dialog), (std::vector<QString>{"10", "20", "30"}));
  Click(dialog->Panel(5));
  EXPECT_EQ(dialog->Panel(3)->Color(), PackColour(10, 20, 30));
  EXPECT_EQ(Sliders(*dialog), (std::vector<int>{0, 160, 0}));
  dialog->OK1->click();

  OutputPalette expected = StandardPalette();
  expected[2] = {10, 20, 30};
  EXPECT_EQ(palette, expected);
}

TEST_F(ColoursDialogTest, ClickingAPanelShowsItsComponentsAndKeepsItsColour) {
  auto dialog = MakeDialog();
  for (int k = 18; k >= 1; --k) {
    SCOPED_TRACE(k);
    Click(dialog->Panel(k));
    EXPECT_EQ(dialog->CurrentPanel, dialog->Panel(k));
    EXPECT_EQ(dialog->Panel(k)->Color(), PaletteColour(palette, k));
    const PaletteEntry& e = palette[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(Sliders(*dialog), (std::vector<int>{e.red, e.green, e.blue}));
  }
  Click(dialog->Panel(10));  // bright blue
  EXPECT_EQ(Numbers(*dialog), (std::vector<QString>{"0", "0", "254"}));
}

TEST_F(ColoursDialogTest, ComponentsAboveByteRangeShowAsTheirPackedSum) {
  palette[4] = {300, 0, 0};      // spills into green: 44 + 1 * 256
  palette[6] = {0, 0, 300};      // spills beyond blue
  palette[7] = {256, 256, 256};  // 0x01010100: each component carries into the next
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->Panel(5)->Color(), 300);
  EXPECT_EQ(dialog->Panel(7)->Color(), 300 * 65536);
  dialog->PanelClick(dialog->Panel(5));
  EXPECT_EQ(Sliders(*dialog), (std::vector<int>{44, 1, 0}));
  EXPECT_EQ(dialog->Panel(5)->Color(), 300);
  dialog->OK1->click();
  EXPECT_EQ(palette[4], (PaletteEntry{44, 1, 0}));
  EXPECT_EQ(palette[6], (PaletteEntry{0, 0, 44}));
  EXPECT_EQ(palette[7], (PaletteEntry{0, 1, 1}));
}

TEST_F(ColoursDialogTest, CentresOverTheMainWindow) {
  struct Case {
    QRect main;
    QPoint expected;
  } const cases[] = {
      {{100, 200, 600, 400}, {100 + 300 - 281, 200 + 200 - 112}},
      {{101, 201, 601, 401}, {101 + 300 - 281, 201 + 200 - 112}},
      {{0, 300, 100, 100}, {0, 300 + 50 - 112}},
  };
  for (const Case& c : cases) {
    mainWindow.setGeometry(c.main);
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->size(), QSize(562, 224));
    EXPECT_EQ(dialog->pos(), c.expected);
  }
}

TEST_F(ColoursDialogTest, LooksRight) {
  auto dialog = MakeDialog();
  dialog->PanelClick(dialog->Panel(10));
  const QImage image = test::SaveSnapshot(*dialog, QStringLiteral("OpColour"));
  const qreal ratio = image.devicePixelRatio();
  ASSERT_EQ(image.size() / ratio, QSize(562, 224));
  // Panel 3 (red) near its top-left corner, clear of the caption.
  EXPECT_EQ(image.pixelColor(QPoint(128 + 4, 32 + 4) * ratio), QColor(160, 0, 0));
  EXPECT_EQ(image.pixelColor(QPoint(488 + 4, 64 + 4) * ratio), QColor(254, 254, 254));
  EXPECT_EQ(dialog->windowTitle(), "Output Colours:");
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_EQ(dialog->TbRed->geometry().topLeft(), QPoint(80, 120));
  EXPECT_EQ(dialog->TbBlue->width(), 281);
  EXPECT_EQ(dialog->TbGreen->maximum(), 255);
  EXPECT_EQ(dialog->TbGreen->tickPosition(), QSlider::NoTicks);
  EXPECT_EQ(dialog->Panel(16)->geometry(), QRect(16 + 7 * 56, 64, 57, 33));
  EXPECT_EQ(dialog->Panel(8)->Caption(), "White");
  EXPECT_EQ(dialog->OK1->geometry(), QRect(448, 128, 97, 25));
}

}  // namespace
}  // namespace listorama
