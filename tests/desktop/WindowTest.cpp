// The main window's commands: menus and tool bar as laid out, option interlocks, the
// screen character width, opening files, the About box and the settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "../app/AppTestSupport.h"
#include "../import/ContainerFixtures.h"
#include "Version.h"
#include "WindowFixture.h"
#include "desktop/AboutBox.h"
#include "desktop/AppWindow.h"
#include "document/ShownListing.h"
#include "engine/OptionTable.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/WidgetMeasuringSurface.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

// A menu as shown: "caption<TAB>shortcut" per item, "caption >" for a submenu and "-" for
// a separator; hidden items are left out.
std::vector<std::string> Describe(const QList<QAction*>& actions) {
  std::vector<std::string> out;
  for (const QAction* a : actions) {
    if (!a->isVisible()) {
      continue;
    } else if (a->isSeparator()) {
      out.push_back("-");
    } else if (a->menu()) {
      out.push_back(a->text().toStdString() + " >");
    } else {
      std::string item = a->text().toStdString();
      if (!a->shortcut().isEmpty()) item += "\t" + a->shortcut().toString().toStdString();
      out.push_back(item);
    }
  }
  return out;
}

class ScriptedOpenDialog : public OpenDialog {
 public:
  explicit ScriptedOpenDialog(std::string answer) : answer_(std::move(answer)) {}
  bool Execute() override {
    ++shown;
    if (answer_.empty()) return false;
    name_ = answer_;
    return true;
  }
  std::string FileName() const override { return name_; }
  void SetFileName(const std::string& name) override { name_ = name; }
  int FilterIndex() const override { return 1; }
  void SetFilterIndex(int) override {}
  int shown = 0;

 private:
  std::string answer_;
  std::string name_;
};

using WindowTest = WindowFixture;

TEST_F(WindowTest, ToolBarHoldsItsActionsWithTheirTips) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - Untitled");
  std::vector<std::string> tips;
  for (const QAction* a : form->ToolBar1->actions())
    tips.push_back(a->isSeparator() ? "-" : a->toolTip().toStdString());
  EXPECT_EQ(tips, (std::vector<std::string>{"Open", "Save", "-", "Copy", "-", "Page Setup",
                                            "Print Preview", "Print", "-"}));
  EXPECT_EQ(form->FileOpen1->text(), QStringLiteral("&Open"));
  EXPECT_EQ(form->FileOpen1->statusTip(), QStringLiteral("Open a file"));
  EXPECT_EQ(form->FileSave1->statusTip(), QStringLiteral("Save current file"));
  EXPECT_EQ(form->EditCopy1->statusTip(),
            QStringLiteral("Copies the selection and puts it on the Clipboard"));
  EXPECT_EQ(form->ToolBar1->height(), 30);
  EXPECT_EQ(form->Medium12pt1->isChecked(), true);  // font 1 at start-up
}

QString Caption(std::string_view text) {
  return QString::fromUtf8(text.data(), std::ssize(text));
}

// Each menu's items answer to letters of their own, so Alt and a letter reaches one item,
// and each item does something; every listing option of the table has its item, which
// sets the option.
TEST_F(WindowTest, EveryMenuItemHasItsOwnMnemonicAndAnActionAndEveryOptionItsItem) {
  std::vector<const QMenu*> menus;
  for (const QAction* a : form->menuBar()->actions())
    if (a->menu()) menus.push_back(a->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (const QAction* a : menus[i]->actions())
      if (a->menu()) menus.push_back(a->menu());

  // Every option's item, in the menus where the table puts it.
  const auto item = [&menus](std::string_view name) -> QAction* {
    for (const QMenu* menu : menus)
      for (QAction* a : menu->actions())
        if (a->objectName() == Caption(name) ||
            (a->menu() && a->menu()->objectName() == Caption(name)))
          return a;
    return nullptr;
  };
  for (const OptionField& f : kOptionTable) {
    SCOPED_TRACE(f.key);
    if (f.name.empty()) continue;
    QAction* const a = item(f.name);
    ASSERT_NE(a, nullptr) << f.name;
    EXPECT_EQ(a->text(), Caption(f.caption));
    std::int32_t& option = state->options.*f.field;
    if (!f.choices.empty()) {
      // A submenu of one checked item, the option's value, each setting its value.
      ASSERT_NE(a->menu(), nullptr);
      const QList<QAction*> items = a->menu()->actions();
      ASSERT_GE(items.size(), std::ssize(f.choices));
      const std::int32_t start = option;
      for (std::size_t c = 0; c <= f.choices.size(); ++c) {
        // The last round goes back to the value at the start.
        const auto chosen = c < f.choices.size()
                                ? f.choices.begin() + static_cast<std::ptrdiff_t>(c)
                                : std::find_if(f.choices.begin(), f.choices.end(),
                                               [start](const OptionChoice& choice) {
                                                 return choice.value == start;
                                               });
        ASSERT_NE(chosen, f.choices.end());
        QAction* const choiceItem = items[static_cast<qsizetype>(chosen - f.choices.begin())];
        SCOPED_TRACE(chosen->name);
        EXPECT_EQ(choiceItem->objectName(), Caption(chosen->name));
        EXPECT_EQ(choiceItem->text(), Caption(chosen->caption));
        choiceItem->trigger();
        EXPECT_EQ(option, chosen->value);
        for (std::size_t other = 0; other < f.choices.size(); ++other)
          EXPECT_EQ(items[static_cast<qsizetype>(other)]->isChecked(),
                    f.choices[other].value == chosen->value);
      }
    } else if (f.min == 0 && f.max == 1) {
      // A check mark that shows the option and switches it.
      ASSERT_TRUE(a->isCheckable());
      const std::int32_t start = option;
      EXPECT_EQ(a->isChecked(), start != 0);
      a->trigger();
      EXPECT_EQ(option, 1 - start);
      EXPECT_EQ(a->isChecked(), start == 0);
      a->trigger();
      EXPECT_EQ(option, start);
    } else {
      // A dialog sets a value of a wider range.
      EXPECT_FALSE(a->isCheckable());
      EXPECT_TRUE(a->text().endsWith(QStringLiteral("...")));
    }
  }

  menus.push_back(nullptr);  // the menu bar itself
  for (const QMenu* menu : menus) {
    SCOPED_TRACE(menu ? menu->title().toStdString() : "menu bar");
    std::map<QChar, QString> taken;
    for (QAction* a : menu ? menu->actions() : form->menuBar()->actions()) {
      if (a->isSeparator()) continue;
      const QString text = QString(a->text()).replace(QStringLiteral("&&"), QString());
      const qsizetype at = text.indexOf(QLatin1Char('&'));
      if (at < 0 || at + 1 >= text.size()) {
        ADD_FAILURE() << "no mnemonic: " << a->text().toStdString();
        continue;
      }
      const QChar key = text.at(at + 1).toLower();
      EXPECT_FALSE(taken.count(key))
          << a->text().toStdString() << " and " << taken[key].toStdString();
      taken[key] = a->text();
      // A submenu's action is its menu; any other item is wired to its command. (Last:
      // this undoes the wiring.)
      if (!a->menu()) {
        EXPECT_TRUE(QObject::disconnect(a, &QAction::triggered, nullptr, nullptr))
            << "no action: " << a->text().toStdString();
      }
    }
  }
}

TEST_F(WindowTest, KeysAndTheWheelReachTheirCommands) {
  const auto actionFor = [this](QKeySequence keys) -> QAction* {
    for (QAction* a : form->findChildren<QAction*>())
      if (a->shortcuts().contains(keys)) return a;
    return nullptr;
  };
  const auto press = [&](QKeySequence keys) {
    if (QAction* a = actionFor(keys)) a->trigger();
  };
  // Quitting and the manual only by their keys: the one would end the test, the other is
  // looked at in its own.
  EXPECT_EQ(actionFor(QKeySequence(Qt::CTRL | Qt::Key_Q)), form->FileExit1);
  EXPECT_EQ(actionFor(QKeySequence(Qt::Key_F1)), form->HelpManual1);

  ASSERT_EQ(state->options.font, 1);
  const struct {
    QKeySequence keys;
    int font;
  } steps[] = {{QKeySequence(Qt::CTRL | Qt::Key_Plus), 2},
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), 2},  // Large is the largest
               {QKeySequence(Qt::CTRL | Qt::Key_Minus), 1},
               {QKeySequence(Qt::CTRL | Qt::Key_Minus), 0},
               {QKeySequence(Qt::CTRL | Qt::Key_Minus), 0},
               {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1}};  // + without Shift
  for (const auto& step : steps) {
    SCOPED_TRACE(step.keys.toString().toStdString());
    press(step.keys);
    EXPECT_EQ(state->options.font, step.font);
    EXPECT_TRUE((step.font == 0   ? form->Small6pt1
                 : step.font == 1 ? form->Medium12pt1
                                  : form->Large18Pt1)
                    ->isChecked());
  }

  auto wheel = [this](int angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->ListingPane->viewport(), &event);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(state->options.font, 2);
  wheel(-60, Qt::ControlModifier);  // half a notch: not yet
  EXPECT_EQ(state->options.font, 2);
  wheel(-60, Qt::ControlModifier);
  EXPECT_EQ(state->options.font, 1);
  wheel(-120, Qt::NoModifier);  // scrolls, as ever
  EXPECT_EQ(state->options.font, 1);
}

