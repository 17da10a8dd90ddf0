// Every listing option once: its settings key and range, where its line stands in the
// settings file, its listorama-cli flag and help, and its item in the desktop program's
// menu. The settings file, the command line, the menus and their tests are all made from
// this table; the start-up default is the ListingOptions field's own initialiser.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "engine/ListingTypes.h"

namespace listorama {

// The settings keys of an option item's check mark and enabled state ("bwc", "bwe"), which
// the file keeps apart from the option.
struct ItemStateKeys {
  std::string_view checked;
  std::string_view enabled;
};

// One value of an option that takes one of a few: its word after the command-line flag and
// its item in the option's submenu (caption and object name).
struct OptionChoice {
  std::int32_t value;
  std::string_view word;
  std::string_view caption;
  std::string_view name;
};

// Where an option's line stands in the settings file, whose order never changes: the
// groups in this order between the file's other lines, each group in the table's order.
enum class SettingsPlace : std::uint8_t {
  Columns,   // after the columns dialog's lines
  Original,  // then, up to the open dialog's lines
  Later,     // after the open dialog's lines, before the palette
  Added,     // after the palette, before printbackground
  Latest,    // after printbackground, before the recent files
};

// One listing option. `flag` fields are written as true/false, the others as integers.
// Every field takes the values min to max; loading brings a value outside them to the
// nearest end when `clamped` (a column limit too wide still asks for a wide one), else to
// the field's start-up default.
struct OptionField {
  std::string_view key;
  std::int32_t ListingOptions::*field;
  bool flag;
  std::int32_t min;
  std::int32_t max;
  bool clamped;
  SettingsPlace place = SettingsPlace::Original;

  // listorama-cli: the flag ("" for none), what it takes as --help names it ("" for a
  // switch, "a|b" for the words of `choices`) and its help text; a switch sets the option
  // to `switchValue`.
  std::string_view cliFlag = {};
  std::string_view cliValue = {};
  const char* cliHelp = nullptr;
  std::int32_t switchValue = 1;

