// The settings file "Listorama.ini": 68 "key value" lines (the original 61, then the keys
// of the options added since: keywords128, variables, differingnumbers, udgshapes,
// alllines, printbackground, dialect), read
// once at start-up and written once at close. Plain C++ over plain values; the main window
// copies its state into a SettingsValues before saving and applies one after loading.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "engine/ListingTypes.h"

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

// A ListingOptions field and the settings key it is stored under. `flag` fields are written
// as true/false; the others as integers. Every field takes the values min to max; loading
// brings a value outside them to the nearest end when `clamped` (a column limit too wide
// still asks for a wide one), else to the field's start-up default.
struct OptionField {
  std::string_view key;
  std::int32_t ListingOptions::*field;
  bool flag;
  std::int32_t min;
  std::int32_t max;
  bool clamped;
};

// `value` as loading stores it into `field`: kept, clamped or the default (see OptionField).
std::int32_t FitOption(const OptionField& field, std::int32_t value);

// Every ListingOptions field, in the order of the struct.
std::span<const OptionField> ListingOptionFields();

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

// Writes the 68 lines (CR LF) through WriteFileAtomically, so a failed save leaves the
// previous file whole and a settings file kept elsewhere behind a symbolic link stays
// there. Fails as "cannot write PATH: ...".
Status SaveSettings(const std::string& path, const SettingsValues& values);

// The file's text exactly as SaveSettings writes it.
std::string FormatSettings(const SettingsValues& values);

// Applies the file text `text` to `values` as LoadSettings does.
void ParseSettings(const std::string& text, SettingsValues& values);

}  // namespace listorama