// Ctrl+F opens the find bar; Enter and Shift+Enter step through the matches, wrapping
// round at either end, every match highlighted; Escape closes it.
TEST_F(WindowTest, FindBarStepsThroughTheMatchesAndWrapsRound) {
  std::vector<BasicLine> lines;
  for (unsigned n = 10; n <= 300; n += 10)
    lines.push_back({n, n % 100 == 0 ? Text("\xF5\"FIND ME\"") : Rem(40)});
  state->machineKind = MachineKind::Spectrum;
  state->memoryImage = SpectrumImage(lines);
  form->RefreshListing(RefreshKind::NewFile);
  FindBar& bar = *form->FindBar1;
  EXPECT_FALSE(bar.isVisible());

  form->Find1->trigger();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(form->focusWidget(), bar.Text);      // typing goes there
  bar.Text->setText(QStringLiteral("FIND ME"));  // typing finds the first match
  EXPECT_EQ(bar.MatchCount(), 3);
  EXPECT_EQ(form->ListingPane->MatchCount(), 3);

  auto shownLine = [this] {
    const ListingView& view = *form->ListingPane;
    const TextPosition at = view.Place(view.SelectionStart());
    return BasicLineOf(view.Listing().paragraphs[at.paragraph]).value_or(-1);
  };
  EXPECT_EQ(shownLine(), 100);
  auto key = [&bar](Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifiers);
    QApplication::sendEvent(bar.Text, &press);
  };
  key(Qt::NoModifier);
  EXPECT_EQ(shownLine(), 200);
  key(Qt::NoModifier);
  EXPECT_EQ(shownLine(), 300);
  key(Qt::NoModifier);  // round to the first
  EXPECT_EQ(shownLine(), 100);
  key(Qt::ShiftModifier);  // and back round to the last
  EXPECT_EQ(shownLine(), 300);
  form->FindPrevious1->trigger();
  EXPECT_EQ(shownLine(), 200);
  SaveSnapshot(*form, QStringLiteral("app_find_bar"));

  bar.Text->setText(QStringLiteral("NOWHERE"));
  EXPECT_EQ(bar.MatchCount(), 0);
  EXPECT_EQ(bar.Status->text(), QStringLiteral("Not found"));

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(bar.Text, &escape);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(form->ListingPane->MatchCount(), 0);
}

// Find looked at the rows of the view: at 32 columns a keyword cut by the wrap was "Not
// found". It reads each BASIC line whole, whatever the rows, and marks a match on each row
// it spans; a word wrap's break stands for the space it took.
TEST_F(WindowTest, FindReadsTheListingLineWhateverTheWrapping) {
  state->machineKind = MachineKind::Spectrum;
  state->options.resizemode = 0;  // fixed: 32 columns
  state->options.column32 = 32;
  // 10 PRINT "...": RANDOMIZE USR 49000, padded so that the wrap cuts the keyword.
  std::string padding;
  const ListingView& view = *form->ListingPane;
  auto rows = [&view] {  // the first two rows, blanks as spaces
    auto row = [&view](int i) {
      std::string text = i < view.LineCount() ? view.LineText(i) : "";
      std::replace(text.begin(), text.end(), '\xA0', ' ');
      return text;
    };
    return std::pair(row(0), row(1));
  };
  for (; padding.size() < 32; padding += 'X') {
    state->memoryImage = SpectrumImage({{10, Text("\xF5\"" + padding +
                                                  "\":\xF9\xC0"
                                                  "49000")},
                                        {20, Text("\xF9")}});
    form->RefreshListing(RefreshKind::NewFile);
    const std::string first = rows().first;
    if (first.size() >= 4 && first.substr(first.size() - 4) == "RAND") break;
  }
  ASSERT_LT(padding.size(), 32u) << "no padding cuts RANDOMIZE";
  ASSERT_EQ(rows().second.rfind("OMIZE USR 49000", 0), 0u) << rows().second;

  FindBar& bar = *form->FindBar1;
  form->Find1->trigger();
  const struct {
    const char* text;
    int count;
  } finds[] = {{"RANDOMIZE USR 49000", 1}, {"randomize", 2}, {"DOM", 2}, {"RANDOMIZEUSR", 0}};
  for (const auto& f : finds) {
    SCOPED_TRACE(f.text);
    bar.Text->setText(QString::fromLatin1(f.text));
    EXPECT_EQ(bar.MatchCount(), f.count);
    EXPECT_EQ(form->ListingPane->MatchCount(), f.count);
    if (f.count == 0) {
      EXPECT_EQ(bar.Status->text(), QStringLiteral("Not found"));
      continue;
    }
    QString selected =
        view.Text().mid(view.SelectionStart(), view.SelectionEnd() - view.SelectionStart());
    selected.remove(QLatin1Char('\n'));
    EXPECT_EQ(selected.compare(QString::fromLatin1(f.text), Qt::CaseInsensitive), 0)
        << selected.toStdString();
  }

  // A word wrap's break takes the space it falls on: found all the same.
  state->options.wordwrap = 1;
  state->memoryImage = SpectrumImage({{10, Text("\xF5\"" + padding +
                                                "\":\xF9\xC0"
                                                "49000")}});
  form->RefreshListing(RefreshKind::NewFile);
  bar.Text->setText(QStringLiteral("USR 49000"));
  EXPECT_EQ(bar.MatchCount(), 1);
  bar.Text->setText(QStringLiteral(": RANDOMIZE USR"));
  EXPECT_EQ(bar.MatchCount(), 1) << rows().first << "|" << rows().second;
}

