// The main window's menus and tool-bar actions, and their wiring to the command bodies.
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <array>
#include <iterator>
#include <string_view>

#include "common/FileUtil.h"
#include "desktop/AboutBox.h"
#include "desktop/AppWindow.h"
#include "desktop/ColoursDialog.h"
#include "desktop/ColumnsDialog.h"
#include "engine/OptionTable.h"
#include "platform/Dialogs.h"

namespace listorama {
namespace {

// A menu (or submenu) under `parent`, a QMenuBar or a QMenu, named for the tests and settings.
template <typename Parent>
QMenu* SubMenu(Parent* parent, const char* caption, const char* name) {
  QMenu* menu = parent->addMenu(QString::fromUtf8(caption));
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

QAction* Item(QMenu* menu, const char* caption, const char* name) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QAction* CheckableItem(QMenu* menu, std::string_view caption, std::string_view name) {
  QAction* action = menu->addAction(QString::fromUtf8(caption.data(), std::ssize(caption)));
  action->setObjectName(QString::fromLatin1(name.data(), std::ssize(name)));
  action->setCheckable(true);
  return action;
}

// A listing option's item, as its row of the option table names it.
QAction* OptionItem(QMenu* menu, std::int32_t ListingOptions::*field) {
  const OptionField& option = OptionOf(field);
  return CheckableItem(menu, option.caption, option.name);
}

// A listing option's submenu of its choices; `items` gets each choice's item.
template <std::size_t N>
QMenu* ChoiceMenu(QMenu* parent, std::int32_t ListingOptions::*field,
                  std::array<QAction*, N>& items) {
  const OptionField& option = OptionOf(field);
  QMenu* menu =
      parent->addMenu(QString::fromUtf8(option.caption.data(), std::ssize(option.caption)));
  menu->setObjectName(QString::fromLatin1(option.name.data(), std::ssize(option.name)));
  for (std::size_t i = 0; i < N; ++i)
    items[i] = CheckableItem(menu, option.choices[i].caption, option.choices[i].name);
  return menu;
}

// An action with a caption and a hint "short|long": the short part is the tool tip.
QAction* ActionWithHint(QObject* owner, const char* caption, const char* name,
                        const char* shortHint, const char* longHint) {
  auto* action = new QAction(QString::fromLatin1(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(QString::fromLatin1(shortHint));
  action->setStatusTip(QString::fromLatin1(longHint));
  return action;
}

}  // namespace

void AppWindow::CreateMenus() {
  FileOpen1 = ActionWithHint(this, "&Open", "FileOpen1", "Open", "Open a file");
  FileSave1 = ActionWithHint(this, "&Save", "FileSave1", "Save", "Save current file");
  FileSave1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  FileSaveAs1 = ActionWithHint(this, "Save &As...", "FileSaveAs1", "Save As", "Save current file");
  FileExit1 = ActionWithHint(this, "E&xit", "FileExit1", "Exit", "Exit the program");
  FileExit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  EditCopy1 = ActionWithHint(this, "&Copy", "EditCopy1", "Copy",
                             "Copies the selection and puts it on the Clipboard");
  EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  HelpAbout1 =
      ActionWithHint(this, "&About Listorama...", "HelpAbout1", "About", "About the program");
  HelpManual1 =
      ActionWithHint(this, "&Manual", "HelpManual1", "Manual", "What each command and option does");
  HelpManual1->setShortcut(QKeySequence(Qt::Key_F1));

  File1 = SubMenu(menuBar(), "&File", "File1");
  Open1 = Item(File1, "&Open...", "Open1");
  Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  RecentFiles1 = SubMenu(File1, "Recent &Files", "RecentFiles1");
  RecentFiles1->setToolTipsVisible(true);  // a missing file's item says why
  connect(RecentFiles1, &QMenu::aboutToShow, this, [this] { MarkMissingRecentFiles(); });
  Reload1 = Item(File1, "R&eload", "Reload1");
  Reload1->setShortcut(QKeySequence(Qt::Key_F5));
  File1->addAction(FileSave1);
  File1->addAction(FileSaveAs1);
  File1->addSeparator();
  OpeninWordPad1 = Item(File1, "Open in &Word Processor", "OpeninWordPad1");
  OpeninMWord1 = Item(File1, "Open in &LibreOffice", "OpeninMWord1");
  ViewRTFSource1 = Item(File1, "View &RTF Source", "ViewRTFSource1");
  File1->addSeparator();
  Print1 = Item(File1, "&Print...", "Print1");
  Print1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Print1->setToolTip(QStringLiteral("Print"));
  PrintPreview1 = Item(File1, "Print Pre&view...", "PrintPreview1");
  PrintPreview1->setToolTip(QStringLiteral("Print Preview"));
  PageSetup1 = Item(File1, "Page Set&up...", "PageSetup1");
  PageSetup1->setToolTip(QStringLiteral("Page Setup"));
  File1->addSeparator();
  ExportPDF1 = Item(File1, "Export as P&DF...", "ExportPDF1");
  ExportImage1 = Item(File1, "Export as &Image...", "ExportImage1");
  ExportText1 = Item(File1, "Export as &Text...", "ExportText1");
  File1->addSeparator();
  File1->addAction(FileExit1);

  Edit1 = SubMenu(menuBar(), "&Edit", "Edit1");
  SelectAll1 = Item(Edit1, "Select &All", "SelectAll1");
  SelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  Edit1->addSeparator();
  Edit1->addAction(EditCopy1);
  Edit1->addSeparator();
  Find1 = Item(Edit1, "&Find...", "Find1");
  Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  FindNext1 = Item(Edit1, "Find &Next", "FindNext1");
  FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
  FindPrevious1 = Item(Edit1, "Find Pre&vious", "FindPrevious1");
  FindPrevious1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  GoToLine1 = Item(Edit1, "&Go to Line...", "GoToLine1");
  GoToLine1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));

  Options1 = SubMenu(menuBar(), "&Options", "Options1");
  Appearance1 = SubMenu(Options1, "&Appearance", "Appearance1");
  BlackWhite1 = OptionItem(Appearance1, &ListingOptions::bandw);
  std::array<QAction*, std::size(kFontChoices)> fontSizes{};
  FontSize1 = ChoiceMenu(Appearance1, &ListingOptions::font, fontSizes);
  Small6pt1 = fontSizes[0];
  Medium12pt1 = fontSizes[1];
  Large18Pt1 = fontSizes[2];
  FontSize1->addSeparator();
  LargerFont1 = Item(FontSize1, "&Increase", "LargerFont1");
  LargerFont1->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  SmallerFont1 = Item(FontSize1, "&Decrease", "SmallerFont1");
  SmallerFont1->setShortcut(QKeySequence::ZoomOut);
  HighlightKeywords1 = OptionItem(Appearance1, &ListingOptions::keywordhighlight);
  OutputColours1 = Item(Appearance1, "Output &Colours...", "OutputColours1");
  SeparateLines1 = OptionItem(Appearance1, &ListingOptions::separatelines);
  // The columns dialog, not a check mark.
  const OptionField& columns = OptionOf(&ListingOptions::column32);
  N32Column1 = Item(Appearance1, columns.caption.data(), columns.name.data());
  SplitMultistatementlines1 = OptionItem(Appearance1, &ListingOptions::splitlines);
  ProgramsUDGShapes1 = OptionItem(Appearance1, &ListingOptions::udgshapes);
  ProgramInternals1 = SubMenu(Options1, "&Program Internals", "ProgramInternals1");
  ShowActualNumbers1 = OptionItem(ProgramInternals1, &ListingOptions::actualnumber);
  ShowColourCodes1 = OptionItem(ProgramInternals1, &ListingOptions::colourcodes);
  ShowAllCodes1 = OptionItem(ProgramInternals1, &ListingOptions::allcodes);
  InterpretEOLFlags1 = OptionItem(ProgramInternals1, &ListingOptions::inteol);
  std::array<QAction*, std::size(kKeywords128Choices)> keywords128{};
  Keywords128_1 = ChoiceMenu(ProgramInternals1, &ListingOptions::keywords128, keywords128);
  Keywords128Auto1 = keywords128[0];
  Keywords128On1 = keywords128[1];
  Keywords128Off1 = keywords128[2];
  Dialect1 = ChoiceMenu(ProgramInternals1, &ListingOptions::dialect, Dialects1);
  ShowVariables1 = OptionItem(ProgramInternals1, &ListingOptions::variables);
  MarkDifferingNumbers1 = OptionItem(ProgramInternals1, &ListingOptions::differingnumbers);
  ListLinesAbove99991 = OptionItem(ProgramInternals1, &ListingOptions::alllines);

  Program1 = SubMenu(menuBar(), "&Program", "Program1");
  Program1->menuAction()->setVisible(false);
  Program1->setToolTipsVisible(true);  // a damaged program's item says what is wrong
  FindProgram1 = new QAction(QStringLiteral("&Find a Program..."), this);
  FindProgram1->setObjectName(QStringLiteral("FindProgram1"));
  Connect(FindProgram1, [this] { ProgramsPanel1->Search(); });

  Help1 = SubMenu(menuBar(), "&Help", "Help1");
  Help1->addAction(HelpManual1);
  Help1->addSeparator();
  Help1->addAction(HelpAbout1);

  // The copy command works on the viewer's selection and is available while there is one.
  EditCopy1->setEnabled(false);
  connect(ListingPane, &ListingView::copyAvailable, EditCopy1, &QAction::setEnabled);

  Connect(FileOpen1, [this] { FileOpen1Execute(); });
  Connect(Open1, [this] { FileOpen1Execute(); });
  Connect(FileSave1, &AppCommands::FileSave1Execute);
  Connect(FileSaveAs1, &AppCommands::FileSaveAs1Execute);
  Connect(OpeninWordPad1, &AppCommands::OnOpenInWordProcessor);
  Connect(OpeninMWord1, &AppCommands::OnOpenInLibreOffice);
  Connect(ViewRTFSource1, &AppCommands::OnViewRtfSource);
  Connect(Print1, &AppCommands::OnPrint);
  Connect(PrintPreview1, &AppCommands::OnPrintPreview);
  Connect(PageSetup1, &AppCommands::OnPageSetup);
  Connect(ExportPDF1, [this] { OnExportPdf(); });
  Connect(ExportImage1, [this] { OnExportImage(); });
  Connect(ExportText1, [this] { OnExportText(); });
  Connect(FileExit1, [this] { FileExit1Execute(); });
  Connect(SelectAll1, &AppCommands::OnSelectAll);
  Connect(EditCopy1, &AppCommands::EditCopy1Execute);
  Connect(BlackWhite1, &AppCommands::OnBlackAndWhite);
  Connect(Small6pt1, &AppCommands::OnSmallFont);
  Connect(Medium12pt1, &AppCommands::OnMediumFont);
  Connect(Large18Pt1, &AppCommands::OnLargeFont);
  Connect(HighlightKeywords1, &AppCommands::OnHighlightKeywords);
  Connect(OutputColours1, &AppCommands::OnOutputColours);
  Connect(SeparateLines1, &AppCommands::OnSeparateLines);
  Connect(N32Column1, &AppCommands::OnColumns);
  Connect(SplitMultistatementlines1, &AppCommands::OnSplitStatements);
  Connect(ShowActualNumbers1, &AppCommands::OnShowNumberValues);
  Connect(ShowColourCodes1, &AppCommands::OnShowColourCodes);
  Connect(ShowAllCodes1, &AppCommands::OnShowAllCodes);
  Connect(InterpretEOLFlags1, &AppCommands::OnInterpretEolFlags);
  Connect(Keywords128Auto1, &AppCommands::OnKeywords128Auto);
  Connect(Keywords128On1, &AppCommands::OnKeywords128On);
  Connect(Keywords128Off1, &AppCommands::OnKeywords128Off);
  for (std::size_t d = 0; d < Dialects1.size(); ++d)
    Connect(Dialects1[d], [this, d] {
      commands_->ChooseDialect(static_cast<Dialect>(static_cast<int>(d)));
      ShowPrograms();  // the panel's and the menu's dialects follow the option
    });
  Connect(ShowVariables1, &AppCommands::OnShowVariables);
  Connect(MarkDifferingNumbers1, &AppCommands::OnMarkDifferingNumbers);
  Connect(ProgramsUDGShapes1, [this] { OnUdgShapes(); });
  Connect(ListLinesAbove99991, &AppCommands::ListLinesAbove9999Click);
  Connect(HelpAbout1, &AppCommands::HelpAbout1Execute);
  Connect(HelpManual1, [this] { OnHelpManual(); });
  Connect(Reload1, [this] { OnReload(); });
  Connect(GoToLine1, [this] { OnGoToLine(); });
  Connect(Find1, [this] { FindBar1->Open(); });
  // F3 and Shift+F3 open the bar first when it is closed.
  const auto findStep = [this](bool backward) {
    if (FindBar1->isHidden()) FindBar1->Open();
    FindBar1->FindNext(backward);
  };
  Connect(FindNext1, [findStep] { findStep(false); });
  Connect(FindPrevious1, [findStep] { findStep(true); });
  Connect(LargerFont1, [this] { commands_->StepFontSize(1); });
  Connect(SmallerFont1, [this] { commands_->StepFontSize(-1); });
  ListingPane->SetZoomHandler([this](int steps) { commands_->StepFontSize(steps); });
}

void AppWindow::Connect(QAction* action, std::function<void()> handler) {
  connect(action, &QAction::triggered, this, [action, handler = std::move(handler)] {
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    handler();
  });
}

void AppWindow::Connect(QAction* action, void (AppCommands::*handler)()) {
  Connect(action, [this, handler] { (commands_.get()->*handler)(); });
}

MenuItem& AppWindow::AsMenuItem(QAction* action) {
  return *menuItems_.emplace_back(std::make_unique<ActionMenuItem>(*action));
}

namespace {

// One of the windows that CreateDialogs makes, shown modally once it exists.
template <typename Form>
class ShownForm final : public ModalDialog {
 public:
  explicit ShownForm(Form* const& form) : form_(form) {}
  void ShowModal() override {
    if (form_) form_->ShowModal();
  }

