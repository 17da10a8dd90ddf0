#include "options/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/FileUtil.h"
#include "common/Limits.h"

namespace listorama {
namespace {

constexpr const char* kFileName = "Listorama.ini";

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a decimal integer the way strtol does: leading white space skipped, an optional
// sign, digits up to the first non-digit. Out-of-range values saturate at the int32 limits
// (a 32-bit long's behaviour) instead of overflowing. `pos` moves past what was read;
// returns false, with `out` = 0, when there are no digits.
bool ReadInteger(std::string_view text, std::size_t& pos, std::int32_t& out) {
  std::size_t i = pos;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) {
    out = 0;
    return false;
  }
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (magnitude > kLimit) magnitude = kLimit;
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    value = std::numeric_limits<std::int32_t>::max();
  out = static_cast<std::int32_t>(value);
  pos = i;
  return true;
}

std::int32_t ToInteger(std::string_view value) {
  std::size_t pos = 0;
  std::int32_t out = 0;
  ReadInteger(value, pos, out);
  return out;
}

bool ToBool(std::string_view value) {
  return value == "true";
}

// What a window's placement may be, in pixels: beyond any screen, yet small enough that
// the window's rectangle and its backing image stay sane.
constexpr std::int32_t kMaxWindowPosition = 16384;
constexpr std::int32_t kMaxWindowSize = 8192;
// The open dialog ignores a filter index beyond its filters.
constexpr std::int32_t kMaxFilterIndex = 255;
// Longer than any path the system opens.
constexpr std::size_t kMaxInitialDir = 4096;

// "index red green blue"; an index outside the palette or fewer than four integers leave
// the palette alone, since there is no entry the line could sensibly mean. A component
// outside 0-255 gives the entry its standard colour.
void ApplyOutputColour(SettingsValues& v, std::string_view value) {
  std::array<std::int32_t, 4> n{};
  std::size_t pos = 0;
  for (auto& x : n) {
    if (!ReadInteger(value, pos, x)) return;
  }
  if (n[0] < 0 || n[0] >= kPaletteSize) return;
  const auto index = static_cast<std::size_t>(n[0]);
  const bool valid = std::all_of(n.begin() + 1, n.end(), [](auto c) { return c >= 0 && c <= 255; });
  v.palette[index] = valid ? PaletteEntry{n[1], n[2], n[3]} : StandardPalette()[index];
}

// The Programs panel's side by its word; any other word leaves the panel closed.
constexpr std::array<std::pair<PanelPlace, std::string_view>, 3> kPanelPlaces = {
    {{PanelPlace::Left, "left"}, {PanelPlace::Right, "right"}, {PanelPlace::Bottom, "bottom"}}};

void ApplyProgramsPanel(SettingsValues& v, std::string_view value) {
  v.programsPanel = PanelPlace::Hidden;
  for (const auto& [place, word] : kPanelPlaces)
    if (word == value) v.programsPanel = place;
}

void ApplyInitialDir(SettingsValues& v, std::string_view value) {
  v.initialDir = value.size() <= kMaxInitialDir ? std::string(value) : SettingsValues{}.initialDir;
}

// An integer key of SettingsValues itself and the values it takes.
struct IntegerKey {
  std::string_view key;
  std::int32_t SettingsValues::*field;
  std::int32_t min;
  std::int32_t max;
};

constexpr IntegerKey kIntegerKeys[] = {
    {"formt", &SettingsValues::top, -kMaxWindowPosition, kMaxWindowPosition},
    {"forml", &SettingsValues::left, -kMaxWindowPosition, kMaxWindowPosition},
    {"formw", &SettingsValues::width, 1, kMaxWindowSize},
    {"formh", &SettingsValues::height, 1, kMaxWindowSize},
    {"tbp", &SettingsValues::fixedColumnCount, kMinFixedColumns, kMaxFixedColumns},
    {"filterindex", &SettingsValues::filterIndex, 1, kMaxFilterIndex},
};

using Apply = void (*)(SettingsValues&, std::string_view);
struct LoadRule {
  std::string_view key;
  Apply apply;
};

// The other keys that loading applies, besides the options' and their items' states. The
// columns dialog's control states other than "tbp" are absent on purpose: the dialog sets
// them from ListingOptions every time it is shown.
const std::array kLoadRules = {
    LoadRule{"initialdir", ApplyInitialDir},
    LoadRule{"outputcol", ApplyOutputColour},
    LoadRule{"maximised", [](SettingsValues& v, std::string_view s) { v.maximised = ToBool(s); }},
    LoadRule{"programspanel", ApplyProgramsPanel},
    LoadRule{"printbackground",
             [](SettingsValues& v, std::string_view s) { v.printBackground = ToBool(s); }},
};

constexpr std::string_view kRecentFileKey = "recentfile";

// The option items whose states the file keeps under their keys of the option table, in the
// file's order.
struct StoredItem {
  MenuItemState SettingsValues::*state;
  std::int32_t ListingOptions::*option;
};
constexpr StoredItem kStoredItems[] = {
    {&SettingsValues::blackWhite, &ListingOptions::bandw},
    {&SettingsValues::highlightKeywords, &ListingOptions::keywordhighlight},
    {&SettingsValues::showActualNumbers, &ListingOptions::actualnumber},
    {&SettingsValues::showColourCodes, &ListingOptions::colourcodes},
    {&SettingsValues::showAllCodes, &ListingOptions::allcodes},
    {&SettingsValues::separateLines, &ListingOptions::separatelines},
    {&SettingsValues::interpretEolFlags, &ListingOptions::inteol},
};

void ApplyLine(std::string_view line, SettingsValues& values) {
  if (line.empty()) return;
  const std::size_t blank = line.find(' ');
  if (blank != std::string_view::npos && line.substr(0, blank) == kRecentFileKey) {
    // A list: each line adds one, in the file's order, the latest first.
    const std::string path(line.substr(blank + 1));
    std::vector<std::string>& recent = values.recentFiles;
    if (recent.size() < kMaxRecentFiles && !path.empty() &&
        std::find(recent.begin(), recent.end(), path) == recent.end())
      recent.push_back(path);
    return;
  }
  // A key alone on its line doubles as its own value.
  const std::string_view key = blank == std::string_view::npos ? line : line.substr(0, blank);
  const std::string_view value = blank == std::string_view::npos ? line : line.substr(blank + 1);
  for (const IntegerKey& k : kIntegerKeys) {
    if (k.key == key) {
      const std::int32_t n = ToInteger(value);
      values.*k.field = n >= k.min && n <= k.max ? n : SettingsValues{}.*k.field;
      return;
    }
  }
  for (const StoredItem& item : kStoredItems) {
    const ItemStateKeys& keys = OptionOf(item.option).stateKeys;
    if (key == keys.checked || key == keys.enabled) {
      MenuItemState& state = values.*item.state;
      (key == keys.checked ? state.checked : state.enabled) = ToBool(value);
      return;
    }
  }
  for (const LoadRule& rule : kLoadRules) {
    if (rule.key == key) {
      rule.apply(values, value);
      return;
    }
  }
  for (const OptionField& f : kOptionTable) {
    if (f.key == key) {
      values.options.*f.field = f.flag ? (ToBool(value) ? 1 : 0) : FitOption(f, ToInteger(value));
      // The menu item's check mark follows the loaded option.
      if (f.field == &ListingOptions::splitlines)
        values.splitMultistatementChecked = values.options.splitlines != 0;
      return;
    }
  }
}

void AddLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append(" ").append(value).append("\r\n");
}
void AddLine(std::string& out, std::string_view key, std::int32_t value) {
  AddLine(out, key, std::to_string(value));
}
void AddLine(std::string& out, std::string_view key, bool value) {
  AddLine(out, key, std::string_view(value ? "true" : "false"));
}
void AddMenuItem(std::string& out, std::string_view checkedKey, std::string_view enabledKey,
                 const MenuItemState& item) {
  AddLine(out, checkedKey, item.checked);
  AddLine(out, enabledKey, item.enabled);
}
// The lines of the options of one place in the file.
void AddOptions(std::string& out, const ListingOptions& o, SettingsPlace place) {
  for (const OptionField& f : kOptionTable) {
    if (f.place != place) continue;
    if (f.flag)
      AddLine(out, f.key, o.*f.field != 0);
    else
      AddLine(out, f.key, o.*f.field);
  }
}

}  // namespace

