#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/ColumnsDialog.h"
#include "support/QtTestApp.h"

namespace listorama {
namespace {

class ColumnsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { mainWindow.setGeometry(100, 200, 600, 400); }

  std::unique_ptr<ColumnsDialog> MakeDialog() {
    return std::make_unique<ColumnsDialog>(
        options, &mainWindow, [this](bool verticalOnly) { scrollBars.push_back(verticalOnly); });
  }

  // Shows the dialog modally and runs `inspect` while it is up; `inspect` must close it.
  static int WhileShown(ColumnsDialog& dialog, const std::function<void()>& inspect) {
    QTimer::singleShot(0, &dialog, inspect);
    return dialog.ShowModal();
  }

  QApplication& app = test::TestApp();  // before any widget
  QWidget mainWindow;
  ListingOptions options;
  std::vector<bool> scrollBars;  // every scroll bar request, true = vertical only
};

// The form font is asked for by name, and the desktop's stand-in may be wider than the
// form was drawn for: the question was cut off at the dialog's right edge.
TEST_F(ColumnsDialogTest, TextsFitWhateverFontStandsIn) {
  const QString wide = QStringLiteral("DejaVu Sans Mono");
  if (!QFontDatabase::families().contains(wide)) GTEST_SKIP() << "no " << wide.toStdString();
  const QString asked = FormFont().family();
  for (const QString& standIn : {QString(), wide}) {
    SCOPED_TRACE(standIn.toStdString());
    QFont::removeSubstitutions(asked);
    if (!standIn.isEmpty()) QFont::insertSubstitution(asked, standIn);
    options.resizemode = 0;  // the count under the slider is shown
    auto dialog = MakeDialog();
    WhileShown(*dialog, [&] {
      for (const QLabel* label : {dialog->Label1, dialog->Label2}) {
        SCOPED_TRACE(label->text().toStdString());
        const QSize needed = label->sizeHint();
        EXPECT_GE(label->width(), needed.width());
        EXPECT_GE(label->height(), needed.height());
        EXPECT_TRUE(dialog->rect().contains(label->geometry()));
      }
      dialog->reject();
    });
  }
  QFont::removeSubstitutions(asked);
}

TEST_F(ColumnsDialogTest, FirstShowingWithDefaults) {
  auto dialog = MakeDialog();
  bool inspected = false;
  const int result = WhileShown(*dialog, [&] {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pos(), QPoint(100 + 300 - 194, 200 + 200 - 121));  // not Qt's own placement
    EXPECT_TRUE(dialog->Variable1->isChecked());
    EXPECT_FALSE(dialog->Fixed1->isChecked());
    EXPECT_FALSE(dialog->TrackBar1->isVisible());
    EXPECT_FALSE(dialog->TrackBar1->isEnabled());
    EXPECT_FALSE(dialog->Label2->isVisible());
    EXPECT_FALSE(dialog->WordWrap1->isChecked());
    EXPECT_TRUE(dialog->Padlines1->isChecked());
    EXPECT_EQ(dialog->TrackBar1->value(), 32);
    inspected = true;
    dialog->Cancel->click();
  });
  EXPECT_TRUE(inspected);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(options, ListingOptions{});
  EXPECT_TRUE(scrollBars.empty());
}

