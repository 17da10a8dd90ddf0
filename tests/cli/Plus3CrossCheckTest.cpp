// Cross-checks against independent tools: zmakebas writes a program, libdsk's dskform
// formats a +3 disk (pcw180: the +3's own format) in either layout, cpmtools' cpmcp copies
// +3DOS files of the program onto it, and the listing from the disk must equal the listing
// of the same program from its tape. txt2bas (npm, pinned in tests/tools) writes +3DOS
// files itself: its 48K BASIC must list as zmakebas's does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../import/DiskFixtures.h"
#include "CliTestSupport.h"
#include "import/Catalogue.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

using testing::ReadFile;
using testing::WriteFile;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int Sh(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

test::Bytes AsBytes(const std::string& s) {
  return test::Bytes(s.begin(), s.end());
}

constexpr const char* kProgram =
    "10 REM cross-check\n"
    "20 LET a=5: PRINT \"HELLO \";a;\" \";PI\n"
    "30 FOR i=1 TO 10: BEEP .1,i: NEXT i\n"
    "40 IF INKEY$=\"\" THEN GO TO 20\n";

class Plus3CrossCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"zmakebas", "dskform", "cpmcp", "cpmls"})
      LISTORAMA_NEED_PEER(Have(tool), tool);
    WriteFile(dir_ / "game.txt", kProgram);
    ASSERT_EQ(Sh("zmakebas -a 20 -n game -o " + dir_ / "game.tap " + dir_ / "game.txt"), 0);
    ASSERT_EQ(Sh("zmakebas -r -o " + dir_ / "game.raw " + dir_ / "game.txt"), 0);
    raw_ = AsBytes(ReadFile(dir_ / "game.raw"));
  }

  test::TempDir dir_;
  test::Bytes raw_;
};

TEST_F(Plus3CrossCheck, ADiskMadeByLibdskAndCpmtoolsListsAsTheTape) {
  const ListingOptions options;
  const std::string tape = testing::EngineListing(dir_ / "game.tap", options);
  ASSERT_NE(tape.find("HELLO"), std::string::npos);
  test::WriteFile(
      dir_ / "game.bas",
      test::Plus3DosFile(raw_, {.length = raw_.size(), .param1 = 20, .param2 = raw_.size()}));
  test::WriteFile(dir_ / "other.bas", test::Plus3DosProgram(test::SmallProgram("OTHER"), 10));
  for (const std::string type : {"edsk", "dsk"}) {
    SCOPED_TRACE(type);
    const std::string disk = dir_ / ("disk-" + type + ".dsk");
    ASSERT_EQ(Sh("dskform -type " + type + " -format pcw180 " + disk), 0);
    ASSERT_EQ(Sh("cpmcp -f pcw -T " + type + " " + disk + " " + dir_ / "game.bas " +
                 dir_ / "other.bas 0:"),
              0);
    ASSERT_EQ(Sh("cpmls -f pcw -T " + type + " " + disk + " | grep -q other.bas"), 0);

    const ProgramList list = ReadPrograms(disk, AsBytes(ReadFile(disk)));
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    ASSERT_EQ(list.programs.size(), 2u);
    std::vector<std::string> names;
    for (const Program& p : list.programs) names.push_back(SourceText(p.info));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"disk file GAME.BAS", "disk file OTHER.BAS"}));
    for (const Program& p : list.programs) {
      if (p.info.name != "GAME.BAS") continue;
      EXPECT_EQ(p.bytes, raw_);
      EXPECT_EQ(p.info.autostart, 20);
      EXPECT_TRUE(p.info.damage.empty()) << p.info.damage;
    }
    // The loader lists the disk's first file; cpmcp wrote GAME.BAS first.
    EXPECT_EQ(testing::EngineListing(disk, options), tape);
  }
}

TEST_F(Plus3CrossCheck, Txt2basWritesWhatZmakebasWrites) {
  const std::filesystem::path tool =
      std::filesystem::path(LISTORAMA_SOURCE_DIR) / "tests/tools/node_modules/.bin/txt2bas";
  LISTORAMA_NEED_PEER(Have("node") && std::filesystem::exists(tool),
                      "txt2bas (node, and `npm ci` in tests/tools)");
  ASSERT_EQ(Sh(tool.string() + " -A 20 -i " + dir_ / "game.txt" + " -o " + dir_ / "game.bas"), 0);
  const ProgramList list = ReadPrograms("game.bas", AsBytes(ReadFile(dir_ / "game.bas")));
  EXPECT_TRUE(list.problems.empty());
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].bytes, raw_);
  EXPECT_EQ(list.programs[0].info.autostart, 20);
  EXPECT_TRUE(list.programs[0].info.damage.empty()) << list.programs[0].info.damage;
  EXPECT_EQ(testing::EngineListing(dir_ / "game.bas", {}),
            testing::EngineListing(dir_ / "game.tap", {}));
}

}  // namespace
}  // namespace listorama