  // The menu: a checkable item, or with `choices` a submenu of one checkable item each;
  // caption and object name ("" for an option without an item of its own), and the keys
  // of the item's state where the settings file keeps it.
  std::string_view caption = {};
  std::string_view name = {};
  std::span<const OptionChoice> choices = {};
  ItemStateKeys stateKeys = {};
};

inline constexpr OptionChoice kFontChoices[] = {
    {0, "small", "&Small (6pt)", "Small6pt1"},
    {1, "medium", "&Medium (12pt)", "Medium12pt1"},
    {2, "large", "&Large (18pt)", "Large18Pt1"},
};

inline constexpr OptionChoice kKeywords128Choices[] = {
    {kKeywords128Auto, "auto", "&Auto", "Keywords128Auto1"},
    {kKeywords128On, "on", "O&n", "Keywords128On1"},
    {kKeywords128Off, "off", "O&ff", "Keywords128Off1"},
};

// By Dialect's values.
inline constexpr OptionChoice kDialectChoices[] = {
    {static_cast<std::int32_t>(Dialect::Auto), "auto", "&Auto", "DialectAuto1"},
    {static_cast<std::int32_t>(Dialect::Sinclair), "48k", "&48K/128", "Dialect48K1"},
    {static_cast<std::int32_t>(Dialect::Next), "next", "&NextBASIC", "DialectNext1"},
    {static_cast<std::int32_t>(Dialect::Beta), "beta", "&Beta BASIC", "DialectBeta1"},
    {static_cast<std::int32_t>(Dialect::Timex), "ts2068", "&TS2068", "DialectTS20681"},
};
static_assert(std::size(kDialectChoices) == kDialectMost + 1);

// In the order of the ListingOptions struct, which --set's help follows. Each row: the
// settings key, field, flag, range, clamped and place; the CLI flag, its value, help and
// switch value; the menu item's caption, name, choices and state keys.
// clang-format off
inline constexpr OptionField kOptionTable[] = {
    {"column32", &ListingOptions::column32, false, 0, kMaxColumn32, true, SettingsPlace::Original,
     "--columns", "N",
     "break lines after N characters, at most\n1024 (0 = no limit, the default)", 1,
     // The columns dialog sets it, with wordwrap and varcols.
     "Set. No. of C&olumns...", "N32Column1"},
    {"actualnumber", &ListingOptions::actualnumber, false, 0, 1, false, SettingsPlace::Original,
     "--numbers", "", "show the hidden value stored after each\nnumber, as [value]", 1,
     "Show Actual &Numbers", "ShowActualNumbers1", {}, {"sanc", "sane"}},
    {"colourcodes", &ListingOptions::colourcodes, false, 0, 1, false, SettingsPlace::Original,
     "--colour-codes", "",
     "show INK, PAPER, FLASH, BRIGHT, INVERSE and\n"
     "OVER codes as symbols instead of obeying\nthem (implies --black-and-white)", 1,
     "Show &Colour Codes", "ShowColourCodes1", {}, {"sccc", "scce"}},
    {"bandw", &ListingOptions::bandw, false, 0, 1, false, SettingsPlace::Original,
     "--black-and-white", "", "no colours and no flashing (italic)", 1,
     "&Black && White", "BlackWhite1", {}, {"bwc", "bwe"}},
    {"allcodes", &ListingOptions::allcodes, false, 0, 1, false, SettingsPlace::Original,
     "--all-codes", "",
     "show every control code, the final ENTER of\n"
     "each line too (implies --colour-codes,\n--black-and-white and --no-eol)", 1,
     "Show &All Codes", "ShowAllCodes1", {}, {"sacc", "sace"}},
    {"keywordhighlight", &ListingOptions::keywordhighlight, false, 0, 1, false,
     SettingsPlace::Original,
     "--bold-keywords", "", "set keywords in bold", 1,
     "Highlight &Keywords", "HighlightKeywords1", {}, {"hic", "hie"}},
    // The columns dialog's.
    {"wordwrap", &ListingOptions::wordwrap, false, 0, 1, false, SettingsPlace::Original,
     "--word-wrap", "", "with --columns, break between words"},
    {"separatelines", &ListingOptions::separatelines, false, 0, 1, false, SettingsPlace::Original,
     "--separate-lines", "", "space below each BASIC line; indent\ncontinuation lines", 1,
     "S&eparate Lines", "SeparateLines1", {}, {"slc", "sle"}},
    // Carried through for the file's sake only; no value of it means anything here.
    {"background", &ListingOptions::background, false, 0, 255, false, SettingsPlace::Original},
    {"inteol", &ListingOptions::inteol, false, 0, 1, false, SettingsPlace::Original,
     "--no-eol", "", "do not treat an ENTER code inside a line\nas the end of the line", 0,
     "&Interpret EOL Flags", "InterpretEOLFlags1", {}, {"iec", "iee"}},
    {"font", &ListingOptions::font, false, 0, 2, false, SettingsPlace::Original,
     "--font-size", "small|medium|large", "6, 12 or 18 point (default medium)", 1,
     "&Font Size", "FontSize1", kFontChoices},
    {"resizemode", &ListingOptions::resizemode, false, 0, 1, false, SettingsPlace::Original},
    // The columns dialog's.
    {"varcols", &ListingOptions::varcols, true, 0, 1, false, SettingsPlace::Columns},
    {"padlines", &ListingOptions::padlines, true, 0, 1, false, SettingsPlace::Later,
     "--no-pad", "", "with --columns, do not fill the end of each\nline with blanks up to N", 0},
    {"splitlines", &ListingOptions::splitlines, false, 0, 1, false, SettingsPlace::Later,
     "--split-statements", "",
     "start a new line at each ':' that begins a\nstatement (Spectrum)", 1,
     "Split &Multistatement lines", "SplitMultistatementlines1"},
    {"keywords128", &ListingOptions::keywords128, false, 0, 2, false, SettingsPlace::Added,
     "--128k", "auto|on|off",
     "codes 163 and 164 as the 128 BASIC keywords\n"
     "SPECTRUM and PLAY (on), as the UDGs T and U\n"
     "(off), or as the snapshot's machine or the\nprogram shows (auto, the default)", 1,
     "128K &Keywords", "Keywords128_1", kKeywords128Choices},
    {"variables", &ListingOptions::variables, false, 0, 1, false, SettingsPlace::Added,
     "--variables", "", "list the program's variables after it, one\nline each", 1,
     "Show &Variables", "ShowVariables1"},
    {"differingnumbers", &ListingOptions::differingnumbers, false, 0, 1, false,
     SettingsPlace::Added,
     "--differing-numbers", "",
     "show, in bold red, the hidden value of each\nnumber that differs from its digits", 1,
     "Mark &Differing Numbers", "MarkDifferingNumbers1"},
    {"udgshapes", &ListingOptions::udgshapes, false, 0, 1, false, SettingsPlace::Added,
     "--udg-shapes", "",
     "HTML: draw the UDGs with the shapes the\nprogram holds (RTF and text unchanged)", 1,
     "Program's &UDG Shapes", "ProgramsUDGShapes1"},
    {"alllines", &ListingOptions::alllines, false, 0, 1, false, SettingsPlace::Added,
     "--all-lines", "",
     "list the lines numbered 10000 to 16383 too,\nnumbered as the Spectrum shows them (<679)", 1,
     "List &Lines Above 9999", "ListLinesAbove99991"},
    {"dialect", &ListingOptions::dialect, false, 0, kDialectMost, false, SettingsPlace::Latest,
     "--dialect", "auto|48k|next|beta|ts2068",
     "the BASIC the program is in: 48K/128 BASIC,\n"
     "NextBASIC, Beta BASIC or Timex TS2068 BASIC,\n"
     "or as the program shows (auto, the default)", 1,
     "&BASIC Dialect", "Dialect1", kDialectChoices},
};
// clang-format on

inline constexpr std::size_t kOptionCount = std::size(kOptionTable);

// The row of `field`; every ListingOptions field has one.
constexpr const OptionField& OptionOf(std::int32_t ListingOptions::*field) {
  for (const OptionField& f : kOptionTable)
    if (f.field == field) return f;
  // Unreachable while the table has a row per field (its test says so); a lookup made at
  // compile time fails the build here instead.
  throw "a ListingOptions field without its row";
}

// Its place in kOptionTable.
constexpr std::size_t OptionIndex(const OptionField& f) {
  return static_cast<std::size_t>(&f - kOptionTable);
}

// Every ListingOptions field, in the order of the struct.
std::span<const OptionField> ListingOptionFields();

// `value` as loading stores it into `field`: kept, clamped or the default (see OptionField).
std::int32_t FitOption(const OptionField& field, std::int32_t value);

}  // namespace listorama
