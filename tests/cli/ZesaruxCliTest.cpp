// A program in a ZEsarUX .zx snapshot lists as the same program saved to tape (or, for the
// ZX81 and the ZX80, as a .p or .o file), and --list names the machine and the damage.
#include <gtest/gtest.h>

#include <algorithm>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"
#include "import/Catalogue.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::WriteFile;

using test::AsString;

class ZesaruxCli : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    const auto [header, data] = test::SavedProgram("game", test::SmallProgram("ZESARUX"));
    tape_ = test::Tap({header, data});
    WriteFile(Path("game.tap"), AsString(tape_));
    const ProgramList list = ReadPrograms("game.tap", tape_);
    ASSERT_EQ(list.programs.size(), 1u);
    MachineKind kind = MachineKind::None;
    PlaceProgram(list.programs[0], image_, kind);
  }

  std::string Listing(const std::string& file) {
    out_.str("");
    EXPECT_EQ(Run({"--format", "text", Path(file)}), kExitOk) << err_.str();
    return out_.str();
  }

  test::Bytes tape_;
  MemoryImage image_{};
};

TEST_F(ZesaruxCli, ListsTheProgramAsTheTapeDoes) {
  WriteFile(Path("48.zx"), AsString(test::MakeZesarux({4, 1}, image_)));
  // A +2A with the program's top 16K in page 1, paged in at 0xC000.
  test::Bytes ram(8 * 16384, 0);
  const auto put = [&](int page, std::size_t slot) {
    std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(slot * 16384), 16384,
                ram.begin() + page * 16384);
  };
  put(5, 0);
  put(2, 1);
  put(1, 2);
  WriteFile(Path("plus2a.zx"), AsString(test::MakeZesarux({5, 7, 0, 0x11}, ram)));

  const std::string tape = Listing("game.tap");
  EXPECT_NE(tape.find("PRINT \"ZESARUX\""), std::string::npos) << tape;
  EXPECT_EQ(Listing("48.zx"), tape);
  EXPECT_EQ(Listing("plus2a.zx"), tape);

  out_.str("");
  ASSERT_EQ(Run({"--list", "--format", "json", Path("plus2a.zx")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\"machine\": \"Spectrum +2A\", \"machine128K\": true"),
            std::string::npos)
      << out_.str();
}

TEST_F(ZesaruxCli, ListsAZx81ProgramAsTheDotPFileDoes) {
  const test::Bytes p = test::Zx81PImage("ZESARUX");
  WriteFile(Path("game.p"), AsString(p));
  test::Bytes memory(0x2000, 0);  // the 8K block at 0x2000
  test::Bytes from4000(0xC000, 0);
  std::copy(p.begin(), p.end(), from4000.begin() + 9);
  test::Append(memory, from4000);
  WriteFile(Path("zx81.zx"), AsString(test::MakeZesarux({4, 15, 0, 0, 0x10}, memory)));

  const std::string fromP = Listing("game.p");
  EXPECT_NE(fromP.find("PRINT \"ZESARUX\""), std::string::npos) << fromP;
  EXPECT_EQ(Listing("zx81.zx"), fromP);
}

TEST_F(ZesaruxCli, ListsAZx80ProgramAsTheDotOFileDoes) {
  // 10 PRINT "HI"
  const test::Bytes o = test::Zx80Image(test::Zx80Line(10, {0xF4, 0x01, 0x2D, 0x2E, 0x01}));
  WriteFile(Path("game.o"), AsString(o));
  test::Bytes memory(0xC000, 0);
  std::copy(o.begin(), o.end(), memory.begin());
  WriteFile(Path("zx80.zx"), AsString(test::MakeZesarux({4, 14}, memory)));

  const std::string fromO = Listing("game.o");
  EXPECT_NE(fromO.find("PRINT \"HI\""), std::string::npos) << fromO;
  EXPECT_EQ(Listing("zx80.zx"), fromO);
  out_.str("");
  ASSERT_EQ(Run({"--list", "--format", "json", Path("zx80.zx")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\"machine\": \"ZX80\""), std::string::npos) << out_.str();
}

TEST_F(ZesaruxCli, SaysWhatItCannotList) {
  test::Bytes cut = test::MakeZesarux({4, 1}, image_);
  cut.resize(cut.size() / 2);
  WriteFile(Path("cut.zx"), AsString(cut));
  WriteFile(Path("ace.zx"), AsString(test::MakeZesarux({4, 17}, image_)));

  ASSERT_EQ(Run({"--list", "--format", "json", Path("cut.zx")}), kExitProblems) << err_.str();
  EXPECT_NE(out_.str().find("\"damaged\": true, \"damage\": \"the memory data ends after "),
            std::string::npos)
      << out_.str();
  out_.str("");
  EXPECT_EQ(Run({"--format", "text", Path("ace.zx")}), kExitInputFailed);
  EXPECT_NE(err_.str().find(Path("ace.zx") +
                            ": a ZEsarUX snapshot of a Jupiter Ace, which holds no Spectrum, "
                            "ZX81 or ZX80 BASIC that can be listed"),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace listorama
