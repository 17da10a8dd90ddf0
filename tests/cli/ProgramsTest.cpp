// Files of several programs on the command line: --program, --list (text and JSON), and
// batches that pick up tapes and archives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

using testing::CliFixture;
using testing::ListFiles;
using testing::ReadFile;
using testing::WriteFile;

std::string AsString(const test::Bytes& b) {
  return std::string(b.begin(), b.end());
}

// A tape of two programs, the second with a bad checksum.
test::Bytes TwoProgramTape() {
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("ONE"), 10);
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("TWO"), 32768);
  test::Bytes bad = d2;
  bad.back() ^= 1;
  return test::Tap({h1, d1, h2, bad});
}

class ProgramsTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    WriteFile(Path("game.tap"), AsString(TwoProgramTape()));
  }
};

TEST_F(ProgramsTest, ProgramPicksOneAndSaysWhenThereIsNone) {
  ASSERT_EQ(Run({"--format", "text", Path("game.tap")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("PRINT \"ONE\""), std::string::npos) << out_.str();
  out_.str("");
  ASSERT_EQ(Run({"--format", "text", "--program", "2", Path("game.tap")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("PRINT \"TWO\""), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(),
            "listorama-cli: " + Path("game.tap") +
                " \u203A block 3: damaged (checksum mismatch), listed as far as it goes\n");
  err_.str("");

  EXPECT_EQ(Run({"--program", "3", Path("game.tap")}), kExitInputFailed);
  EXPECT_EQ(err_.str(),
            "listorama-cli: no program 3 in " + Path("game.tap") + ": it holds 2 programs\n");
  for (const char* bad : {"0", "x", "-1"}) {
    err_.str("");
    EXPECT_EQ(Run({"--program", bad, Path("game.tap")}), kExitUsage) << bad;
    EXPECT_NE(err_.str().find("--program takes a number from 1 or all"), std::string::npos);
  }
}

TEST_F(ProgramsTest, ProgramAllListsEachToItsOwnFile) {
  ASSERT_EQ(Run({"--format", "text", "--program", "all", Path("game.tap"), "-o", Path("out")}),
            kExitOk)
      << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"game.1.txt", "game.2.txt"}));
  for (const char* n : {"1", "2"}) {
    out_.str("");
    ASSERT_EQ(Run({"--format", "text", "--program", n, Path("game.tap")}), kExitOk);
    EXPECT_EQ(ReadFile(Path("out/game.") + n + ".txt"), out_.str()) << n;
  }
  EXPECT_EQ(Run({"--program", "all", Path("game.tap")}), kExitUsage);
}

// Each program's own output is an output too: a link left as out/game.2.txt, or a --list
// file named as an input, replaced that input with a listing.
TEST_F(ProgramsTest, NumberedOutputsAndListFilesThatAreInputsAreRefused) {
  const std::string tape = ReadFile(Path("game.tap"));
  WriteFile(Path("snap.sna"), testing::SpectrumSna());
  fs::create_directories(Path("out"));
  ASSERT_EQ(symlink(Path("game.tap").c_str(), Path("out/game.2.txt").c_str()), 0);  // its own
  ASSERT_EQ(link(Path("game.tap").c_str(), Path("out/snap.1.txt").c_str()), 0);     // another's
  EXPECT_EQ(Run({"--format", "text", "--program", "all", Path("game.tap"), Path("snap.sna"), "-o",
                 Path("out")}),
            kExitInputFailed);
  for (const char* output : {"out/game.2.txt", "out/snap.1.txt"}) {
    EXPECT_NE(err_.str().find("cannot write " + Path(output) + ": it is the input file " +
                              Path("game.tap")),
              std::string::npos)
        << err_.str();
  }
  EXPECT_TRUE(ReadFile(Path("game.tap")) == tape);
  EXPECT_NE(ReadFile(Path("out/game.1.txt")).find("PRINT \"ONE\""), std::string::npos);

  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    err_.str("");
    EXPECT_EQ(Run({"--list", "--format", format, Path("game.tap"), "-o", Path("game.tap")}),
              kExitInputFailed);
    EXPECT_NE(err_.str().find("cannot write " + Path("game.tap") + ": it is the input file"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(ReadFile(Path("game.tap")) == tape);
  }
}

// One tape of thousands of programs is one file of the batch: a stop asked for while its
// programs were listed was only seen when all of them were done.
TEST_F(ProgramsTest, AStopEndsProgramAllWithinAFile) {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/cli/listorama-cli";
  const std::string one = ReadFile(Path("game.tap"));
  std::string tape;
  for (int i = 0; i < 10000; ++i) tape += one;  // 20,000 programs
  WriteFile(Path("many.tap"), tape);
  const std::string command = "exec '" + program + "' --format text --program all '" +
                              Path("many.tap") + "' -o '" + Path("out") + "' 2>'" +
                              Path("err.txt") + "'";
  FILE* child = popen(("( " + command + " ) & echo $!; wait $!; echo $?").c_str(), "r");
  ASSERT_NE(child, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(child, "%d", &pid), 1);
  while (!testing::Exists(Path("out/many.1.txt"))) usleep(1000);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(std::fscanf(child, "%d", &status), 1);
  pclose(child);
  EXPECT_EQ(status, kExitInterrupted) << ReadFile(Path("err.txt"));
  EXPECT_LT(ListFiles(Path("out")).size(), 20000u);
  EXPECT_NE(ReadFile(Path("err.txt")).find("(interrupted)"), std::string::npos);
}

TEST_F(ProgramsTest, ListShowsEveryProgramAsAlignedText) {
  WriteFile(Path("snap.sna"), testing::SpectrumSna());
  ASSERT_EQ(Run({"--list", Path("game.tap"), Path("snap.sna")}), kExitOk) << err_.str();
  const std::string tap = Path("game.tap"), sna = Path("snap.sna");
  const std::string pad(tap.size() - 4, ' ');
  EXPECT_EQ(out_.str(),
            "FILE" + pad +
                "  #  SOURCE   NAME          LINE  PROGRAM  VARIABLES  MACHINE       ABOVE 9999  "
                "DAMAGED\n" +
                tap +
                "  1  block 1  \"one       \"    10       25          7  Spectrum               -  "
                "-\n" +
                tap +
                "  2  block 3  \"two       \"     -       25          7  Spectrum               -  "
                "checksum mismatch\n" +
                sna +
                "  1  -        -                -       10          0  Spectrum 48K           -  "
                "-\n");
}

TEST_F(ProgramsTest, ListAsJsonForScripts) {
  WriteFile(Path("bad.szx"), "ZXST");
  EXPECT_EQ(Run({"--list", "--format", "json", Path("game.tap"), Path("bad.szx")}),
            kExitInputFailed);
  EXPECT_EQ(
      out_.str(),
      "[\n {\"file\": \"" + Path("game.tap") +
          "\", \"programs\": [\n"
          "  {\"number\": 1, \"source\": [\"block 1\"], \"name\": \"one       \", \"line\": 10, "
          "\"programLength\": 25, \"variablesLength\": 7, \"machine\": \"Spectrum\", "
          "\"is128K\": false, \"damaged\": false, \"damage\": \"\", \"lineAbove9999\": null},\n"
          "  {\"number\": 2, \"source\": [\"block 3\"], \"name\": \"two       \", \"line\": null, "
          "\"programLength\": 25, \"variablesLength\": 7, \"machine\": \"Spectrum\", "
          "\"is128K\": false, \"damaged\": true, \"damage\": \"checksum mismatch\", "
          "\"lineAbove9999\": null}\n"
          "  ], \"problems\": []},\n"
          " {\"file\": \"" +
          Path("bad.szx") + "\", \"error\": \"cannot read " + Path("bad.szx") +
          ": not an .szx snapshot (no \\\"ZXST\\\" signature)\"}\n]\n");
  EXPECT_EQ(Run({"--format", "json", Path("game.tap")}), kExitUsage);
  EXPECT_EQ(Run({"--list", "--image", "spectrum", Path("game.tap")}), kExitUsage);
}

TEST_F(ProgramsTest, BatchesPickUpTapesAndArchives) {
  const test::Bytes zip =
      test::MakeArchive("zip", "", {{"inner/a.tzx", test::Tzx({})}, {"b.tap", TwoProgramTape()}});
  WriteFile(Path("in/games.ZIP"), AsString(zip));
  WriteFile(Path("in/sub/game.Tap"), AsString(TwoProgramTape()));
  WriteFile(Path("in/notes.txt"), "x");
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("out"), "--format", "text"}), kExitOk) << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"games.txt", "sub/game.txt"}));
  EXPECT_NE(ReadFile(Path("out/games.txt")).find("PRINT \"ONE\""), std::string::npos);

  out_.str("");
  ASSERT_EQ(Run({"--list", "-r", Path("in")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("b.tap \u203A block 3"), std::string::npos) << out_.str();
}

TEST_F(ProgramsTest, LoadersWithTrapLinesStillList) {
  // Line 0 of length 65535 holding machine code, as real loaders carry it: the line runs to
  // the end of the program area and the listing ends there.
  test::Bytes lines = {0x00, 0x00, 0xFF, 0xFF, 0xEA, 0xF3, 0xC9, 0xED, 0xED, 0x0D};
  test::BasicProgram program{lines, lines.size()};
  const auto [h, d] = test::SavedProgram("loader", program, 0);
  WriteFile(Path("loader.tap"), AsString(test::Tap({h, d})));
  ASSERT_EQ(Run({"--format", "text", "--all-codes", Path("loader.tap")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str().substr(0, 8), "   0 REM") << out_.str();
}

}  // namespace
}  // namespace listorama