TEST_F(WindowTest, RecentFilesListTheLastOpenedAndGreyTheMissing) {
  EXPECT_FALSE(form->RecentFiles1->isEnabled());  // none yet
  WriteSna("first.sna", SpectrumImage({{10, Text("\xF5\"A\"")}}));
  WriteSna("second.sna", SpectrumImage({{20, Text("\xF5\"B\"")}}));
  form->OpenProgramFile("first.sna");
  form->OpenProgramFile("second.sna");
  form->OpenProgramFile("first.sna");  // once only, at the top again
  QTimer::singleShot(0, [] {           // the message box of the failed open waits for OK
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  form->OpenProgramFile("never-there.sna");  // a failed open is not remembered
  EXPECT_EQ(Describe(form->RecentFiles1->actions()),
            (std::vector<std::string>{"&1  first.sna", "&2  second.sna"}));

  std::remove("second.sna");
  form->close();  // kept in the settings file, after the other keys
  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  const QList<QAction*> items = next.RecentFiles1->actions();
  ASSERT_EQ(items.size(), 2);
  emit next.RecentFiles1->aboutToShow();  // looked at as the menu opens
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_EQ(items[1]->toolTip().toStdString(), "cannot open second.sna: No such file or directory");
  // A file that comes back (its disk mounted again) can be chosen the next time.
  WriteSna("second.sna", SpectrumImage({{20, Text("\xF5\"B\"")}}));
  emit next.RecentFiles1->aboutToShow();
  EXPECT_TRUE(items[1]->isEnabled());
  EXPECT_FALSE(items[1]->toolTip().startsWith(QStringLiteral("cannot open")));
  std::remove("second.sna");
  items[0]->trigger();
  EXPECT_EQ(next.windowTitle().toStdString(), "Listorama - first.sna");
  next.DeleteTemporaryFiles();
  std::remove("first.sna");
}

TEST_F(WindowTest, InterpretEolFlagsShowsItsOptionFromTheStart) {
  EXPECT_EQ(state->options.inteol, 1);
  EXPECT_TRUE(form->InterpretEOLFlags1->isChecked());
  form->ShowAllCodes1->trigger();
  form->ShowAllCodes1->trigger();
  EXPECT_TRUE(form->InterpretEOLFlags1->isChecked());
  EXPECT_EQ(state->options.inteol, 1);
  form->InterpretEOLFlags1->trigger();  // the first click turns it off
  EXPECT_EQ(state->options.inteol, 0);

  // A file that stores the mark apart from the option: the option wins.
  std::ofstream("Listorama.ini", std::ios::binary) << "iec false\r\ninteol 1\r\n";
  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  EXPECT_TRUE(next.InterpretEOLFlags1->isChecked());
  next.DeleteTemporaryFiles();
}

// The offscreen screen is 800 x 600: smaller than the default place (bottom at 905).
TEST_F(WindowTest, WindowOpensWhollyOnTheScreen) {
  QApplication::processEvents();
  const QRect area = form->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(form->frameGeometry())) << form->frameGeometry().bottom();

  std::ofstream("Listorama.ini", std::ios::binary)
      << "formt 2000\r\nforml 3000\r\nformw 5000\r\nformh 480\r\n";
  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  next.show();
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(next.frameGeometry()));
  EXPECT_EQ(next.height(), 480);  // what fits is kept
  next.DeleteTemporaryFiles();
}

// Closed maximised, the window came back screen-sized but not maximised, its normal size
// lost.
TEST_F(WindowTest, MaximisedWindowComesBackMaximisedWithItsNormalPlace) {
  form->setGeometry(40, 50, 500, 400);
  QApplication::processEvents();
  const QRect normal = form->geometry();
  form->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(form->isMaximized());
  form->close();
  std::ifstream file(form->SettingsFile(), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("formw 500\r\nformh 400\r\n"), std::string::npos) << text.str();

  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  next.show();
  QApplication::processEvents();
  EXPECT_TRUE(next.isMaximized());
  next.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(next.size(), normal.size());
  next.close();
}

// The Programs panel was closed again at every start, however the user had left it.
TEST_F(WindowTest, ProgramsPanelComesBackOpenWhereItWasDocked) {
  EXPECT_FALSE(form->ProgramsPanel1->isVisible());  // closed on a first run
  form->addDockWidget(Qt::RightDockWidgetArea, form->ProgramsPanel1);
  form->ProgramsPanel1->show();
  form->close();
  // Each window opens the panel as the last one left it, then leaves it otherwise.
  const struct {
    bool open;
    Qt::DockWidgetArea area;
    Qt::DockWidgetArea next;  // NoDockWidgetArea: closed
  } steps[] = {
      {true, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea},
      {true, Qt::BottomDockWidgetArea, Qt::NoDockWidgetArea},
      {false, Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea},
      {true, Qt::LeftDockWidgetArea, Qt::NoDockWidgetArea},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.area);
    auto nextState = std::make_unique<ListingState>();
    AppWindow next(*nextState);
    next.show();
    QApplication::processEvents();
    EXPECT_EQ(next.ProgramsPanel1->isVisible(), step.open);
    EXPECT_EQ(next.dockWidgetArea(next.ProgramsPanel1), step.area);
    EXPECT_EQ(next.ProgramsPanel1->toggleViewAction()->isChecked(), step.open);
    if (step.next == Qt::NoDockWidgetArea) {
      next.ProgramsPanel1->close();  // as its title bar's button closes it
    } else {
      next.addDockWidget(step.next, next.ProgramsPanel1);
      next.ProgramsPanel1->show();
    }
    next.close();
    next.DeleteTemporaryFiles();
  }
}

