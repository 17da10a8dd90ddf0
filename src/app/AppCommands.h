// The main window's commands without the window: each option command's check mark, option
// and interlocks, the screen measurement, the refresh after every change, saving, the
// outside viewers and printing. Plain C++ against the platform interfaces, so every command
// runs against fakes; the window (AppWindow) makes the Qt versions and wires its menu
// and tool bar to these.
//
// A failure (a listing file that cannot be written, a save or a copy that cannot be made)
// is shown in the message box.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/OutsideViewers.h"
#include "app/Printing.h"
#include "app/ProgramChoice.h"
#include "app/RefreshCycle.h"
#include "engine/ListingState.h"
#include "engine/OptionTable.h"
#include "options/Interlocks.h"
#include "platform/Dialogs.h"
#include "platform/ListingViewer.h"
#include "platform/MeasuringSurface.h"
#include "platform/MenuItem.h"
#include "platform/PrinterDevice.h"
#include "platform/ProcessStart.h"
#include "platform/RichPrinter.h"

namespace listorama {

// What the listing leaves out without a word in it: "The program goes on at line 12679: ..."
// when it stopped at a line above 9999 with program bytes left; empty otherwise.
std::string ListingNote(const ListingState& state);

// What is wrong with what the window shows, a sentence each, naming the file: the parts of
// it that could not be read, the damage of the program shown, an empty program or system
// variables that frame none (the document's "Invalid system variables" line stands for
// both), and ListingNote's. Empty when all is well or nothing is open.
std::vector<std::string> ListingTroubles(const ProgramChoice& programs, const ListingState& state);

// A menu item's check mark and enabled state as the settings file and the interlocks keep
// them, and the same set on an item.
MenuItemState StateOf(const MenuItem& item);
void Apply(MenuItem& item, const MenuItemState& s);

// The menu items whose check marks and enabled states the commands read and set.
struct AppMenu {
  MenuItem& blackWhite;
  MenuItem& small6pt;
  MenuItem& medium12pt;
  MenuItem& large18pt;
  MenuItem& highlightKeywords;
  MenuItem& separateLines;
  MenuItem& splitMultistatementLines;
  MenuItem& showActualNumbers;
  MenuItem& showColourCodes;
  MenuItem& showAllCodes;
  MenuItem& interpretEolFlags;
  MenuItem& keywords128Auto;  // "128K Keywords": one of the three is checked
  MenuItem& keywords128On;
  MenuItem& keywords128Off;
  MenuItem& showVariables;
  MenuItem& markDifferingNumbers;
  MenuItem& programsUdgShapes;
  MenuItem& listLinesAbove9999;
  MenuItem& openInWordPad;
  MenuItem& openInWord;
  // "BASIC Dialect": Auto, 48K/128, NextBASIC, Beta BASIC, TS2068, by Dialect's values; one
  // is checked.
  std::array<MenuItem*, kDialectMost + 1> dialects{};

  // The check-mark item of each switch of the option table (OptionTable.h) by the table's
  // rows; nullptr for an option without one.
  std::array<MenuItem*, kOptionCount> Switches() const;
};

// What the commands use of the platform.
struct AppPlatform {
  ListingViewer& viewer;
  MeasuringSurface& surface;  // the main window's canvas
  SaveDialog& saveDialog;
  MessageBox& messages;
  ProcessStarter& processes;
  PrinterDevice& printer;  // the printer the print dialog sets up
  RichPrinter& richPrinter;
  PrintDialog& printDialog;
  ModalDialog& aboutBox;
  ModalDialog& columnsDialog;
  ModalDialog& coloursDialog;
};

class AppCommands {
 public:
  // Everything given must outlive the commands.
  AppCommands(ListingState& state, const AppPlatform& platform, const AppMenu& menu);

  // Start-up and shut-down.
  void LocateWord();
  // charWidth for the font option, bold when Highlight Keywords is checked; then the check
  // mark on the Font Size item of `font` (none for a value outside 0 to 2).
  void MeasureScreenFont();
  void DeleteTemporaryFiles();