namespace {

// $XDG_CONFIG_HOME/listorama, else ~/.config/listorama; "" when neither is known. A
// relative $XDG_CONFIG_HOME is ignored: XDG folders must be absolute.
std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/listorama";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/listorama";
  return {};
}

}  // namespace

std::string SettingsPath() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  std::string inWorkingDirectory = kFileName;
  // Without a known working directory the name stays relative, so the settings follow
  // whatever directory the process is in when they are read and written.
  if (!error && !cwd.empty()) {
    std::string dir = PathText(cwd);
    if (!IsPathSeparator(dir.back())) dir += kPathSeparators.front();
    inWorkingDirectory = dir + kFileName;
  }
  // A file that is there keeps working; otherwise the settings go where the desktop keeps
  // them, so that a start from a file manager leaves no file in the folder it was in.
  if (std::filesystem::exists(PathOf(inWorkingDirectory), error)) return inWorkingDirectory;
  const std::string folder = ConfigFolder();
  return folder.empty() ? inWorkingDirectory : folder + "/" + kFileName;
}

void ParseSettings(const std::string& text, SettingsValues& values) {
  const std::string_view all(text);
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t newline = all.find('\n', start);
    const bool ended = newline != std::string_view::npos;
    std::string_view line = all.substr(start, (ended ? newline : all.size()) - start);
    // CR LF and LF alone both end a line; a last line without either is taken in full.
    if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    ApplyLine(line, values);
    start = ended ? newline + 1 : all.size();
  }
}