// With no settings yet, the window opens in the middle of the screen.
TEST_F(WindowTest, FirstRunCentresTheWindowOnTheScreen) {
  QApplication::processEvents();
  const QRect area = form->screen()->availableGeometry();
  const QPoint middle = form->frameGeometry().center();
  EXPECT_LE(std::abs(middle.x() - area.center().x()), 1) << middle.x();
  EXPECT_LE(std::abs(middle.y() - area.center().y()), 1) << middle.y();
}

TEST_F(WindowTest, ShowColourCodesForcesBlackAndWhiteAndGivesItBack) {
  for (const bool blackWhite : {false, true}) {
    SCOPED_TRACE(blackWhite);
    if (form->BlackWhite1->isChecked() != blackWhite) form->BlackWhite1->trigger();
    ASSERT_EQ(state->options.bandw, blackWhite ? 1 : 0);

    form->ShowColourCodes1->trigger();
    EXPECT_TRUE(form->ShowColourCodes1->isChecked());
    EXPECT_EQ(state->options.colourcodes, 1);
    EXPECT_TRUE(form->BlackWhite1->isChecked());
    EXPECT_FALSE(form->BlackWhite1->isEnabled());
    EXPECT_EQ(state->options.bandw, 1);

    form->ShowColourCodes1->trigger();
    EXPECT_EQ(state->options.colourcodes, 0);
    EXPECT_EQ(form->BlackWhite1->isChecked(), blackWhite);
    EXPECT_TRUE(form->BlackWhite1->isEnabled());
    EXPECT_EQ(state->options.bandw, blackWhite ? 1 : 0);
  }
}

TEST_F(WindowTest, ShowAllCodesOnAndOffRestoresTheThreeItems) {
  const struct {
    bool blackWhite, colourCodes, eol;
  } cases[] = {{false, false, false},
               {false, false, true},
               {true, false, true},
               {false, true, false},
               {true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blackWhite << c.colourCodes << c.eol);
    if (form->ShowColourCodes1->isChecked()) form->ShowColourCodes1->trigger();
    if (form->BlackWhite1->isChecked() != c.blackWhite) form->BlackWhite1->trigger();
    if (c.colourCodes) form->ShowColourCodes1->trigger();
    if (form->InterpretEOLFlags1->isChecked() != c.eol) form->InterpretEOLFlags1->trigger();
    const ListingOptions before = state->options;
    const bool blackWhiteChecked = form->BlackWhite1->isChecked();

    form->ShowAllCodes1->trigger();
    EXPECT_EQ(state->options.allcodes, 1);
    EXPECT_EQ(state->options.colourcodes, 1);
    EXPECT_EQ(state->options.bandw, 1);
    EXPECT_EQ(state->options.inteol, 0);
    EXPECT_TRUE(form->BlackWhite1->isChecked() && !form->BlackWhite1->isEnabled());
    EXPECT_TRUE(form->ShowColourCodes1->isChecked() && !form->ShowColourCodes1->isEnabled());
    EXPECT_TRUE(!form->InterpretEOLFlags1->isChecked() && !form->InterpretEOLFlags1->isEnabled());

    form->ShowAllCodes1->trigger();
    EXPECT_EQ(state->options.allcodes, 0);
    EXPECT_EQ(state->options.bandw, before.bandw);
    EXPECT_EQ(state->options.colourcodes, before.colourcodes);
    EXPECT_EQ(state->options.inteol, c.eol ? 1 : 0);  // from the remembered check mark
    EXPECT_EQ(form->BlackWhite1->isChecked(), blackWhiteChecked);
    EXPECT_EQ(form->ShowColourCodes1->isChecked(), c.colourCodes);
    EXPECT_EQ(form->InterpretEOLFlags1->isChecked(), c.eol);
    EXPECT_TRUE(form->InterpretEOLFlags1->isEnabled());
    EXPECT_TRUE(form->ShowColourCodes1->isEnabled());
    EXPECT_EQ(form->BlackWhite1->isEnabled(), !c.colourCodes);
  }
}

TEST_F(WindowTest, HighlightKeywordsMeasuresTheFaceInForce) {
  WidgetMeasuringSurface measure(*form);
  auto measured = [&](int points, bool bold) {
    measure.SetFont("ZX Spectrum", points, bold);
    return static_cast<float>(measure.TextWidth(std::string(120, '\xA9'))) / 120.0f;
  };
  const float regular = form->Cycle().charWidth;
  EXPECT_EQ(regular, measured(12, false));
  EXPECT_GT(regular, 0.0f);

  form->HighlightKeywords1->trigger();
  EXPECT_EQ(state->options.keywordhighlight, 1);
  EXPECT_EQ(form->Cycle().charWidth, measured(12, true));
  form->HighlightKeywords1->trigger();
  EXPECT_EQ(state->options.keywordhighlight, 0);
  EXPECT_EQ(form->Cycle().charWidth, regular);

  form->Large18Pt1->trigger();
  EXPECT_EQ(state->options.font, 2);
  EXPECT_EQ(form->Cycle().charWidth, measured(18, false));
  EXPECT_TRUE(form->Large18Pt1->isChecked());
  EXPECT_FALSE(form->Medium12pt1->isChecked() || form->Small6pt1->isChecked());

  form->HighlightKeywords1->trigger();  // bold from now on: a new size measures bold
  form->Small6pt1->trigger();
  EXPECT_EQ(form->Cycle().charWidth, measured(6, true));
  EXPECT_TRUE(form->Small6pt1->isChecked());
  EXPECT_FALSE(form->Large18Pt1->isChecked());
}

TEST_F(WindowTest, OptionChangeWithNothingLoadedLeavesTheViewerEmpty) {
  form->SeparateLines1->trigger();
  form->BlackWhite1->trigger();
  EXPECT_TRUE(form->ListingPane->Text().isEmpty());
  EXPECT_EQ(form->ListingPane->LineCount(), 1);
  EXPECT_EQ(form->ListingPane->Background(), PackColour(160, 160, 160));
}

