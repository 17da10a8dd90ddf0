// The main window's construction, start-up, shut-down, settings and window events.
#include "desktop/AppWindow.h"

#include <sys/stat.h>

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/FontInstall.h"
#include "app/Placement.h"
#include "common/FileUtil.h"
#include "desktop/AboutBox.h"
#include "desktop/AppIcons.h"
#include "desktop/ColoursDialog.h"
#include "desktop/ColumnsDialog.h"
#include "import/Import.h"
#include "options/SettingsFile.h"
#include "platform/qt/FontconfigCatalogue.h"
#include "platform/qt/Fonts.h"

namespace listorama {
namespace {

// More programs than a menu shows at a glance: the Program menu offers the panel's search.
constexpr std::size_t kProgramsToSearch = 20;

// A program's item in the Program menu says what is wrong with it, and which BASIC it is
// read as when that is not 48K/128 BASIC.
QString ProgramToolTip(const ProgramInfo& info, const std::optional<DialectChoice>& dialect) {
  std::string tip;
  if (dialect && dialect->dialect != Dialect::Sinclair)
    tip = "Listed as " + DialectChoiceText(*dialect);
  if (!info.damage.empty()) tip += (tip.empty() ? "" : "\n") + info.damage;
  return QString::fromStdString(tip);
}

}  // namespace

std::string OpenDialogFilter() {
  std::string patterns;
  for (const ProgramEnding& ending : ProgramEndings()) {
    std::string pattern = "*";
    for (const char c : ending.text)
      pattern += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The table lists a kind's lower- and upper-case endings apart; the dialog matches both.
    if ((";" + patterns + ";").find(";" + pattern + ";") != std::string::npos) continue;
    if (!patterns.empty()) patterns += ";";
    patterns += pattern;
  }
  return "All program files|" + patterns + "|" + kOpenDialogFilter;
}

AppWindow::AppWindow(ListingState& state, QWidget* parent)
    : QMainWindow(parent),
      ToolBar1(nullptr),
      ListingPane(new ListingView(this)),
      state_(state),
      surface_(*this),
      openDialog_(std::make_unique<FileOpenDialog>(this, OpenDialogFilter())),
      saveDialog_(this, kSaveDialogFilter),
      messages_(this) {
  setObjectName(QStringLiteral("AppWindow"));
  setWindowTitle(QStringLiteral("Listorama - Untitled"));
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  ListingPane->setObjectName(QStringLiteral("ListingPane"));
  // The viewer with the find bar under it, shown when asked for.
  auto* centre = new QWidget(this);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  MessageBar1 = new MessageBar(centre);
  column->addWidget(MessageBar1);
  column->addWidget(ListingPane, 1);
  FindBar1 = new FindBar(*ListingPane, centre);
  column->addWidget(FindBar1);
  setCentralWidget(centre);
  ProgramsPanel1 = new ProgramsPanel(this);
  ProgramsPanel1->toggleViewAction()->setText(QStringLiteral("&Programs Panel"));
  addDockWidget(Qt::LeftDockWidgetArea, ProgramsPanel1);
  ProgramsPanel1->hide();
  connect(ProgramsPanel1, &ProgramsPanel::programChosen, this,
          [this](std::size_t number) { ChooseProgram(number); });
  CreateMenus();
  CreateToolBar();
  CreatePrinting();
  CreateCommands();
  CreateReload();
  EnableListingCommands(false);
  // Placement before any settings file has been read: the settings' start-up defaults.
  const SettingsValues defaults;
  move(defaults.left, defaults.top);
  resize(defaults.width, defaults.height);
  FormCreate();
}

AppWindow::~AppWindow() = default;

void AppWindow::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->toggleViewAction()->setEnabled(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setFixedHeight(30);
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  FileOpen1->setIcon(ToolBarIcon(ToolIcon::Open));
  FileSave1->setIcon(ToolBarIcon(ToolIcon::Save));
  EditCopy1->setIcon(ToolBarIcon(ToolIcon::Copy));
  PageSetup1->setIcon(ToolBarIcon(ToolIcon::PageSetup));
  PrintPreview1->setIcon(ToolBarIcon(ToolIcon::PrintPreview));
  Print1->setIcon(ToolBarIcon(ToolIcon::Print));
  ToolBar1->addAction(FileOpen1);
  ToolBar1->addAction(FileSave1);
  ToolBar1->addSeparator();
  ToolBar1->addAction(EditCopy1);
  ToolBar1->addSeparator();
  ToolBar1->addAction(PageSetup1);
  ToolBar1->addAction(PrintPreview1);
  ToolBar1->addAction(Print1);
  ToolBar1->addSeparator();
}

void AppWindow::CreateDialogs() {
  AboutBox = new TAboutBox(this);
  SetColumns = new ColumnsDialog(
      state_.options, this, [this](bool verticalOnly) { ListingPane->SetScrollBars(verticalOnly); },
      fixedColumnCount_);
  OpColour = new ColoursDialog(state_.outputPalette, state_.machineKind, this,
                               [this](std::int32_t colour) { ListingPane->SetBackground(colour); });
}

void AppWindow::FormCreate() {
  MakeListingFileName(state_);
  commands_->LocateWord();
  LoadSettings();
  KeepOnScreen();
  ShowRecentFiles();
  commands_->ShowOptionChecks();
  commands_->MeasureScreenFont();
}

void AppWindow::FormClose() {
  DeleteTemporaryFiles();
  SaveSettings();
}

void AppWindow::OpenProgramFile(const std::string& path) {
  if (!commands_->OpenProgramFile(path)) return;
  openDialog_->SetFileName(path);
  EnableListingCommands(commands_->ListingShown());
  WatchProgramFile();
  ShowPrograms();
  NameDocument();
  AddRecentFile(recentFiles_, path);
  ShowRecentFiles();
}

void AppWindow::EnableListingCommands(bool shown) {
  for (QAction* action : {FileSave1, FileSaveAs1, Print1, PrintPreview1, ExportPDF1, ExportImage1,
                          ExportText1, Reload1, GoToLine1})
    action->setEnabled(shown);
}

void AppWindow::ShowRecentFiles() {
  RecentFiles1->clear();
  for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
    const std::string& path = recentFiles_[i];
    QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = RecentFiles1->addAction(QStringLiteral("&%1  ").arg(i + 1) + shown);
    connect(action, &QAction::triggered, this, [this, path] { OpenProgramFile(path); });
  }
  RecentFiles1->setEnabled(!recentFiles_.empty());
}

