// The main window: menu bar, tool bar and the read-only listing viewer.
// It makes the Qt versions of the platform interfaces, builds the menus and wires each
// command to its body in AppCommands (app/AppCommands.h); what is left here is opening
// files, the settings file and the window's own events.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppCommands.h"
#include "app/Placement.h"
#include "app/ProgramChoice.h"
#include "desktop/MessageBar.h"
#include "desktop/ProgramsPanel.h"
#include "engine/ListingState.h"
#include "options/SettingsFile.h"
#include "platform/qt/ActionMenuItem.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FindBar.h"
#include "platform/qt/ListingView.h"
#include "platform/qt/PosixProcess.h"
#include "platform/qt/QtPrinterDevice.h"
#include "platform/qt/QtRichPrinter.h"
#include "platform/qt/WidgetMeasuringSurface.h"

class QAction;
class QFileSystemWatcher;
class QMenu;
class QPushButton;
class QToolBar;

namespace listorama {

class TAboutBox;
class ColoursDialog;
class ColumnsDialog;

// The open dialog's filter list: the snapshot kinds, then the files of programs.
inline constexpr char kOpenDialogFilter[] =
    ".Z80 Files|*.Z80|.SNA Files|*.SNA|.SP Files|*.SP|.ZX|*.ZX|.P (ZX81) Files|*.P|"
    "Tapes (.TAP, .TZX)|*.TAP;*.TZX|.SZX Files|*.SZX|.P81 (ZX81) Files|*.P81|"
    ".O, .80 (ZX80)|*.O;*.80|"
    "TR-DOS (.TRD, .SCL, .$B, .!B)|*.TRD;*.SCL;*.$B;*.!B|+D (.MGT, .IMG)|*.MGT;*.IMG|"
    "Microdrive (.MDR)|*.MDR|"
    "Recordings (.WAV, .CSW, .PZX)|*.WAV;*.CSW;*.PZX|"
    "Archives (.ZIP, .GZ, .BZ2, .XZ, .7Z)|*.ZIP;*.GZ;*.BZ2;*.XZ;*.7Z|All Files (*.*)|*.*";
// The open dialog's filters: "All program files" with every ending the loader reads
// (import/Import.h's table, ".81" included) first, then kOpenDialogFilter's kinds.
std::string OpenDialogFilter();
// The save dialog's filter list.
inline constexpr char kSaveDialogFilter[] = "Rich Text Files (*.RTF)|*.RTF|All Files (*.*)|*.*";

class AppWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `state` is the program's one listing state; it must outlive the window. Builds the
  // window and runs FormCreate.
  explicit AppWindow(ListingState& state, QWidget* parent = nullptr);
  ~AppWindow() override;

  // Makes the About box, the columns dialog and the output colours dialog, in that order
  // (the last paints the viewer with the paper colour).
  void CreateDialogs();

  // Opens a program file as the Open command does once its dialog has named it; used too
  // for a file named on the command line or dropped on the window. Lists its first
  // program; a file of several fills the Program menu.
  void OpenProgramFile(const std::string& path);
  // Lists program `number` (from 1) of the open file, as a newly opened file is listed.
  void ChooseProgram(std::size_t number);
  const ProgramChoice& Programs() const { return commands_->Programs(); }

  // Start-up and shut-down.
  void FormCreate();
  void FormClose();
  void FormResize();
  void LoadSettings();
  // A file that cannot be written is reported on standard error and, unless the program
  // is ending on a signal (nobody may be there to answer), in a message box.
  void SaveSettings();
  // Closes the window as the user would, on SIGINT or SIGTERM: the settings are saved first.
  void CloseOnSignal();
  // Installs the listing font into the user's font folder when the system's fonts lack it
  // (app/FontInstall.h) and says so in the status bar. Called once, at start-up.
  void InstallListingFont();
  void DeleteTemporaryFiles() { commands_->DeleteTemporaryFiles(); }

  // The commands that need the window itself; the others are AppCommands'.
  void FileOpen1Execute();
  void FileExit1Execute();
  // The option, and a word in the status bar when the program has no shapes of its own.
  void OnUdgShapes();
  // Edit > Go to Line (Ctrl+G): asks for a BASIC line number, then GoToLine.
  void OnGoToLine();
  // Shows BASIC line `number` at the top, or the next line the listing has; the status bar
  // says when there is none.
  void GoToLine(int number);
  // File > Reload (F5): reads the file shown again, its program and place kept. Offered by
  // ReloadButton in the status bar when the file changes on disk.
  void OnReload();
  // Help > Manual (F1): the manual that comes with the program, in a window of its own.
  void OnHelpManual();