TEST_F(WindowTest, OpenCommandCommandLineAndDropAllOpenTheFile) {
  const std::string path = "opened.sna";
  WriteSna(path, SpectrumImage({{10, Text("\xF5\"HI\"")}}));  // PRINT "HI"

  auto* dialog = new ScriptedOpenDialog("");
  form->SetOpenDialog(std::unique_ptr<OpenDialog>(dialog));
  form->FileOpen1->trigger();  // cancelled: nothing happens
  EXPECT_EQ(dialog->shown, 1);
  EXPECT_EQ(state->machineKind, MachineKind::None);

  dialog = new ScriptedOpenDialog(path);
  form->SetOpenDialog(std::unique_ptr<OpenDialog>(dialog));
  form->Open1->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - opened.sna");
  EXPECT_EQ(form->ListingPane->LineText(0).substr(0, 10),
            "\xA0\xA0"
            "10\xAF"
            "PRINT");

  // A dropped file replaces it; a missing one keeps the caption but still refreshes.
  WriteSna("dropped.sna", SpectrumImage({{20, Text("\xF5\"HO\"")}}));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath("dropped.sna"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - dropped.sna");
  EXPECT_EQ(form->ListingPane->LineText(0).substr(0, 4),
            "\xA0\xA0"
            "20");
  EXPECT_EQ(form->OpenDialogBox().FileName(),
            QDir::current().absoluteFilePath("dropped.sna").toStdString());

  // A missing file is reported; the caption and the listing stay.
  std::string shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text().toStdString();
      box->accept();
    }
  });
  form->OpenProgramFile("no-such-file");
  EXPECT_EQ(shown, "cannot open no-such-file: No such file or directory");
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - dropped.sna");
  EXPECT_EQ(form->ListingPane->LineText(0).substr(0, 4),
            "\xA0\xA0"
            "20");
  std::remove(path.c_str());
  std::remove("dropped.sna");
}

TEST_F(WindowTest, AboutBoxIsCentredOverTheMainWindow) {
  TAboutBox& about = *form->AboutBox;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(about.size(), QSize(298, 218));
  EXPECT_TRUE(about.OKButton->isDefault());
  EXPECT_EQ(about.OKButton->text(), QStringLiteral("OK"));
  EXPECT_EQ(about.Version->text(), QStringLiteral("Version ") + QLatin1String(kVersion));

  form->move(100, 60);
  about.CentreOverMainWindow();
  const QRect main = form->frameGeometry();
  EXPECT_EQ(about.frameGeometry().left(),
            main.left() + main.width() / 2 - about.frameGeometry().width() / 2);
  EXPECT_EQ(about.frameGeometry().top(),
            main.top() + main.height() / 2 - about.frameGeometry().height() / 2);
}

TEST_F(WindowTest, CloseSavesTheSettingsAndDeletesTheListingFile) {
  form->BlackWhite1->trigger();
  form->Large18Pt1->trigger();
  form->Keywords128Off1->trigger();
  form->ShowVariables1->trigger();
  form->Dialects1[3]->trigger();  // Beta BASIC
  EXPECT_TRUE(form->Dialects1[3]->isChecked());
  EXPECT_FALSE(form->Dialects1[0]->isChecked());
  const std::string listing = state->listingFile;
  ASSERT_TRUE(QFile::exists(QString::fromStdString(listing)));
  form->close();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(listing)));

  // No file in the working folder at start: the settings go to the desktop's folder.
  EXPECT_FALSE(QFile::exists(QStringLiteral("Listorama.ini")));
  EXPECT_EQ(form->SettingsFile(),
            std::string(getenv("XDG_CONFIG_HOME")) + "/listorama/Listorama.ini");
  std::ifstream in(form->SettingsFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("bwc true\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("font 2\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("keywords128 2\r\nvariables 1\r\ndifferingnumbers 0\r\n"),
            std::string::npos);
  EXPECT_NE(text.str().find("dialect 3\r\n"), std::string::npos);

  // The next run starts from them.
  auto state2 = std::make_unique<ListingState>();
  AppWindow next(*state2);
  EXPECT_TRUE(next.BlackWhite1->isChecked());
  EXPECT_EQ(state2->options.bandw, 1);
  EXPECT_TRUE(next.Large18Pt1->isChecked());
  EXPECT_TRUE(next.Keywords128Off1->isChecked());
  EXPECT_FALSE(next.Keywords128Auto1->isChecked());
  EXPECT_TRUE(next.ShowVariables1->isChecked());
  EXPECT_FALSE(next.MarkDifferingNumbers1->isChecked());
  EXPECT_EQ(state2->options.variables, 1);
  EXPECT_TRUE(next.Dialects1[3]->isChecked());
  EXPECT_FALSE(next.Dialects1[0]->isChecked());
  next.DeleteTemporaryFiles();
}

TEST_F(WindowTest, AFileOfSeveralProgramsFillsTheProgramMenu) {
  const auto [h1, d1] = SavedProgram("one", SmallProgram("ONE"), 10);
  const auto [h2, d2] = SavedProgram("two & more", SmallProgram("TWO"), 32768);
  const Bytes tape = Tap({h1, d1, h2, d2});
  WriteFile("two.tap", tape);
  form->OpenProgramFile("two.tap");
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - two.tap - 1  \"one       \"");
  ASSERT_TRUE(form->Program1->menuAction()->isVisible());
  const QList<QAction*> items = form->Program1->actions();
  EXPECT_EQ(Describe(items),
            (std::vector<std::string>{"1  \"one       \"  LINE 10  32 bytes",
                                      "2  \"two && more\"  32 bytes", "-", "&Programs Panel"}));
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_NE(form->ListingPane->LineText(0).find("ONE"), std::string::npos);

  items[1]->trigger();  // listed like a newly opened file
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - two.tap - 2  \"two & more\"");
  EXPECT_NE(form->ListingPane->LineText(0).find("TWO"), std::string::npos);
  EXPECT_TRUE(form->Program1->actions()[1]->isChecked());
  EXPECT_FALSE(form->Program1->actions()[0]->isChecked());

  // A snapshot has no Program menu; its caption is as it always was.
  WriteSna("one.sna", SpectrumImage({{10, Text("\xF5\"HI\"")}}));
  form->OpenProgramFile("one.sna");
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - one.sna");
  EXPECT_FALSE(form->Program1->menuAction()->isVisible());
  std::remove("two.tap");
  std::remove("one.sna");
}