void AppWindow::MarkMissingRecentFiles() {
  const QList<QAction*> actions = RecentFiles1->actions();
  for (qsizetype i = 0; i < actions.size() && static_cast<std::size_t>(i) < recentFiles_.size();
       ++i) {
    const std::string& path = recentFiles_[static_cast<std::size_t>(i)];
    struct stat st {};
    const bool there = stat(path.c_str(), &st) == 0;
    actions[i]->setEnabled(there);
    actions[i]->setToolTip(
        there ? QString()
              : QString::fromLocal8Bit(Error::FromErrno(kCannotOpen, path).Message().c_str()));
  }
}

void AppWindow::ChooseProgram(std::size_t number) {
  commands_->ChooseProgram(number);
  EnableListingCommands(commands_->ListingShown());
  ShowPrograms();
  NameDocument();
}

void AppWindow::NameDocument() {
  const std::string name(NameOf(commands_->SuggestedName("")));
  RichPrinter1->NameDocument(QFile::decodeName(QByteArray::fromStdString(name)));
}

void AppWindow::ShowPrograms() {
  const ProgramChoice& programs = commands_->Programs();
  if (!programs.Caption().empty())
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(programs.Caption())));
  Program1->clear();
  // clear() leaves the submenus, which the menu owns, behind; one of them may be the one
  // whose item is being triggered now.
  for (QMenu* sub : Program1->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    sub->setParent(nullptr);
    sub->deleteLater();
  }
  // Auto reads every program for its dialect: only for a new file or a new option.
  if (programs.Opened() != dialectsFile_ || state_.options.dialect != dialectsOption_) {
    dialects_ = programs.Dialects(state_.options);
    dialectsFile_ = programs.Opened();
    dialectsOption_ = state_.options.dialect;
  }
  const std::vector<std::string> texts = programs.MenuTexts();
  const auto mnemonicFree = [](const std::string& text, bool* glyphs = nullptr) {
    QString shown = WithControlGlyphs(text, glyphs);
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's & is no mnemonic
  };
  for (const ProgramGroup& group :
       texts.empty() ? std::vector<ProgramGroup>{} : programs.MenuGroups()) {
    QMenu* menu = Program1;
    if (!group.title.empty()) {
      menu = Program1->addMenu(mnemonicFree(group.title));
      menu->setToolTipsVisible(true);
    }
    for (const std::size_t number : group.numbers) {
      bool glyphs = false;
      QAction* action = menu->addAction(mnemonicFree(texts[number - 1], &glyphs));
      // The listing font runs wider than the menu's: a little smaller, it matches.
      if (glyphs) action->setFont(ListingScreenFont(std::max(6, menu->font().pointSize() - 2)));
      action->setCheckable(true);
      action->setChecked(number == programs.Current());
      action->setToolTip(
          ProgramToolTip(programs.Catalogue()[number - 1].info, dialects_[number - 1]));
      connect(action, &QAction::triggered, this, [this, number] { ChooseProgram(number); });
    }
  }
  // The panel for every file of programs: it shows a tape's other blocks too.
  const bool catalogued = !programs.Catalogue().empty();
  if (catalogued) {
    if (!texts.empty()) Program1->addSeparator();
    if (programs.Count() > kProgramsToSearch) Program1->addAction(FindProgram1);
    Program1->addAction(ProgramsPanel1->toggleViewAction());
  }
  ProgramsPanel1->Show(programs, dialects_);
  Program1->menuAction()->setVisible(catalogued);
}