  // Opens a program file (the Open command, the command line, a drop) and lists it from
  // its first line. A file that cannot be opened or holds no program is reported, naming
  // it and the reason, and changes nothing: the listing, the caption and the program
  // chosen stay as they were. true when it opened.
  bool OpenProgramFile(const std::string& path);
  // Lists program `number` (from 1) of the file open, as a newly opened file.
  void ChooseProgram(std::size_t number);
  // Reads the file open again (it changed on disk): the same program chosen while the file
  // still holds that many, the view kept at its BASIC line. A failure is reported as Open
  // reports it and the listing stays. true when it was read.
  bool ReloadProgramFile();
  // The file open and its programs: what the caption and the Program menu show.
  const ProgramChoice& Programs() const { return programs_; }

  void RefreshListing(RefreshKind kind);
  // After every refresh `show` gets ListingTroubles' sentences, one a line, for the bar
  // above the listing; empty when there is nothing to say.
  void OnListingNote(std::function<void(const std::string&)> show) { showNote_ = std::move(show); }
  // Whether the listing shown stands for a program: not for an empty one or for system
  // variables that frame none, whose document holds only the engine's message. Save,
  // Print and the exports are offered only then.
  bool ListingShown() const;
  // The window was resized: see RefreshCycle::FormResize.
  std::optional<int> FormResize(int windowWidth);

  // File commands.
  // Save (Ctrl+S) writes again to the name last chosen for this listing, asking only when
  // there is none; Save As always asks. The dialog suggests that name, or SuggestedName's.
  void FileSave1Execute();
  void FileSaveAs1Execute();
  // The name the save and export dialogs suggest: the program's, in its file's folder,
  // with `ending`.
  std::string SuggestedName(const std::string& ending) const;
  void OnOpenInWordProcessor();
  void OnOpenInLibreOffice();
  void OnViewRtfSource();
  void OnPrint();
  void OnPrintPreview();
  void OnPageSetup();

  // Edit commands.
  void OnSelectAll();
  void EditCopy1Execute();

  // Option commands: a flag command inverts its item's check mark, sets its option from it
  // and refreshes, keeping the view.
  void OnBlackAndWhite();
  void OnSmallFont();
  void OnMediumFont();
  void OnLargeFont();
  // The font size `steps` sizes up (down when negative), as far as Small or Large go.
  void StepFontSize(int steps);
  // Also measures charWidth again, in the face now in force.
  void OnHighlightKeywords();
  void OnOutputColours();  // the dialog, then a refresh, also after Cancel
  void OnSeparateLines();
  void OnColumns();  // the dialog, then a refresh, also after Cancel
  void OnSplitStatements();
  void OnShowNumberValues();
  void OnShowColourCodes();  // with the interlock of Interlocks.h
  void OnShowAllCodes();     // with the interlock of Interlocks.h
  void OnInterpretEolFlags();
  // "128K Keywords": the mode's item checked, the other two not.
  void OnKeywords128Auto();
  void OnKeywords128On();
  void OnKeywords128Off();
  void OnShowVariables();
  void OnMarkDifferingNumbers();
  void OnUdgShapes();
  void ListLinesAbove9999Click();
  // Every option command's check mark from state.options, so that the menu shows what is
  // in force: after the settings are loaded.
  void ShowOptionChecks();

  void HelpAbout1Execute();

  RefreshCycle& Cycle() { return cycle_; }
  const OutsideViewerState& OutsideViewers() const { return outsideViewers_; }

 private:
  // The item's check mark inverted; returns the new mark.
  static bool Toggle(MenuItem& item);
  // A switch whose item only sets its option: its mark inverted, the option set from it.
  void SwitchOption(std::int32_t ListingOptions::*field);
  // The Font Size commands: `font`, a new measurement, then a refresh.
  void ChooseFontSize(std::int32_t font);
  void SwitchCodes(CodeView view, MenuItem& item);
  void ChooseKeywords128(std::int32_t mode);

 public:
  // One of the "BASIC Dialect" items.
  void ChooseDialect(Dialect dialect);

 private:
  void HandOver(ViewerKind kind);
  // The listing file written from the listing shown, then copied to `name`.
  Status SaveListing(const std::string& name);
  void Report(const char* title, const Status& status);

  ListingState& state_;
  std::function<void(const std::string&)> showNote_;
  AppPlatform platform_;
  AppMenu menu_;
  RefreshCycle cycle_;
  PrintCommands printing_;
  InterlockMemory interlocks_;
  OutsideViewerState outsideViewers_;  // WordPath, ViewerCopy and the copy counter
  ProgramChoice programs_;
  std::string savedName_;  // the name Save last wrote this listing to; empty: none yet
};

}  // namespace listorama
