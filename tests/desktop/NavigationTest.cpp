// Finding one's way: Go to Line by BASIC line number, Reload (by hand and when the file
// changes on disk), and the manual that F1 opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "../app/AppTestSupport.h"
#include "../import/ContainerFixtures.h"
#include "WindowFixture.h"
#include "desktop/AppWindow.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

class NavigationTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    form->resize(600, 400);
  }
  void TearDown() override {
    WindowFixture::TearDown();
    for (const char* name : {"long.sna", "two.tap"}) std::remove(name);
  }
  // The BASIC line at the top of the view.
  int TopLine() const {
    const ListingView& view = *form->ListingPane;
    for (int i = view.FirstVisibleLine(); i >= 0; --i)
      if (const auto number = form->Cycle().BasicLineStartedAt(i)) return *number;
    return -1;
  }
  // Lines 10, 20, ... 3000, each a REM of `text`.
  static MemoryImage LongProgram(const std::string& text) {
    std::vector<BasicLine> lines;
    for (unsigned n = 1; n <= 300; ++n) {
      Bytes body = Text("\xEA" + text);  // REM
      lines.push_back({n * 10, body});
    }
    return SpectrumImage(lines);
  }
};

TEST_F(NavigationTest, GoToLineShowsTheLineOrTheNextOne) {
  EXPECT_FALSE(form->GoToLine1->isEnabled());  // nothing listed yet
  WriteSna("long.sna", LongProgram("FIRST VERSION"));
  form->OpenProgramFile("long.sna");
  ASSERT_TRUE(form->GoToLine1->isEnabled());
  EXPECT_EQ(form->GoToLine1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));

  // The command asks for the number.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      dialog->setIntValue(1505);
      dialog->accept();
    }
  });
  form->GoToLine1->trigger();
  EXPECT_EQ(TopLine(), 1510);

  form->GoToLine(700);
  EXPECT_EQ(TopLine(), 700);
  form->GoToLine(9000);  // none: the view stays and the status bar says so
  EXPECT_EQ(TopLine(), 700);
  EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("no line 9000")))
      << form->statusBar()->currentMessage().toStdString();
}

TEST_F(NavigationTest, ReloadReadsTheFileAgainKeepingTheProgramAndThePlace) {
  WriteSna("long.sna", LongProgram("FIRST VERSION"));
  form->OpenProgramFile("long.sna");
  form->GoToLine(2000);
  ASSERT_EQ(TopLine(), 2000);
  WriteSna("long.sna", LongProgram("SECOND ONE"));
  EXPECT_EQ(form->Reload1->shortcut(), QKeySequence(Qt::Key_F5));
  form->Reload1->trigger();
  EXPECT_EQ(TopLine(), 2000);
  EXPECT_NE(form->ListingPane->Text().indexOf(QStringLiteral("SECOND ONE")), -1);
  EXPECT_EQ(form->ListingPane->Text().indexOf(QStringLiteral("FIRST VERSION")), -1);

  // A tape's program chosen stays chosen.
  const auto [h1, d1] = SavedProgram("one", SmallProgram("ONE"), 10);
  const auto [h2, d2] = SavedProgram("two", SmallProgram("TWO"), 10);
  WriteFile("two.tap", Tap({h1, d1, h2, d2}));
  form->OpenProgramFile("two.tap");
  form->ChooseProgram(2);
  const auto [h3, d3] = SavedProgram("two", SmallProgram("TWO AGAIN"), 10);
  WriteFile("two.tap", Tap({h1, d1, h3, d3}));
  form->Reload1->trigger();
  EXPECT_EQ(form->Programs().Current(), 2u);
  EXPECT_NE(form->ListingPane->Text().indexOf(QStringLiteral("TWO AGAIN")), -1);
}

// A change on disk offers Reload in the status bar; using it reads the file.
TEST_F(NavigationTest, AChangedFileOffersReload) {
  WriteSna("long.sna", LongProgram("FIRST VERSION"));
  form->OpenProgramFile("long.sna");
  ASSERT_NE(form->ReloadButton, nullptr);
  EXPECT_FALSE(form->ReloadButton->isVisible());
  WriteSna("long.sna", LongProgram("SECOND ONE"));
  // The watcher's notice comes through the event loop.
  QElapsedTimer waited;
  waited.start();
  while (!form->ReloadButton->isVisible() && waited.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(form->ReloadButton->isVisible());
  EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("long.sna")));
  form->ReloadButton->click();
  EXPECT_FALSE(form->ReloadButton->isVisible());
  EXPECT_NE(form->ListingPane->Text().indexOf(QStringLiteral("SECOND ONE")), -1);
}

// F1 opens the manual shipped with the program, its pictures with it; About has its own
// item.
TEST_F(NavigationTest, F1OpensTheManual) {
  EXPECT_EQ(form->HelpManual1->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(form->HelpAbout1->shortcut().isEmpty());
  form->HelpManual1->trigger();
  auto* manual = form->findChild<QWidget*>(QStringLiteral("Manual"));
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(manual->isVisible());
  auto* browser = manual->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  const QString text = browser->document()->toPlainText();
  for (const char* words : {"Go to Line", "Reload", "Print Background Colour", "Ctrl+G", ".tzx",
                            "Show Actual Numbers", "FLASH"})
    EXPECT_TRUE(text.contains(QLatin1String(words))) << words;
  int images = 0;
  for (const char* picture : {"window.png", "page-setup.png"}) {
    const QVariant image = browser->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/manual/") + picture));
    EXPECT_TRUE(image.isValid() && !image.value<QImage>().isNull()) << picture;
    images += image.isValid();
  }
  EXPECT_EQ(images, 2);
  form->HelpManual1->trigger();  // one window, shown again
  EXPECT_EQ(form->findChildren<QTextBrowser*>().size(), 1);
}

}  // namespace
}  // namespace listorama::test
