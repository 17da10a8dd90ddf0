// ZX80 programs through the converter, from .o files and raw images: --list names the machine, text
// marks inverse video as for the ZX81, BASIC text says it cannot be made, and -r takes only the .o
// files that are ZX80 images, never a source tree's object files.
#include <gtest/gtest.h>

#include "../import/FixtureWriters.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::ListFiles;
using testing::ReadFile;
using testing::WriteFile;

using test::AsString;

// 10 PRINT "HI" with the H in inverse video, 20 GO TO 10; A = 5.
std::string Game() {
  test::Bytes program = test::Zx80Line(10, {0xF4, 0x01, 0xAD, 0x2E, 0x01});
  test::Append(program, test::Zx80Line(20, {0xEC, 0x1D, 0x1C}));
  return AsString(test::Zx80Image(program, {0x66, 5, 0}));
}

// The start of an ELF object file; the rest zeros.
std::string ObjectFile() {
  std::string bytes(512, '\0');
  bytes.replace(0, 4,
                "\x7f"
                "ELF");
  return bytes;
}

class Zx80CliTest : public CliFixture {};

TEST_F(Zx80CliTest, ListsAndConvertsAZx80Program) {
  WriteFile(Path("game.o"), Game());
  ASSERT_EQ(Run({"--list", Path("game.o")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("game.o  1  -       -        -       14          4  ZX80 "),
            std::string::npos)
      << out_.str();

  ASSERT_EQ(Run({"--format", "text", "--variables", Path("game.o"), "-o", Path("game.txt")}),
            kExitOk)
      << err_.str();
  EXPECT_EQ(ReadFile(Path("game.txt")), "  10 PRINT \"%HI\"\n  20 GO TO 10\n\nA = 5\n");

  ASSERT_EQ(Run({"--format", "html", Path("game.o"), "-o", Path("game.html")}), kExitOk)
      << err_.str();
  // The inverse H in the paper's and ink's colours swapped, as a ZX81's; the space is a
  // no-break one.
  EXPECT_NE(
      ReadFile(Path("game.html"))
          .find("PRINT\u00A0&quot;</span><span class=\"f2 h1\">H</span><span class=\"f1 h2\">I"),
      std::string::npos);

  ASSERT_EQ(Run({"--format", "bas", Path("game.o"), "-o", Path("game.bas")}), kExitOk)
      << err_.str();
  EXPECT_NE(ReadFile(Path("game.bas")).find("# a ZX80 program: zmakebas has no notation"),
            std::string::npos);
}

TEST_F(Zx80CliTest, BatchesTakeZx80ImagesButNotObjectFiles) {
  WriteFile(Path("in/game.o"), Game());
  WriteFile(Path("in/GAME2.O"), Game());
  WriteFile(Path("in/build/main.o"), ObjectFile());
  WriteFile(Path("in/build/empty.o"), "");
  WriteFile(Path("in/odd.80"), ObjectFile());  // .80 is the ZX80's alone: read, and damaged
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("out"), "--format", "text"}), kExitOk) << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"GAME2.txt", "game.txt", "odd.txt"}));
  EXPECT_EQ(ReadFile(Path("out/game.txt")), "  10 PRINT \"%HI\"\n  20 GO TO 10\n");

  // Named on the command line, an object file is read as what its ending says, and its
  // damage is told.
  out_.str("");
  ASSERT_EQ(Run({"--list", Path("in/build/main.o")}), kExitProblems) << err_.str();
  EXPECT_NE(out_.str().find("VARS (0) and E_LINE (0) frame no program"), std::string::npos)
      << out_.str();
}

// A raw memory image from 0x4000, with whatever follows E_LINE, lists as the .o file of its
// first bytes; without --image zx80 the same bytes would be a Spectrum's.
TEST_F(Zx80CliTest, ARawImageIsAZx80sWithImageZx80) {
  const std::string game = Game();
  std::string raw = game + std::string(0xC000 - game.size(), '\x55');
  WriteFile(Path("game.o"), game);
  WriteFile(Path("memory.bin"), raw);
  ASSERT_EQ(Run({"--format", "text", "--variables", Path("game.o")}), kExitOk) << err_.str();
  const std::string fromO = out_.str();
  out_.str("");
  ASSERT_EQ(Run({"--format", "text", "--variables", "--image", "zx80", Path("memory.bin")}),
            kExitOk)
      << err_.str();
  EXPECT_EQ(out_.str(), fromO);
  EXPECT_EQ(fromO, "  10 PRINT \"%HI\"\n  20 GO TO 10\n\nA = 5\n");
  err_.str("");
  EXPECT_EQ(Run({"--image", "zx79", Path("memory.bin")}), kExitUsage);
  EXPECT_NE(err_.str().find("zx80"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace listorama
