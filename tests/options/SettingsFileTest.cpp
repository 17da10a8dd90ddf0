#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "options/SettingsFile.h"
#include "support/TempDir.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& text, const std::string& name = "Listorama.ini") const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  const test::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

// Start-up defaults and the standard palette: the original 61 lines in their fixed order,
// then the keys added since.
constexpr const char* kDefaultsFile =
    "formt 419\r\nforml 200\r\nformw 597\r\nformh 486\r\n"
    "bwc false\r\nbwe true\r\nhic false\r\nhie true\r\nsanc false\r\nsane true\r\n"
    "sccc false\r\nscce true\r\nsacc false\r\nsace true\r\nslc false\r\nsle true\r\n"
    "iec false\r\niee true\r\n"
    "varc true\r\nfixc false\r\nwwc false\r\nwwe true\r\nwwv true\r\ntbp 32\r\ntbe false\r\n"
    "tbv false\r\n"
    "varcols true\r\ncolumn32 0\r\nactualnumber 0\r\ncolourcodes 0\r\nbandw 0\r\nallcodes 0\r\n"
    "keywordhighlight 0\r\nwordwrap 0\r\nseparatelines 0\r\nbackground 0\r\ninteol 1\r\n"
    "font 1\r\nresizemode 1\r\ninitialdir \r\nfilterindex 1\r\npadlines true\r\nsplitlines 0\r\n"
    "outputcol 0 0 0 0\r\noutputcol 1 0 0 160\r\noutputcol 2 160 0 0\r\n"
    "outputcol 3 160 0 160\r\noutputcol 4 0 160 0\r\noutputcol 5 0 160 160\r\n"
    "outputcol 6 160 160 0\r\noutputcol 7 160 160 160\r\noutputcol 8 0 0 0\r\n"
    "outputcol 9 0 0 254\r\noutputcol 10 254 0 0\r\noutputcol 11 254 0 254\r\n"
    "outputcol 12 0 254 0\r\noutputcol 13 0 254 254\r\noutputcol 14 254 254 0\r\n"
    "outputcol 15 254 254 254\r\noutputcol 16 0 0 0\r\noutputcol 17 254 254 254\r\n"
    "keywords128 0\r\nvariables 0\r\ndifferingnumbers 0\r\nudgshapes 0\r\nalllines 0\r\n"
    "printbackground false\r\n"
    "dialect 0\r\n";

TEST_F(SettingsFileTest, DefaultsAreWrittenAsCrLfLinesInTheirFixedOrder) {
  const std::string path = PathOf("Listorama.ini");
  ASSERT_TRUE(SaveSettings(path, SettingsValues{}));
  const std::string text = Read(path);
  EXPECT_EQ(text, kDefaultsFile);

  std::size_t lines = 0, pos = 0;
  for (std::size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1, ++lines) {
    ASSERT_GT(nl, pos);
    EXPECT_EQ(text[nl - 1], '\r') << "line " << lines + 1;
  }
  EXPECT_EQ(lines, 68u);
  EXPECT_EQ(pos, text.size());
}

struct LoadCase {
  const char* name;
  std::string text;
  std::function<void(SettingsValues&)> expect;  // applied to the defaults
};