// A zip of tapes filled one long menu in which the same names came again and again: a
// submenu per tape, the program shown checked in its own.
TEST_F(WindowTest, TheProgramMenuHasASubmenuPerTape) {
  const auto [h1, d1] = SavedProgram("sidea", SmallProgram("A"), 10);
  const auto [h2, d2] = SavedProgram("sideb", SmallProgram("B"), 20);
  WriteFile("tapes.zip", MakeArchive("zip", "",
                                     {{"one/game.tap", Tap({h1, d1, h2, d2})},
                                      {"two/game.tap", Tap({h1, d1})},
                                      {"snap.z80", MakeZ80({}, 1, false)}}));
  form->OpenProgramFile("tapes.zip");
  ASSERT_TRUE(form->Program1->menuAction()->isVisible());
  const QList<QAction*> top = form->Program1->actions();
  ASSERT_EQ(Describe(top),
            (std::vector<std::string>{"one/game.tap >", "two/game.tap >", "4  snap.z80  0 bytes",
                                      "-", "&Programs Panel"}));
  EXPECT_EQ(Describe(top[0]->menu()->actions()),
            (std::vector<std::string>{"1  \"sidea     \"  LINE 10  30 bytes",
                                      "2  \"sideb     \"  LINE 20  30 bytes"}));
  EXPECT_TRUE(top[0]->menu()->actions()[0]->isChecked());
  top[1]->menu()->actions()[0]->trigger();
  EXPECT_EQ(form->Programs().Current(), 3u);
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - tapes.zip - 3  \"sidea     \"");
  EXPECT_TRUE(form->Program1->actions()[1]->menu()->actions()[0]->isChecked());
  EXPECT_FALSE(form->Program1->actions()[0]->menu()->actions()[0]->isChecked());
  std::remove("tapes.zip");
}

// A collector could not see what a tape holds besides its programs, nor keep the list
// open: the Programs panel lists the programs and the other blocks, a SCREEN$ with its
// picture; choosing a program lists it; with many, the Program menu offers its search.
TEST_F(WindowTest, TheProgramsPanelShowsWhatTheFileHolds) {
  const auto [h1, d1] = SavedProgram("loader", SmallProgram("A"), 10);
  const auto [h2, d2] = SavedProgram("game", SmallProgram("B"), 20);
  WriteFile(
      "blocks.tap",
      Tap({h1, d1, ProgramHeader("title", 6912, 16384, 0, 3), TapeBlock(0xFF, Bytes(6912, 7)),
           ProgramHeader("code", 500, 32768, 0, 3), TapeBlock(0xFF, Bytes(500, 0xC9)), h2, d2}));
  form->OpenProgramFile("blocks.tap");
  ASSERT_TRUE(form->Program1->menuAction()->isVisible());
  QAction* toggle = form->ProgramsPanel1->toggleViewAction();
  ASSERT_TRUE(form->Program1->actions().contains(toggle));
  EXPECT_FALSE(form->Program1->actions().contains(form->FindProgram1));  // only two programs
  EXPECT_FALSE(form->ProgramsPanel1->isVisible());
  toggle->trigger();
  EXPECT_TRUE(form->ProgramsPanel1->isVisible());
  const QAbstractItemModel* rows = form->ProgramsPanel1->List1->model();
  ASSERT_EQ(rows->rowCount(), 4);
  const struct {
    const char* name;
    const char* kind;
    const char* address;
    bool picture;
  } expected[] = {{"\"loader    \"", "Program", "", false},
                  {"\"title     \"", "SCREEN$", "16384", true},
                  {"\"code      \"", "CODE", "32768", false},
                  {"\"game      \"", "Program", "", false}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows->index(r, 0).data().toString().toStdString(), expected[r].name);
    EXPECT_EQ(rows->index(r, 1).data().toString().toStdString(), expected[r].kind);
    EXPECT_EQ(rows->index(r, 3).data().toString().toStdString(), expected[r].address);
    EXPECT_EQ(!rows->index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull(),
              expected[r].picture);
  }
  EXPECT_EQ(form->ProgramsPanel1->List1->currentIndex().row(), 0);  // the program shown
  // Choosing a program lists it; a block is no program and changes nothing.
  form->ProgramsPanel1->List1->setCurrentIndex(rows->index(3, 0));
  EXPECT_EQ(form->Programs().Current(), 2u);
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - blocks.tap - 2  \"game      \"");
  form->ProgramsPanel1->List1->setCurrentIndex(rows->index(2, 0));
  EXPECT_EQ(form->Programs().Current(), 2u);

  // Many programs: the menu offers the search, which finds by name and by source.
  std::vector<std::pair<std::string, Bytes>> members;
  for (int t = 1; t <= 6; ++t) {
    std::vector<Bytes> blocks;
    for (const char* name : {"sidea", "sideb", "sidec", "sided"}) {
      const auto [h, d] = SavedProgram(name, SmallProgram("T"), 10);
      blocks.push_back(h);
      blocks.push_back(d);
    }
    members.emplace_back("tape" + std::to_string(t) + ".tap", Tap(blocks));
  }
  WriteFile("many.zip", MakeArchive("zip", "", members));
  form->OpenProgramFile("many.zip");
  ASSERT_EQ(form->Programs().Count(), 24u);
  ASSERT_TRUE(form->Program1->actions().contains(form->FindProgram1));
  form->ProgramsPanel1->hide();
  form->FindProgram1->trigger();
  EXPECT_TRUE(form->ProgramsPanel1->isVisible());
  EXPECT_EQ(form->ProgramsPanel1->ShownRows(), 24);
  form->ProgramsPanel1->Search1->setText("SIDEC");
  EXPECT_EQ(form->ProgramsPanel1->ShownRows(), 6);
  form->ProgramsPanel1->Search1->setText("tape5");
  ASSERT_EQ(form->ProgramsPanel1->ShownRows(), 4);
  EXPECT_EQ(form->Programs().Current(), 1u);  // searching chooses nothing
  EXPECT_EQ(form->ProgramsPanel1->ProgramOfRow(2), 19u);
  form->ProgramsPanel1->List1->setCurrentIndex(rows->index(2, 0));
  EXPECT_EQ(form->Programs().Current(), 19u);
  for (const char* file : {"blocks.tap", "many.zip"}) std::remove(file);
}