  // Refresh operations.
  void RefreshListing(RefreshKind kind) { commands_->RefreshListing(kind); }

  ListingState& State() { return state_; }
  RefreshCycle& Cycle() { return commands_->Cycle(); }
  OpenDialog& OpenDialogBox() { return *openDialog_; }
  // Replaces the open dialog (tests put a scripted one in).
  void SetOpenDialog(std::unique_ptr<OpenDialog> dialog) { openDialog_ = std::move(dialog); }
  const std::string& SettingsFile() const { return settingsPath_; }

  // Controls.
  QToolBar* ToolBar1;
  ListingView* ListingPane;
  FindBar* FindBar1;              // under the viewer, shown by Edit > Find
  MessageBar* MessageBar1;        // above the viewer: what is wrong with what it shows
  ProgramsPanel* ProgramsPanel1;  // docked beside it: the open file's programs and blocks

  QMenu* File1;
  QMenu* RecentFiles1;  // the files last opened, from recentFiles_
  QMenu* Edit1;
  QMenu* Options1;
  QMenu* Appearance1;
  QMenu* FontSize1;
  QMenu* ProgramInternals1;
  QMenu* Keywords128_1;  // "128K Keywords": Auto, On, Off
  QMenu* Dialect1;       // "BASIC Dialect": Auto, 48K/128, NextBASIC, Beta BASIC, TS2068
  QMenu* Program1;       // the programs of the open file; shown when it holds several
  QMenu* Help1;

  // Actions of the action list; FileOpen1 is the tool bar's, Open1 the menu's.
  QAction* FileOpen1;
  QAction* FileSave1;
  QAction* FileSaveAs1;
  QAction* FileExit1;
  QAction* EditCopy1;
  QAction* HelpAbout1;
  QAction* HelpManual1;
  QAction* Reload1;
  QAction* GoToLine1;
  QPushButton* ReloadButton = nullptr;  // in the status bar while the file shown has changed

  // Menu items.
  QAction* Open1;
  QAction* OpeninWordPad1;
  QAction* OpeninMWord1;
  QAction* ViewRTFSource1;
  QAction* Print1;
  QAction* PrintPreview1;
  QAction* PageSetup1;
  QAction* ExportPDF1;    // "Export as PDF...": the pages Print gives, as a PDF file
  QAction* ExportImage1;  // "Export as Image...": the listing as one PNG or SVG image
  QAction* ExportText1;   // "Export as Text...": the listing as text or HTML, or BASIC text
  QAction* SelectAll1;
  QAction* Find1;
  QAction* FindNext1;
  QAction* FindPrevious1;
  QAction* BlackWhite1;
  QAction* Small6pt1;
  QAction* Medium12pt1;
  QAction* Large18Pt1;
  QAction* LargerFont1;   // the next font size up (Ctrl++, Ctrl+wheel)
  QAction* SmallerFont1;  // the next one down (Ctrl+-)
  QAction* HighlightKeywords1;
  QAction* OutputColours1;
  QAction* SeparateLines1;
  QAction* N32Column1;
  QAction* SplitMultistatementlines1;
  QAction* ShowActualNumbers1;
  QAction* ShowColourCodes1;
  QAction* ShowAllCodes1;
  QAction* InterpretEOLFlags1;
  QAction* Keywords128Auto1;
  QAction* Keywords128On1;
  QAction* Keywords128Off1;
  std::array<QAction*, kDialectMost + 1> Dialects1{};  // by Dialect's values
  QAction* ShowVariables1;
  QAction* MarkDifferingNumbers1;
  QAction* ListLinesAbove99991;
  QAction* ProgramsUDGShapes1;
  QAction* FindProgram1;  // Program > "Find a Program...": the panel's search, for many

  // The other windows, made by CreateDialogs.
  TAboutBox* AboutBox = nullptr;
  ColumnsDialog* SetColumns = nullptr;
  ColoursDialog* OpColour = nullptr;