Status LoadSettings(const std::string& path, SettingsValues& values) {
  const Result<std::string> text = ReadWholeFile(path, kMaxSettingsFileSize, Beyond::Fail);
  if (!text) return text.error();
  ParseSettings(*text, values);
  values.verticalScrollBarOnly = values.options.varcols != 0;
  return {};
}

std::string FormatSettings(const SettingsValues& v) {
  std::string out;
  AddLine(out, "formt", v.top);
  AddLine(out, "forml", v.left);
  AddLine(out, "formw", v.width);
  AddLine(out, "formh", v.height);
  for (const StoredItem& item : kStoredItems) {
    const ItemStateKeys& keys = OptionOf(item.option).stateKeys;
    AddMenuItem(out, keys.checked, keys.enabled, v.*item.state);
  }
  AddLine(out, "varc", v.columns.variableChecked);
  AddLine(out, "fixc", v.columns.fixedChecked);
  AddLine(out, "wwc", v.columns.wordWrapChecked);
  AddLine(out, "wwe", v.columns.wordWrapEnabled);
  AddLine(out, "wwv", v.columns.wordWrapVisible);
  AddLine(out, "tbp", v.columns.trackBarPosition);
  AddLine(out, "tbe", v.columns.trackBarEnabled);
  AddLine(out, "tbv", v.columns.trackBarVisible);
  AddOptions(out, v.options, SettingsPlace::Columns);
  AddOptions(out, v.options, SettingsPlace::Original);
  AddLine(out, "initialdir", std::string_view(v.initialDir));
  AddLine(out, "filterindex", v.filterIndex);
  AddOptions(out, v.options, SettingsPlace::Later);
  for (int i = 0; i < kPaletteSize; ++i) {
    const PaletteEntry& e = v.palette[static_cast<std::size_t>(i)];
    AddLine(out, "outputcol",
            std::to_string(i) + " " + std::to_string(e.red) + " " + std::to_string(e.green) + " " +
                std::to_string(e.blue));
  }
  // Added after the original 61 lines; a file without them reads as the defaults.
  AddOptions(out, v.options, SettingsPlace::Added);
  AddLine(out, "printbackground", v.printBackground);
  AddOptions(out, v.options, SettingsPlace::Latest);
  // Only while open, so that a file of a closed panel reads as before.
  for (const auto& [place, word] : kPanelPlaces)
    if (v.programsPanel == place) AddLine(out, "programspanel", word);
  for (const std::string& path : v.recentFiles)
    AddLine(out, kRecentFileKey, std::string_view(path));
  // Only when set, so that a file of a window closed in its normal state reads as before.
  if (v.maximised) AddLine(out, "maximised", true);
  return out;
}

void AddRecentFile(std::vector<std::string>& recent, const std::string& path) {
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
}

Status SaveSettings(const std::string& path, const SettingsValues& values) {
  return WriteFileAtomically(path, FormatSettings(values));
}

}  // namespace listorama