TEST_F(SettingsFileTest, LoadingRules) {
  const std::string longDir = std::string(244, 'a') + "formt 7";  // line length 262
  const std::vector<LoadCase> cases = {
      {"key alone takes itself as value", "formt\r\n", [](auto& v) { v.top = 0; }},
      {"key alone for initialdir", "initialdir", [](auto& v) { v.initialDir = "initialdir"; }},
      {"wrong case is ignored", "Formt 5\r\nFONT 2\r\n", [](auto&) {}},
      {"key run into value is ignored", "formt5\r\n", [](auto&) {}},
      {"two blanks before -20", "formt  -20\r\n", [](auto& v) { v.top = -20; }},
      {"leading tab and plus sign", "formh \t+12x\r\n", [](auto& v) { v.height = 12; }},
      {"later line wins", "formw 100\r\nformw 200\r\n", [](auto& v) { v.width = 200; }},
      {"last line without line end", "forml 7\r\nformw 123",
       [](auto& v) {
         v.left = 7;
         v.width = 123;
       }},
      {"LF alone ends lines, empty lines skipped", "forml 1\n\nformh 2\n",
       [](auto& v) {
         v.left = 1;
         v.height = 2;
       }},
      {"true only for exactly true",
       "bwc true\r\nhic true\r\nhic TRUE\r\nsanc true\r\nsanc true \r\nsccc true\r\nsccc\r\n"
       "bwe false\r\nsle 1\r\n",
       [](auto& v) {
         v.blackWhite = {true, false};
         v.separateLines.enabled = false;
       }},
      {"letter value for font gives 0", "font x\r\n", [](auto& v) { v.options.font = 0; }},
      {"integers saturate, then a column limit is clamped",
       "column32 99999999999999999999\r\nbackground -99999999999\r\nfilterindex 2147483647\r\n",
       [](auto& v) { v.options.column32 = kMaxColumn32; }},
      {"column32 clamped at both ends", "column32 1025\r\n",
       [](auto& v) { v.options.column32 = kMaxColumn32; }},
      {"negative column32 means no limit", "column32 80\r\ncolumn32 -3\r\n", [](auto&) {}},
      {"values at the ends of their ranges are kept",
       "formt -16384\r\nforml 16384\r\nformw 8192\r\nformh 1\r\ntbp 256\r\nfont 2\r\n"
       "filterindex 255\r\nbackground 255\r\ncolumn32 1024\r\noutputcol 4 255 0 255\r\n",
       [](auto& v) {
         v.top = -16384;
         v.left = 16384;
         v.width = 8192;
         v.height = 1;
         v.fixedColumnCount = 256;
         v.options.font = 2;
         v.filterIndex = 255;
         v.options.background = 255;
         v.options.column32 = 1024;
         v.palette[4] = {255, 0, 255};
       }},
      {"any other value out of range gives the default",
       "formt 2147483647\r\nforml -16385\r\nformw 2147483647\r\nformh 0\r\ntbp 15\r\n"
       "font 2147483647\r\nfont 3\r\nbandw 2\r\ninteol -1\r\nsplitlines 3\r\n"
       "filterindex 0\r\nbackground 256\r\nresizemode 7\r\n",
       [](auto&) {}},
      {"a later line in range wins over an earlier one out of range",
       "font 9\r\nfont 0\r\ntbp 5000\r\ntbp 64\r\n",
       [](auto& v) {
         v.options.font = 0;
         v.fixedColumnCount = 64;
       }},
      {"initialdir longer than any path is dropped",
       "initialdir /a\r\ninitialdir /" + std::string(5000, 'a') + "\r\n", [](auto&) {}},
      {"initialdir with blanks", "initialdir /home/me/My Games/jet set.z80\r\n",
       [](auto& v) { v.initialDir = "/home/me/My Games/jet set.z80"; }},
      {"long initialdir line stays one line", "initialdir " + longDir + "\r\n",
       [&](auto& v) { v.initialDir = longDir; }},
      {"varcols and padlines words", "varcols 1\r\npadlines false\r\n",
       [](auto& v) {
         v.options.varcols = 0;
         v.options.padlines = 0;
         v.verticalScrollBarOnly = false;
       }},
      {"splitlines checks its menu item", "splitlines 1\r\n",
       [](auto& v) {
         v.options.splitlines = 1;
         v.splitMultistatementChecked = true;
       }},
      {"the keys added after the original ones",
       "keywords128 2\r\nvariables 1\r\ndifferingnumbers 1\r\nudgshapes 1\r\n",
       [](auto& v) {
         v.options.keywords128 = kKeywords128Off;
         v.options.variables = 1;
         v.options.differingnumbers = 1;
         v.options.udgshapes = 1;
       }},
      {"alllines", "alllines 1\r\n", [](auto& v) { v.options.alllines = 1; }},
      {"printbackground", "printbackground true\r\n", [](auto& v) { v.printBackground = true; }},
      {"dialect, the last key added", "dialect 3\r\n",
       [](auto& v) { v.options.dialect = static_cast<std::int32_t>(Dialect::Beta); }},
      {"the added keys out of range give their defaults",
       "keywords128 3\r\nvariables 2\r\ndifferingnumbers -1\r\nudgshapes x\r\nalllines 2\r\n"
       "dialect 5\r\n",
       [](auto&) {}},
      {"tbp sets the columns dialog count", "tbp 80\r\n", [](auto& v) { v.fixedColumnCount = 80; }},
      {"columns dialog control keys are not applied",
       "varc false\r\nfixc true\r\nwwc true\r\nwwe false\r\nwwv false\r\ntbe true\r\ntbv true\r\n",
       [](auto&) {}},
      {"outputcol in any order and subset", "outputcol 17 1 2 3\r\noutputcol 0 4 5 6\r\n",
       [](auto& v) {
         v.palette[17] = {1, 2, 3};
         v.palette[0] = {4, 5, 6};
       }},
      {"a component outside 0-255 gives the standard colour",
       "outputcol 2 1 2 3\r\noutputcol 2 300 5 5\r\noutputcol 3 1 2 3\r\n"
       "outputcol 3 5 -5 5\r\noutputcol 5 1 2 3\r\noutputcol 5 5 5 2147483647\r\n",
       [](auto&) {}},
      {"bad outputcol lines ignored",
       "outputcol 18 1 2 3\r\noutputcol -1 1 2 3\r\noutputcol 3 1 2\r\noutputcol 3 1 x 2\r\n"
       "outputcol\r\noutputcol x 1 2 3\r\n",
       [](auto&) {}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsValues expected;
    c.expect(expected);
    SettingsValues actual;
    ASSERT_TRUE(LoadSettings(Write(c.text), actual));
    EXPECT_EQ(FormatSettings(actual), FormatSettings(expected));
    EXPECT_TRUE(actual == expected);
  }
}

TEST(OptionFields, EveryDefaultLiesInItsRange) {
  const ListingOptions defaults;
  for (const OptionField& f : ListingOptionFields()) {
    SCOPED_TRACE(f.key);
    EXPECT_LE(f.min, defaults.*f.field);
    EXPECT_GE(f.max, defaults.*f.field);
    EXPECT_EQ(FitOption(f, f.max + 1), f.clamped ? f.max : defaults.*f.field);
  }
}

TEST_F(SettingsFileTest, MissingFileChangesNothingAndEmptyFileSetsScrollBars) {
  SettingsValues values;
  values.options.varcols = 0;  // as if changed before loading
  const SettingsValues before = values;
  const Status absent = LoadSettings(PathOf("absent.ini"), values);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error(),
            (Error{"cannot open", PathOf("absent.ini"), "No such file or directory"}));
  EXPECT_TRUE(values == before);

  EXPECT_TRUE(LoadSettings(Write(""), values));
  EXPECT_FALSE(values.verticalScrollBarOnly);
}