  // What the two export commands write once a file is chosen: the PDF Print would give on
  // the printer's page layout, and the listing as the viewer shows it as one image (SVG for
  // a name ending in .svg, else PNG) at scale 2.
  Status ExportPdf(const std::string& path);
  Status ExportImage(const std::string& path);
  // The listing as listorama-cli writes it by the name's ending: an HTML page (.html, .htm),
  // BASIC text for zmakebas (.bas, made from the program, labelled by its tape header), or
  // text (any other).
  Status ExportText(const std::string& path);
  // The printer that Print, Page Setup and Export as PDF share.
  QPrinter& SharedPrinter() { return RichPrinter1->Printer(); }
  // What prints it, with Page Setup's own options.
  QtRichPrinter& Printing() { return *RichPrinter1; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  // The export dialogs' suggestion: the program's name with `ending`, in its folder.
  QString SuggestedExportPath(const char* ending) const;
  // The program file is refused before an existing file's replacement is asked about.
  bool ConfirmExport(const QString& path);
  void OnExportPdf();
  void OnExportImage();
  void OnExportText();
  void CreateToolBar();
  // The printer, the print dialog and the printer as a measuring device.
  void CreatePrinting();
  // The command bodies over the menu items, dialogs and devices made so far.
  void CreateCommands();
  // The option commands whose check mark and enabled state the settings file keeps.
  using StoredMenuItem = std::pair<QAction*, MenuItemState SettingsValues::*>;
  std::array<StoredMenuItem, 7> StoredMenuItems() const;
  // Runs `handler` when `action` is triggered. The commands set check marks themselves,
  // so the toggle that Qt makes on its own is taken back first.
  void Connect(QAction* action, std::function<void()> handler);
  void Connect(QAction* action, void (AppCommands::*handler)());
  // `action` as a menu item of the commands, kept for the window's lifetime.
  MenuItem& AsMenuItem(QAction* action);
  // The Program menu and the caption from the commands' program choice.
  void ShowPrograms();
  // The printer's document named after the program shown (its PDF title, the default file).
  void NameDocument();
  // File > Recent Files from recentFiles_.
  void ShowRecentFiles();
  // Save, Print, Print Preview and the exports, offered only while a listing is shown:
  // with nothing open they would write empty or blank files.
  void EnableListingCommands(bool shown);
  // Greys the recent files that are gone, each with its reason in the tool tip, and
  // enables those that are back. Asked each time the menu opens, not at start-up: a file on
  // a share that does not answer would hold up the window, and a greyed item would stay
  // greyed after its disk came back.
  void MarkMissingRecentFiles();
  // Moves and if need be shrinks the window so that it lies wholly on its screen's
  // available area (app/Placement.h).
  void KeepOnScreen();
  // Centres the window (its frame, once known) on the available area of the screen under
  // the pointer.
  void CentreOnScreen();
  // The frame's widths; all 0 until the window system has framed the window.
  FrameMargins FrameWidths() const;
  // The Programs panel opened and docked as the settings file says, or left closed.
  void ShowProgramsPanel(PanelPlace place);
  // Where the panel is, for the settings file.
  PanelPlace ProgramsPanelPlace() const;
  // The placing once the window is shown: centred on a first run, then kept on screen.
  void PlaceWhenShown();
  // Watches the program file shown, so that a change on disk offers Reload.
  void CreateReload();
  void WatchProgramFile();
  void ProgramFileChanged();

  ListingState& state_;
  WidgetMeasuringSurface surface_;
  std::unique_ptr<OpenDialog> openDialog_;
  FileSaveDialog saveDialog_;
  WidgetMessageBox messages_;
  PosixProcessStarter processes_;
  std::unique_ptr<QtRichPrinter> RichPrinter1;
  QFileSystemWatcher* watcher_ = nullptr;
  QWidget* manual_ = nullptr;  // the manual's window once shown
  std::unique_ptr<QtPrintDialog> PrintDialog1;
  std::unique_ptr<QtPrinterDevice> printerDevice_;
  std::vector<std::unique_ptr<ActionMenuItem>> menuItems_;
  // The About box and the two option dialogs as the commands show them, once made.
  std::unique_ptr<ModalDialog> aboutForm_;
  std::unique_ptr<ModalDialog> columnsForm_;
  std::unique_ptr<ModalDialog> coloursForm_;
  std::unique_ptr<AppCommands> commands_;
  std::string settingsPath_;
  std::vector<std::string> recentFiles_;  // kept in the settings file
  // What the Programs panel and the Program menu say of each program's dialect, worked out
  // for the file (ProgramChoice::Opened) and the dialect option they were worked out for.
  std::vector<std::optional<DialectChoice>> dialects_;
  std::uint64_t dialectsFile_ = 0;
  std::int32_t dialectsOption_ = -1;
  bool shownOnce_ = false;
  bool centreOnShow_ = false;   // no settings file: the first run
  bool fitWhenFramed_ = false;  // shown, and the frame not yet taken into account
  bool closingOnSignal_ = false;
  std::int32_t fixedColumnCount_ = 32;  // the columns dialog's count as the settings gave it
};

}  // namespace listorama