// Under Auto the window did not say which BASIC it took each program for, as --list does:
// the panel's Dialect column and the Program menu's tool tips say it, and follow the option.
TEST_F(WindowTest, TheProgramsPanelAndMenuSayEachProgramsDialect) {
  const Bytes beta = {0x00, 0x0A, 0x03, 0x00, 0x81, 'p', 0x0D,  // 10 DEF PROC p
                      0x00, 0x14, 0x02, 0x00, 0x83, 0x0D};      // 20 END PROC
  const auto [h1, d1] = SavedProgram("beta", BasicProgram{beta, beta.size()});
  const auto [h2, d2] = SavedProgram("plain", SmallProgram("A"));
  Bytes damaged = d1;
  damaged.back() ^= 1;  // its checksum
  WriteFile("dialects.tap", Tap({h1, d1, h2, d2, h1, damaged}));
  form->OpenProgramFile("dialects.tap");
  form->ProgramsPanel1->toggleViewAction()->trigger();
  const QAbstractItemModel* rows = form->ProgramsPanel1->List1->model();
  ASSERT_EQ(rows->rowCount(), 3);
  ASSERT_EQ(rows->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Dialect"));
  ASSERT_GE(form->Program1->actions().size(), 3);
  const struct {
    int option;  // Dialects1's index
    std::vector<std::string> column, tips;
  } cases[] = {
      {0,
       {"Beta BASIC (codes)", "48K/128 (plain)", "Beta BASIC (codes)"},
       {"Listed as Beta BASIC (codes)", "", "Listed as Beta BASIC (codes)\nchecksum mismatch"}},
      {2,
       {"NextBASIC (chosen)", "NextBASIC (chosen)", "NextBASIC (chosen)"},
       {"Listed as NextBASIC (chosen)", "Listed as NextBASIC (chosen)",
        "Listed as NextBASIC (chosen)\nchecksum mismatch"}},
      {1,
       {"48K/128 (chosen)", "48K/128 (chosen)", "48K/128 (chosen)"},
       {"", "", "checksum mismatch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    if (!form->Dialects1[static_cast<std::size_t>(c.option)]->isChecked())
      form->Dialects1[static_cast<std::size_t>(c.option)]->trigger();
    std::vector<std::string> column, tips;
    for (int r = 0; r < 3; ++r) {
      column.push_back(rows->index(r, 6).data().toString().toStdString());
      // An item without a tool tip of its own gives its text as one.
      const QAction* item = form->Program1->actions()[r];
      tips.push_back(item->toolTip() == item->text() ? "" : item->toolTip().toStdString());
    }
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(tips, c.tips);
  }
  // The column is searched as the others are.
  form->Dialects1[0]->trigger();
  form->ProgramsPanel1->Search1->setText("beta basic");
  EXPECT_EQ(form->ProgramsPanel1->ShownRows(), 2);
  std::remove("dialects.tap");
}

// A name's control codes were empty boxes in the Program menu: no common font draws the
// Control Pictures. The listing font's control-code glyphs show them, in the menu and in
// the Programs panel, whose names are set in that font as the machine shows them.
TEST_F(WindowTest, ControlCodesInNamesAreDrawnByTheListingFont) {
  const auto [h1, d1] = SavedProgram(std::string("A\x10\x02"
                                                 "B"),
                                     SmallProgram("A"), 10);
  const auto [h2, d2] = SavedProgram("plain", SmallProgram("B"), 20);
  WriteFile("codes.tap", Tap({h1, d1, h2, d2}));
  form->OpenProgramFile("codes.tap");
  const QList<QAction*> items = form->Program1->actions();
  ASSERT_GE(items.size(), 2);
  const QString coded = items[0]->text();
  EXPECT_TRUE(coded.contains(QString(QChar(0xD0)) + QChar(0xC2))) << coded.toStdString();
  EXPECT_FALSE(coded.contains(QChar(0x2410)));
  EXPECT_EQ(items[0]->font().family(), ListingScreenFont().family());
  EXPECT_NE(items[1]->font().family(), ListingScreenFont().family());  // nothing to draw
  const QAbstractItemModel* rows = form->ProgramsPanel1->List1->model();
  ASSERT_EQ(rows->rowCount(), 2);
  const QModelIndex name = rows->index(0, 0);
  EXPECT_EQ(name.data().toString(), QString("\"A") + QChar(0xD0) + QChar(0xC2) + "B      \"");
  EXPECT_EQ(name.data(Qt::FontRole).value<QFont>().family(), ListingScreenFont().family());
  std::remove("codes.tap");
}

// A cut tape, an empty program and a snapshot of zeros opened as if all were well: no word
// of what was wrong, and Save and Print offered for a listing of nothing.
TEST_F(WindowTest, TheMessageBarSaysWhatIsWrongWithWhatIsShown) {
  const auto [header, data] = SavedProgram("cut", SmallProgram("CUT"), 10);
  WriteFile("good.tap", Tap({header, data}));
  Bytes cut = Tap({header, data});
  cut.resize(cut.size() - 14);
  WriteFile("cut.tap", cut);
  MemoryImage empty = SpectrumImage({});  // PROG = VARS
  WriteSna("empty.sna", empty);
  WriteSna("zero.sna", MemoryImage{});
  const struct {
    const char* file;
    std::string said;  // the bar's text; empty: the bar hidden
    bool listed;       // Save, Print and the exports offered
    bool blank;        // the viewer shows no text
  } cases[] = {
      {"cut.tap",
       "cut.tap \u203A block 2 at byte 21: its length (34 bytes) runs past the end of the file "
       "(20 bytes left); the tape is read no further\n"
       "cut.tap \u203A block 1 is damaged: data block cut short by the end of the file (19 of 32 "
       "bytes); it is listed as far as its bytes go",
       true, false},
      {"good.tap", "", true, false},
      {"empty.sna", "empty.sna: the program is empty", false, true},
      {"zero.sna", "zero.sna: invalid system variables (PROG 0, VARS 0)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    form->OpenProgramFile(c.file);
    EXPECT_EQ(form->MessageBar1->Text().toStdString(), c.said);
    EXPECT_EQ(form->MessageBar1->isVisible(), !c.said.empty());
    for (const QAction* action : {form->FileSave1, form->FileSaveAs1, form->Print1,
                                  form->PrintPreview1, form->ExportPDF1, form->ExportText1})
      EXPECT_EQ(action->isEnabled(), c.listed) << action->objectName().toStdString();
    std::string text;
    for (int i = 0; i < form->ListingPane->LineCount(); ++i) text += form->ListingPane->LineText(i);
    EXPECT_EQ(text.empty(), c.blank) << text;
  }
  // The document keeps its line for system variables that frame no program.
  EXPECT_NE(form->ListingPane->LineText(0).find("Sorry"), std::string::npos);
  // The cut program is marked in the Program menu, its damage in the item's tip.
  form->OpenProgramFile("cut.tap");
  ASSERT_TRUE(form->Program1->menuAction()->isVisible());
  ASSERT_EQ(form->Program1->actions().size(), 3);  // the program, "-", the panel
  EXPECT_EQ(form->Program1->actions()[0]->text().toStdString(),
            "1  \"cut       \"  LINE 10  19 bytes  damaged");
  EXPECT_EQ(form->Program1->actions()[0]->toolTip().toStdString(),
            "data block cut short by the end of the file (19 of 32 bytes)");
  for (const char* file : {"good.tap", "cut.tap", "empty.sna", "zero.sna"}) std::remove(file);
}

// A tape with no CODE block over the UDGs has no shapes to show: the command said nothing.
TEST_F(WindowTest, ProgramsUdgShapesSaysWhenTheTapeHoldsNone) {
  const auto [header, data] = SavedProgram("plain", SmallProgram("A"), 10);
  WriteFile("plain.tap", Tap({header, data}));
  const Bytes shapes(168, 0x3C);
  WriteFile("shapes.tap",
            Tap({header, data, ProgramHeader("udg", 168, 0xFF58, 0, 3), TapeBlock(0xFF, shapes)}));
  const struct {
    const char* file;
    bool said;
  } cases[] = {{"plain.tap", true}, {"shapes.tap", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    form->OpenProgramFile(c.file);
    form->statusBar()->clearMessage();
    if (!form->ProgramsUDGShapes1->isChecked()) form->ProgramsUDGShapes1->trigger();
    ASSERT_TRUE(form->ProgramsUDGShapes1->isChecked());
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(),
              c.said ? "plain.tap has no UDG shapes of its own: the standard ones are shown" : "")
        << form->statusBar()->currentMessage().toStdString();
    form->ProgramsUDGShapes1->trigger();  // off: nothing to say
    EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "");
  }
  std::remove("plain.tap");
  std::remove("shapes.tap");
}

// The PDF had no title, and printing to a file went to ~/listing.pdf whatever was open.
TEST_F(WindowTest, PdfAndPrintFileAreNamedAfterTheProgram) {
  WriteSna("Jet Set.sna", SpectrumImage({{10, Text("\xF5\"HI\"")}}));
  form->OpenProgramFile("Jet Set.sna");
  QPrinter& printer = form->SharedPrinter();
  EXPECT_EQ(printer.docName().toStdString(), "Jet Set");
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    EXPECT_EQ(printer.outputFileName(), QDir::home().filePath(QStringLiteral("Jet Set.pdf")));
  }
  // A file the user chose in the print dialog stays chosen.
  printer.setOutputFileName(QDir::current().absoluteFilePath(QStringLiteral("mine.pdf")));
  WriteSna("other.sna", SpectrumImage({{10, Text("\xF5\"HO\"")}}));
  form->OpenProgramFile("other.sna");
  EXPECT_EQ(printer.docName().toStdString(), "other");
  EXPECT_EQ(printer.outputFileName(), QDir::current().absoluteFilePath(QStringLiteral("mine.pdf")));

  ASSERT_TRUE(form->ExportPdf("exported.pdf"));
  std::ostringstream pdf;
  pdf << std::ifstream("exported.pdf", std::ios::binary).rdbuf();
  // The title as the PDF holds it: UTF-16 with its byte order mark.
  const std::string title("/Title (\xFE\xFF\0o\0t\0h\0e\0r)", 20);
  EXPECT_NE(pdf.str().find(title), std::string::npos);
  for (const char* name : {"Jet Set.sna", "other.sna", "exported.pdf"}) std::remove(name);
}

// A settings file that could not be written at close went unnoticed.
TEST_F(WindowTest, FailedSettingsSaveAtCloseIsShown) {
  // No file fits where a folder of the name is.
  ASSERT_TRUE(std::filesystem::create_directories(form->SettingsFile()));
  std::string shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text().toStdString();
      box->accept();
    }
  });
  form->close();
  std::filesystem::remove(form->SettingsFile());
  EXPECT_EQ(shown.rfind(
                "The settings could not be saved: cannot write " + form->SettingsFile() + ": ", 0),
            0u)
      << shown;
}