 private:
  Form* const& form_;
};

}  // namespace

void AppWindow::CreatePrinting() {
  RichPrinter1 = std::make_unique<QtRichPrinter>(*ListingPane, this);
  PrintDialog1 = std::make_unique<QtPrintDialog>(RichPrinter1->Printer(), this);
  printerDevice_ = std::make_unique<QtPrinterDevice>(RichPrinter1->Printer());
}

void AppWindow::CreateCommands() {
  aboutForm_ = std::make_unique<ShownForm<TAboutBox>>(AboutBox);
  columnsForm_ = std::make_unique<ShownForm<ColumnsDialog>>(SetColumns);
  coloursForm_ = std::make_unique<ShownForm<ColoursDialog>>(OpColour);
  const AppPlatform platform{*ListingPane, surface_,        saveDialog_,   messages_,
                             processes_,   *printerDevice_, *RichPrinter1, *PrintDialog1,
                             *aboutForm_,  *columnsForm_,   *coloursForm_};
  std::array<MenuItem*, kDialectMost + 1> dialects{};
  for (std::size_t d = 0; d < Dialects1.size(); ++d) dialects[d] = &AsMenuItem(Dialects1[d]);
  const AppMenu menu{AsMenuItem(BlackWhite1),
                     AsMenuItem(Small6pt1),
                     AsMenuItem(Medium12pt1),
                     AsMenuItem(Large18Pt1),
                     AsMenuItem(HighlightKeywords1),
                     AsMenuItem(SeparateLines1),
                     AsMenuItem(SplitMultistatementlines1),
                     AsMenuItem(ShowActualNumbers1),
                     AsMenuItem(ShowColourCodes1),
                     AsMenuItem(ShowAllCodes1),
                     AsMenuItem(InterpretEOLFlags1),
                     AsMenuItem(Keywords128Auto1),
                     AsMenuItem(Keywords128On1),
                     AsMenuItem(Keywords128Off1),
                     AsMenuItem(ShowVariables1),
                     AsMenuItem(MarkDifferingNumbers1),
                     AsMenuItem(ProgramsUDGShapes1),
                     AsMenuItem(ListLinesAbove99991),
                     AsMenuItem(OpeninWordPad1),
                     AsMenuItem(OpeninMWord1),
                     dialects};
  commands_ = std::make_unique<AppCommands>(state_, platform, menu);
  // What is wrong with what is shown, above the listing.
  commands_->OnListingNote(
      [this](const std::string& troubles) { MessageBar1->Show(QString::fromStdString(troubles)); });
}

void AppWindow::OnUdgShapes() {
  commands_->OnUdgShapes();
  // Otherwise the command would seem to do nothing.
  if (!ProgramsUDGShapes1->isChecked() || !Programs().LacksUdgShapes()) {
    statusBar()->clearMessage();
    return;
  }
  // No CODE block of the tape loads the UDG area.
  const std::string name(NameOf(state_.programFile));
  statusBar()->showMessage(
      QStringLiteral("%1 has no UDG shapes of its own: the standard ones are shown")
          .arg(QFile::decodeName(QByteArray::fromStdString(name))));
}

void AppWindow::FileOpen1Execute() {
  if (openDialog_->Execute()) OpenProgramFile(openDialog_->FileName());
}

void AppWindow::FileExit1Execute() {
  close();
}

}  // namespace listorama
