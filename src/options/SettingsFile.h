// The settings file "Listorama.ini": 68 "key value" lines (the original 61, then the keys
// of the options added since: keywords128, variables, differingnumbers, udgshapes,
// alllines, printbackground, dialect; programspanel and maximised only when set), read
// once at start-up and written once at close. Plain C++ over plain values; the main window
// copies its state into a SettingsValues before saving and applies one after loading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "engine/ListingTypes.h"
#include "engine/OptionTable.h"

namespace listorama {

// Check mark and enabled state of one option command of the main menu.
struct MenuItemState {
  bool checked = false;
  bool enabled = true;
  friend bool operator==(const MenuItemState&, const MenuItemState&) = default;
};

// The columns dialog's controls as they stand at close. Written to the file, never read
// back: the dialog sets its controls from ListingOptions whenever it is shown.
struct ColumnsDialogState {
  bool variableChecked = true;         // "varc"
  bool fixedChecked = false;           // "fixc"
  bool wordWrapChecked = false;        // "wwc"
  bool wordWrapEnabled = true;         // "wwe"
  bool wordWrapVisible = true;         // "wwv"
  std::int32_t trackBarPosition = 32;  // "tbp"
  bool trackBarEnabled = false;        // "tbe"
  bool trackBarVisible = false;        // "tbv"
  friend bool operator==(const ColumnsDialogState&, const ColumnsDialogState&) = default;
};

// Whether a dockable panel is open, and along which side of the main window.
enum class PanelPlace : std::int32_t { Hidden, Left, Right, Bottom };

// Everything the file holds, initialised to the start-up defaults that stay in force for
// every key the file lacks.
struct SettingsValues {
  // Main window placement, pixels.
  std::int32_t top = 419;
  std::int32_t left = 200;
  std::int32_t width = 597;
  std::int32_t height = 486;

  // The seven option commands whose states are stored.
  MenuItemState blackWhite;         // BlackWhite1: "bwc", "bwe"
  MenuItemState highlightKeywords;  // HighlightKeywords1: "hic", "hie"
  MenuItemState showActualNumbers;  // ShowActualNumbers1: "sanc", "sane"
  MenuItemState showColourCodes;    // ShowColourCodes1: "sccc", "scce"
  MenuItemState showAllCodes;       // ShowAllCodes1: "sacc", "sace"
  MenuItemState separateLines;      // SeparateLines1: "slc", "sle"
  MenuItemState interpretEolFlags;  // InterpretEOLFlags1: "iec", "iee"

  ColumnsDialogState columns;  // saved only

  ListingOptions options;

  // The open dialog: file name last chosen ("initialdir") and filter index from 1.
  std::string initialDir;
  std::int32_t filterIndex = 1;

  OutputPalette palette = StandardPalette();

  // Page Setup's Print Background Colour ("printbackground"): printing and PDF export paint
  // the listing's paper; off, the listing's colours stand on white paper.
  bool printBackground = false;

  // File > Recent Files: the program files last opened, the latest first ("recentfile",
  // one line each, after the other keys).
  std::vector<std::string> recentFiles;

  // Where the Programs panel was docked at close while it was open ("programspanel left",
  // "right" or "bottom", after "dialect", written only then); Hidden when it was closed.
  PanelPlace programsPanel = PanelPlace::Hidden;

  // The main window was maximised at close ("maximised true", the last line, written only
  // then); top, left, width and height keep its normal place.
  bool maximised = false;

  // Derived by loading, not stored under keys of their own.
  bool splitMultistatementChecked = false;  // SplitMultistatementlines1: splitlines != 0
  bool verticalScrollBarOnly = true;        // viewer scroll bars: from varcols
  std::int32_t fixedColumnCount = 32;       // the columns dialog's count: from "tbp"

  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// How many files File > Recent Files remembers.
inline constexpr std::size_t kMaxRecentFiles = 8;

// `path` put first in `recent`, an earlier mention of it dropped, at most kMaxRecentFiles
// kept. A name that a settings line cannot hold (empty, or with a line break) is left out.
void AddRecentFile(std::vector<std::string>& recent, const std::string& path);

// The columns dialog's track bar: the fixed column counts it offers ("tbp").
inline constexpr std::int32_t kMinFixedColumns = 16;
inline constexpr std::int32_t kMaxFixedColumns = 256;

// The keys of the listing options, their ranges and their lines' places: OptionTable.h.

// "Listorama.ini" in the current working directory when it is there; otherwise
// $XDG_CONFIG_HOME/listorama/Listorama.ini (default ~/.config/listorama/), whose folder the
// caller makes before saving; the working directory's when neither variable is set. The
// caller keeps the result from start-up so that saving goes back to the same file.
std::string SettingsPath();

// Applies every recognised line of the file at `path` to `values`, later lines winning.
// Every key has a range: a value outside it gives the key's start-up default (column32 is
// clamped to 0-kMaxColumn32 instead), so no file can ask for a huge window, font or
// listing. Fails, leaving `values` untouched, when the file cannot be read (also when it is
// not a regular file or larger than kMaxSettingsFileSize), as
// "cannot open PATH: No such file or directory".
Status LoadSettings(const std::string& path, SettingsValues& values);

// Writes the 67 lines and those set of programspanel and maximised (CR LF) through
// WriteFileAtomically, so a failed save leaves the previous file whole and a settings file kept
// elsewhere behind a symbolic link stays there. Fails as "cannot write PATH: ...".
Status SaveSettings(const std::string& path, const SettingsValues& values);

// The file's text exactly as SaveSettings writes it.
std::string FormatSettings(const SettingsValues& values);

// Applies the file text `text` to `values` as LoadSettings does.
void ParseSettings(const std::string& text, SettingsValues& values);

}  // namespace listorama