TEST_F(SettingsFileTest, SaveThenLoadGivesTheSameValues) {
  SettingsValues saved;
  saved.top = -5;
  saved.left = 1200;
  saved.width = 640;
  saved.height = 2;
  saved.blackWhite = {true, false};
  saved.highlightKeywords = {true, true};
  saved.showActualNumbers = {false, false};
  saved.showColourCodes = {true, false};
  saved.showAllCodes = {true, true};
  saved.separateLines = {true, true};
  saved.interpretEolFlags = {false, false};
  saved.columns = {false, true, true, true, true, 80, true, true};
  saved.options = {80, 1, 1, 1, 1, 1, 1, 1, 7, 0, 2, 0, 0, 0, 1};
  saved.palette[2] = {255, 0, 128};
  saved.initialDir = "/home/me/My Games/jet set.z80";
  saved.filterIndex = 5;
  saved.palette[17] = {1, 2, 3};
  // What loading derives, consistent with the stored lines.
  saved.splitMultistatementChecked = true;
  saved.verticalScrollBarOnly = false;
  saved.fixedColumnCount = 80;

  const std::string path = PathOf("Listorama.ini");
  ASSERT_TRUE(SaveSettings(path, saved));
  SettingsValues loaded;
  ASSERT_TRUE(LoadSettings(path, loaded));

  SettingsValues expected = saved;
  expected.columns = ColumnsDialogState{};  // written, but left to the dialog on loading
  EXPECT_EQ(FormatSettings(loaded), FormatSettings(expected));
  EXPECT_TRUE(loaded == expected);
  EXPECT_NE(Read(path).find("\r\nvarc false\r\nfixc true\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, SaveReplacesTheWholeFileAndFailsCleanly) {
  const std::string path = Write(std::string(5000, 'x'));
  ASSERT_TRUE(SaveSettings(path, SettingsValues{}));
  EXPECT_EQ(Read(path), kDefaultsFile);

  // A directory where the file should be: the save fails and leaves no temporary behind.
  const std::string blocked = PathOf("blocked.ini");
  fs::create_directory(blocked);
  std::ofstream(blocked + "/keep") << "kept";
  EXPECT_FALSE(SaveSettings(blocked, SettingsValues{}));
  EXPECT_EQ(Read(blocked + "/keep"), "kept");
  const Status nowhere = SaveSettings(PathOf("no-such-dir/Listorama.ini"), SettingsValues{});
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().Message(),
            "cannot write " + PathOf("no-such-dir/Listorama.ini") + ": No such file or directory");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Listorama.ini", "blocked.ini"}));
}

// The recent files: the latest first, each once, at most eight, after every other key; a
// name that no line can hold is left out.
TEST(RecentFilesTest, KeptInOrderOnceEachAtMostEight) {
  std::vector<std::string> recent;
  for (int i = 0; i < 10; ++i) AddRecentFile(recent, "/games/" + std::to_string(i) + ".z80");
  AddRecentFile(recent, "/games/5.z80");
  AddRecentFile(recent, "bad\nname.z80");
  AddRecentFile(recent, "");
  EXPECT_EQ(recent, (std::vector<std::string>{"/games/5.z80", "/games/9.z80", "/games/8.z80",
                                              "/games/7.z80", "/games/6.z80", "/games/4.z80",
                                              "/games/3.z80", "/games/2.z80"}));
  SettingsValues v;
  v.recentFiles = {"/a b/one.tap", "two.sna"};
  const std::string text = FormatSettings(v);
  EXPECT_NE(text.find("dialect 0\r\nrecentfile /a b/one.tap\r\nrecentfile two.sna\r\n"),
            std::string::npos);
  EXPECT_EQ(text.size() - text.rfind("recentfile two.sna\r\n"), 20u);  // the last line
  SettingsValues back;
  ParseSettings(text + "recentfile two.sna\r\nrecentfile\r\n", back);  // repeats ignored
  EXPECT_EQ(back.recentFiles, v.recentFiles);
}

// A window closed maximised came back screen-sized but not maximised, its normal size lost:
// the place keys keep the normal place, a line after all the others says it was maximised.
TEST(WindowStateTest, MaximisedIsALineOfItsOwnAfterTheOthers) {
  SettingsValues v;
  v.recentFiles = {"one.tap"};
  EXPECT_EQ(FormatSettings(v).find("maximised"), std::string::npos);  // old files' lines
  v.maximised = true;
  const std::string text = FormatSettings(v);
  EXPECT_EQ(text.size() - text.rfind("recentfile one.tap\r\nmaximised true\r\n"), 36u);
  SettingsValues back;
  ParseSettings(text, back);
  EXPECT_TRUE(back.maximised);
  EXPECT_EQ(back, v);
  SettingsValues old;
  ParseSettings("formt 10\r\n", old);
  EXPECT_FALSE(old.maximised);
}

// The Programs panel was closed again at every start: while open, a line after "dialect"
// says along which side it was docked; a closed panel leaves the file as it was.
TEST(WindowStateTest, OpenProgramsPanelIsALineAfterTheDialect) {
  SettingsValues closed;
  closed.recentFiles = {"one.tap"};
  const std::string before = FormatSettings(closed);
  EXPECT_EQ(before.find("programspanel"), std::string::npos);
  const struct {
    PanelPlace place;
    std::string line;
  } cases[] = {{PanelPlace::Left, "programspanel left\r\n"},
               {PanelPlace::Right, "programspanel right\r\n"},
               {PanelPlace::Bottom, "programspanel bottom\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsValues v = closed;
    v.programsPanel = c.place;
    const std::string text = FormatSettings(v);
    const std::size_t dialect = before.find("dialect 0\r\n") + 11;
    EXPECT_EQ(text, before.substr(0, dialect) + c.line + before.substr(dialect));
    SettingsValues back;
    ParseSettings(text, back);
    EXPECT_EQ(back, v);
  }
  // Read tolerantly: no line, an unknown side or no side at all keep the panel closed.
  for (const std::string text :
       {"formt 10\r\n", "programspanel top\r\n", "programspanel\r\n", "programspanel Left\r\n"}) {
    SCOPED_TRACE(text);
    SettingsValues v;
    v.programsPanel = PanelPlace::Right;
    ParseSettings("programspanel right\r\n" + text, v);
    EXPECT_EQ(v.programsPanel, text == "formt 10\r\n" ? PanelPlace::Right : PanelPlace::Hidden);
  }
}

// A file in the working directory keeps working; without one the settings live in the
// desktop's settings folder, so a start from a file manager litters no folder.
TEST_F(SettingsFileTest, SettingsPathIsTheWorkingDirectorysFileElseTheConfigFolder) {
  const fs::path before = fs::current_path();
  const auto restore = [](const char* name) {
    const char* value = std::getenv(name);
    return std::pair<std::string, std::optional<std::string>>(
        name, value ? std::optional<std::string>(value) : std::nullopt);
  };
  const auto saved = {restore("XDG_CONFIG_HOME"), restore("HOME")};
  fs::current_path(dir_);
  const std::string here = fs::current_path().string() + "/Listorama.ini";
  const struct {
    bool fileHere;
    const char* config;
    const char* home;
    std::string expected;
  } cases[] = {
      {false, "/cfg", "/home/u", "/cfg/listorama/Listorama.ini"},
      {false, "relative", "/home/u", "/home/u/.config/listorama/Listorama.ini"},
      {false, nullptr, "/home/u", "/home/u/.config/listorama/Listorama.ini"},
      {false, nullptr, nullptr, here},
      {true, "/cfg", "/home/u", here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    fs::remove(here);
    if (c.fileHere) std::ofstream(here) << "font 2\n";
    for (const auto& [name, value] :
         {std::pair{"XDG_CONFIG_HOME", c.config}, std::pair{"HOME", c.home}}) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
    EXPECT_EQ(SettingsPath(), c.expected);
  }
  for (const auto& [name, value] : saved) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  fs::remove(here);
  fs::current_path(before);
}

}  // namespace
}  // namespace listorama