// Escape cancels and Enter accepts, as in every dialog of the desktop; Enter on a focused
// button presses that one.
TEST_F(ColumnsDialogTest, EscapeCancelsAndEnterAccepts) {
  const struct {
    int key;
    bool focusCancel;
    int result;
  } cases[] = {{Qt::Key_Escape, false, QDialog::Rejected},
               {Qt::Key_Return, false, QDialog::Accepted},
               {Qt::Key_Enter, false, QDialog::Accepted},
               {Qt::Key_Return, true, QDialog::Rejected}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " on Cancel " << c.focusCancel);
    options = ListingOptions{};
    auto dialog = MakeDialog();
    const int result = WhileShown(*dialog, [&] {
      dialog->Fixed1->click();
      if (c.focusCancel) dialog->Cancel->setFocus();
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(dialog.get(), &press);
      if (dialog->isVisible()) dialog->Cancel->click();  // not closed: fails below
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(options.varcols, c.result == QDialog::Rejected);  // OK stored "Fixed:"
  }
}

TEST_F(ColumnsDialogTest, TrackBarMovedThenCancelKeepsOptionsButNotTheCount) {
  auto dialog = MakeDialog();
  WhileShown(*dialog, [&] {
    dialog->Fixed1->click();
    EXPECT_TRUE(dialog->TrackBar1->isVisible());
    EXPECT_TRUE(dialog->TrackBar1->isEnabled());
    dialog->TrackBar1->setValue(80);
    EXPECT_EQ(dialog->FixedColumnCount, 80);
    EXPECT_EQ(dialog->Label2->text(), "80");
    dialog->Cancel->click();
  });
  EXPECT_EQ(options, ListingOptions{});
  EXPECT_TRUE(scrollBars.empty());

  WhileShown(*dialog, [&] {
    // varcols is still set, so the selection went back to Variable and hid the bar again.
    EXPECT_TRUE(dialog->Variable1->isChecked());
    EXPECT_FALSE(dialog->TrackBar1->isVisible());
    EXPECT_EQ(dialog->TrackBar1->value(), 80);
    dialog->Fixed1->click();
    EXPECT_EQ(dialog->Label2->text(), "80");
    dialog->Cancel->click();
  });
}

TEST_F(ColumnsDialogTest, OkOutcomes) {
  struct Case {
    const char* name;
    std::function<void(ColumnsDialog&)> select;
    bool wordWrap;
    bool padLines;
    std::int32_t column32, resizemode, varcols;
    bool verticalOnly;
  };
  const auto fixed = [](ColumnsDialog& d) { d.Fixed1->click(); };
  const auto variable = [](ColumnsDialog& d) { d.Variable1->click(); };
  const auto fixedThenVariable = [](ColumnsDialog& d) {
    d.Fixed1->click();
    d.Variable1->click();
  };
  const std::vector<Case> cases = {
      {"fixed", fixed, false, true, 80, 0, 0, false},
      {"fixed with word wrap, no padding", fixed, true, false, 80, 0, 0, false},
      {"variable, word wrap off", variable, false, true, 0, 1, 1, true},
      {"variable, word wrap on", variable, true, false, 0, 0, 1, true},
      {"fixed, then variable", fixedThenVariable, false, true, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options = ListingOptions{};
    options.column32 = 50;
    options.varcols = 0;  // start in fixed mode so every outcome changes something
    options.resizemode = 0;
    options.padlines = c.padLines ? 0 : 1;
    scrollBars.clear();
    auto dialog = MakeDialog();
    dialog->FormCreate();
    EXPECT_TRUE(dialog->Fixed1->isChecked());
    EXPECT_FALSE(dialog->TrackBar1->isHidden());
    dialog->TrackBar1->setValue(80);
    c.select(*dialog);
    dialog->WordWrap1->setChecked(c.wordWrap);
    dialog->Padlines1->setChecked(c.padLines);
    dialog->OK->click();

    EXPECT_EQ(options.column32, c.column32);
    EXPECT_EQ(options.resizemode, c.resizemode);
    EXPECT_EQ(options.varcols, c.varcols);
    EXPECT_EQ(options.wordwrap, c.wordWrap ? 1 : 0);
    EXPECT_EQ(options.padlines, c.padLines ? 1 : 0);
    EXPECT_EQ(scrollBars, std::vector<bool>{c.verticalOnly});
    EXPECT_EQ(dialog->FixedColumnCount, 80);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(ColumnsDialogTest, ControlStatesForTheSettingsFile) {
  auto dialog = MakeDialog();
  ColumnsDialogState expected;  // as the form is made with the defaults
  EXPECT_EQ(dialog->ControlStates(), expected);

  dialog->Fixed1->click();
  dialog->WordWrap1->setChecked(true);
  dialog->TrackBar1->setValue(100);
  expected = {false, true, true, true, true, 100, true, true};
  EXPECT_EQ(dialog->ControlStates(), expected);
}

TEST_F(ColumnsDialogTest, StartsFromTheGivenCount) {
  ColumnsDialog dialog(options, &mainWindow, nullptr, 120);
  EXPECT_EQ(dialog.TrackBar1->value(), 120);
  EXPECT_EQ(dialog.FixedColumnCount, 120);
  EXPECT_EQ(dialog.Label2->text(), "120");
}

TEST_F(ColumnsDialogTest, CentresOverTheMainWindow) {
  struct Case {
    QRect main;
    QPoint expected;
  } const cases[] = {
      {{100, 200, 600, 400}, {100 + 300 - 194, 200 + 200 - 121}},
      {{101, 201, 601, 401}, {101 + 300 - 194, 201 + 200 - 121}},  // halves truncated
      {{0, 10, 100, 100}, {0, 0}},                                 // negatives become 0
  };
  for (const Case& c : cases) {
    mainWindow.setGeometry(c.main);
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->size(), QSize(388, 243));
    EXPECT_EQ(dialog->pos(), c.expected);
  }
}

TEST_F(ColumnsDialogTest, LooksRight) {
  options.varcols = 0;
  auto dialog = MakeDialog();
  dialog->TrackBar1->setValue(80);
  const QImage image = test::SaveSnapshot(*dialog, QStringLiteral("SetColumns"));
  EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(388, 243));
  EXPECT_EQ(dialog->windowTitle(), "Set Columns:");
  EXPECT_EQ(dialog->font().family(), "MS Sans Serif");
  EXPECT_EQ(dialog->font().pointSize(), 8);
  EXPECT_EQ(dialog->TrackBar1->tickInterval(), 4);
  EXPECT_EQ(dialog->TrackBar1->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(dialog->TrackBar1->minimum(), 16);
  EXPECT_EQ(dialog->TrackBar1->maximum(), 256);
  EXPECT_EQ(dialog->TrackBar1->geometry(), QRect(16, 96, 353, 32));
  EXPECT_EQ(dialog->OK->geometry(), QRect(48, 176, 113, 25));
  EXPECT_EQ(dialog->Cancel->geometry(), QRect(200, 176, 113, 25));
  EXPECT_EQ(dialog->Variable1->pos(), QPoint(48, 48));
  EXPECT_EQ(dialog->Padlines1->pos(), QPoint(200, 72));
}

}  // namespace
}  // namespace listorama