std::array<AppWindow::StoredMenuItem, 7> AppWindow::StoredMenuItems() const {
  return {{{BlackWhite1, &SettingsValues::blackWhite},
           {HighlightKeywords1, &SettingsValues::highlightKeywords},
           {ShowActualNumbers1, &SettingsValues::showActualNumbers},
           {ShowColourCodes1, &SettingsValues::showColourCodes},
           {ShowAllCodes1, &SettingsValues::showAllCodes},
           {SeparateLines1, &SettingsValues::separateLines},
           {InterpretEOLFlags1, &SettingsValues::interpretEolFlags}}};
}

void AppWindow::LoadSettings() {
  settingsPath_ = SettingsPath();
  SettingsValues v;
  if (!listorama::LoadSettings(settingsPath_, v)) {
    // The first run: in the middle of the screen the user is working on.
    centreOnShow_ = true;
    CentreOnScreen();
    return;
  }
  move(v.left, v.top);
  resize(v.width, v.height);
  if (v.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  for (const auto& [action, stored] : StoredMenuItems()) {
    ActionMenuItem item(*action);
    Apply(item, v.*stored);
  }
  SplitMultistatementlines1->setChecked(v.splitMultistatementChecked);
  state_.options = v.options;
  openDialog_->SetFileName(v.initialDir);
  openDialog_->SetFilterIndex(v.filterIndex);
  state_.outputPalette = v.palette;
  ListingPane->SetScrollBars(v.verticalScrollBarOnly);
  fixedColumnCount_ = v.fixedColumnCount;
  recentFiles_ = v.recentFiles;
  RichPrinter1->SetPrintBackground(v.printBackground);
  ShowProgramsPanel(v.programsPanel);
}

namespace {

constexpr std::pair<PanelPlace, Qt::DockWidgetArea> kPanelAreas[] = {
    {PanelPlace::Left, Qt::LeftDockWidgetArea},
    {PanelPlace::Right, Qt::RightDockWidgetArea},
    {PanelPlace::Bottom, Qt::BottomDockWidgetArea}};

}  // namespace

void AppWindow::ShowProgramsPanel(PanelPlace place) {
  for (const auto& [stored, area] : kPanelAreas) {
    if (stored != place) continue;
    addDockWidget(area, ProgramsPanel1);
    ProgramsPanel1->show();
  }
}

PanelPlace AppWindow::ProgramsPanelPlace() const {
  if (!ProgramsPanel1->isVisibleTo(this)) return PanelPlace::Hidden;
  const Qt::DockWidgetArea docked = dockWidgetArea(ProgramsPanel1);
  for (const auto& [stored, area] : kPanelAreas)
    if (area == docked) return stored;
  return PanelPlace::Left;  // floating: it comes back docked where it starts
}

void AppWindow::SaveSettings() {
  if (settingsPath_.empty()) return;
  SettingsValues v;
  v.top = y();
  v.left = x();
  v.width = width();
  v.height = height();
  if (isMaximized() || isFullScreen()) {
    // The place to come back to when it is restored, kept as its frame's corner.
    const QRect normal = normalGeometry();
    const QPoint frame = geometry().topLeft() - pos();
    if (normal.isValid()) {
      v.left = normal.x() - frame.x();
      v.top = normal.y() - frame.y();
      v.width = normal.width();
      v.height = normal.height();
    }
    v.maximised = isMaximized();
  }
  for (const auto& [action, stored] : StoredMenuItems())
    v.*stored = StateOf(ActionMenuItem(*action));
  if (SetColumns) v.columns = SetColumns->ControlStates();
  v.options = state_.options;
  v.initialDir = openDialog_->FileName();
  v.filterIndex = openDialog_->FilterIndex();
  v.palette = state_.outputPalette;
  v.recentFiles = recentFiles_;
  v.printBackground = RichPrinter1->PrintBackground();
  v.programsPanel = ProgramsPanelPlace();
  // The first save into the desktop's settings folder makes it.
  std::error_code ec;
  std::filesystem::create_directories(PathOf(FolderOf(settingsPath_)), ec);
  const Status saved = listorama::SaveSettings(settingsPath_, v);
  if (saved) return;
  const std::string message = "The settings could not be saved: " + saved.error().Message();
  // Closing on a signal, no one is left to press OK: standard error is the only place.
  if (closingOnSignal_)
    std::fprintf(stderr, "listorama: %s\n", message.c_str());
  else
    messages_.Warn("Listorama", message);
}

void AppWindow::CloseOnSignal() {
  closingOnSignal_ = true;
  close();
}

void AppWindow::InstallListingFont() {
  FontconfigCatalogue fonts;
  const std::string folder = UserFontFolder();
  const Result<bool> installed = listorama::InstallListingFont(fonts, folder);
  if (!installed) {
    statusBar()->showMessage(QString::fromLocal8Bit(
        ("Other programs may show the listings wrongly: " + installed.error().Message()).c_str()));
  } else if (*installed) {
    statusBar()->showMessage(QString::fromLocal8Bit(FontInstalledMessage(folder).c_str()));
  }
}

FrameMargins AppWindow::FrameWidths() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void AppWindow::CentreOnScreen() {
  const QScreen* shown = QGuiApplication::screenAt(QCursor::pos());
  if (!shown) shown = QGuiApplication::primaryScreen();
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  const FrameMargins frame = FrameWidths();
  const int outerWidth = width() + frame.left + frame.right;
  const int outerHeight = height() + frame.top + frame.bottom;
  move(area.x() + (area.width() - outerWidth) / 2, area.y() + (area.height() - outerHeight) / 2);
}

void AppWindow::KeepOnScreen() {
  // A maximised window is the window system's to place; a resize would restore it.
  if (isMaximized() || isFullScreen()) return;
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  // Known once the window system has framed the window; until then the frame's size is
  // taken as nothing, and the first showing fits the window again.
  const FrameMargins frame = FrameWidths();
  const ScreenRect fitted = FitOnScreen({x(), y(), width(), height()},
                                        {area.x(), area.y(), area.width(), area.height()}, frame);
  if (fitted.left != x() || fitted.top != y()) move(fitted.left, fitted.top);
  if (fitted.width != width() || fitted.height != height()) resize(fitted.width, fitted.height);
}

void AppWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The frame is there once the window system has shown the window; a window manager that
  // frames it later (as at a scale factor) moves it then, and moveEvent fits it again.
  fitWhenFramed_ = true;
  QTimer::singleShot(0, this, [this] { PlaceWhenShown(); });
}

void AppWindow::PlaceWhenShown() {
  if (centreOnShow_) CentreOnScreen();
  KeepOnScreen();
  const FrameMargins frame = FrameWidths();
  if (frame.left != 0 || frame.top != 0) fitWhenFramed_ = false;
}

void AppWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  const FrameMargins frame = FrameWidths();
  if (!fitWhenFramed_ || (frame.left == 0 && frame.top == 0)) return;
  fitWhenFramed_ = false;
  QTimer::singleShot(0, this, [this] {
    if (centreOnShow_) CentreOnScreen();
    KeepOnScreen();
  });
}

void AppWindow::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void AppWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void AppWindow::FormResize() {
  if (!isVisible() || !isEnabled()) {
    Cycle().ForgetHeldTopLine();  // no refresh comes for what the viewer re-wrapped
    return;
  }
  if (const auto wider = commands_->FormResize(width())) resize(*wider, height());
}

namespace {

// The first local file among the dropped items, as the platform's bytes.
std::string DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
  return {};
}

}  // namespace

void AppWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void AppWindow::dropEvent(QDropEvent* event) {
  const std::string path = DroppedFile(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  OpenProgramFile(path);
}

}  // namespace listorama