TEST_F(WindowTest, AFileWithoutAProgramSaysSo) {
  WriteFile("data.tap", Tap({TapeBlock(0xFF, Bytes(10, 1))}));  // a headerless block only
  std::string shown;
  QTimer::singleShot(0, [&] {  // the message box waits for OK: read it and press OK
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text().toStdString();
      box->accept();
    }
  });
  form->OpenProgramFile("data.tap");
  EXPECT_EQ(shown, "no BASIC program in data.tap");
  EXPECT_EQ(form->windowTitle().toStdString(), "Listorama - Untitled");
  std::remove("data.tap");
}

TEST_F(WindowTest, ListingCommandsWaitForAListing) {
  const std::vector<QAction*> listingCommands = {
      form->FileSave1,  form->FileSaveAs1,  form->Print1,     form->PrintPreview1,
      form->ExportPDF1, form->ExportImage1, form->ExportText1};
  for (const QAction* action : listingCommands)
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  QTimer::singleShot(0, [] {  // the failed open's message box
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  form->OpenProgramFile("no-such-file");  // still nothing shown
  for (const QAction* action : listingCommands)
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

  WriteSna("shown.sna", SpectrumImage({{10, Text("\xF5\"HI\"")}}));
  form->OpenProgramFile("shown.sna");
  for (const QAction* action : listingCommands)
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  std::remove("shown.sna");
}

TEST(FileDialogFiltersTest, OpenFilterMatchesBothCasesAndEveryName) {
  const QStringList filters = FileDialogFilters(OpenDialogFilter());
  EXPECT_EQ(
      filters.join(QStringLiteral(";;")).toStdString(),
      "All program files (*.z80 *.Z80 *.sna *.SNA *.sp *.SP *.zx *.ZX *.81 *.p *.P *.tap "
      "*.TAP *.tzx *.TZX *.szx *.SZX *.p81 *.P81 *.bas *.BAS *.p3 *.P3 *.dsk *.DSK *.trd *.TRD "
      "*.scl *.SCL *.$b *.$B *.!b *.!B *.mgt *.MGT *.img *.IMG *.mdr *.MDR "
      "*.wav *.WAV *.csw *.CSW *.pzx *.PZX "
      "*.zip *.ZIP *.7z *.7Z *.gz *.GZ *.bz2 "
      "*.BZ2 *.xz *.XZ *.80 *.o *.O);;"
      ".Z80 Files (*.Z80 *.z80);;.SNA Files (*.SNA *.sna);;.SP Files (*.SP *.sp);;"
      ".ZX (*.ZX *.zx);;.P (ZX81) Files (*.P *.p);;"
      "Tapes (.TAP, .TZX) (*.TAP *.tap *.TZX *.tzx);;.SZX Files (*.SZX *.szx);;"
      ".P81 (ZX81) Files (*.P81 *.p81);;.O, .80 (ZX80) (*.O *.o *.80);;"
      "TR-DOS (.TRD, .SCL, .$B, .!B) (*.TRD *.trd *.SCL *.scl *.$B *.$b *.!B *.!b);;+D "
      "(.MGT, .IMG) (*.MGT *.mgt *.IMG *.img);;"
      "Microdrive (.MDR) (*.MDR *.mdr);;"
      "Recordings (.WAV, .CSW, .PZX) (*.WAV *.wav *.CSW *.csw *.PZX *.pzx);;Archives "
      "(.ZIP, .GZ, .BZ2, .XZ, .7Z) (*.ZIP *.zip "
      "*.GZ *.gz *.BZ2 *.bz2 *.XZ *.xz *.7Z *.7z);;All Files (*)");
  EXPECT_EQ(FileDialogFilters(kSaveDialogFilter).join(QStringLiteral(";;")).toStdString(),
            "Rich Text Files (*.RTF *.rtf);;All Files (*)");
}

}  // namespace
}  // namespace listorama::test
