// Lines numbered above 9999: --all-lines lists them; without it the listing stays as it was
// and the stop is told on standard error and in --list.
#include <gtest/gtest.h>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::WriteFile;

using test::AsString;

// 10 PRINT "HI" / 20 GO TO 10, then 12679 REM x (a loader's hidden line), as a tape.
std::string HighLineTape() {
  test::BasicProgram program = test::SmallProgram();
  const test::Bytes high = {0x31, 0x87, 3, 0, 0xEA, 'x', 13};  // 12679, length 3, REM x ENTER
  program.bytes.insert(program.bytes.begin() + static_cast<std::ptrdiff_t>(program.programLength),
                       high.begin(), high.end());
  program.programLength += high.size();
  const auto [header, data] = test::SavedProgram("high", program, 10);
  return AsString(test::Tap({header, data}));
}

class LinesAbove9999Cli : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    WriteFile(Path("high.tap"), HighLineTape());
    WriteFile(Path("plain.sna"), testing::SpectrumSna());
  }
};

TEST_F(LinesAbove9999Cli, TheStopIsToldOnStandardErrorAndAllLinesListsThem) {
  const std::string warning = "listorama-cli: " + Path("high.tap") +
                              ": the program goes on at line 12679; --all-lines "
                              "lists it\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* listed;  // in the text output, or empty
    bool found;          // `listed` is there
    std::string err;
    int status;  // a listing that leaves lines out is converted with problems
  } cases[] = {
      {"text without the option",
       {"--format", "text", Path("high.tap")},
       "REM x",
       false,
       warning,
       kExitProblems},
      {"rtf without the option", {Path("high.tap")}, "", false, warning, kExitProblems},
      {"all lines, as the ROM numbers them",
       {"--all-lines", "--format", "text", Path("high.tap")},
       "<679 REM x",
       true,
       "",
       kExitOk},
      {"nothing to say of a program without such lines",
       {"--format", "text", Path("plain.sna")},
       "",
       false,
       "",
       kExitOk},
      // The text says so itself, and --all-lines would not put the line into it.
      {"BASIC text keeps it as a note",
       {"--format", "bas", Path("high.tap")},
       "",
       false,
       "",
       kExitOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out_.str("");
    err_.str("");
    ASSERT_EQ(Run(c.args), c.status) << err_.str();
    EXPECT_EQ(err_.str(), c.err);
    if (*c.listed) {
      EXPECT_EQ(out_.str().find(c.listed) != std::string::npos, c.found) << out_.str();
    }
  }
  // The document itself is as it always was.
  out_.str("");
  ASSERT_EQ(Run({Path("high.tap")}), kExitProblems);
  ListingOptions defaults;
  EXPECT_EQ(out_.str(), testing::EngineListing(Path("high.tap"), defaults));
}

// Batches and --program all say it too, naming the program where a file holds several.
TEST_F(LinesAbove9999Cli, BatchesAndEveryProgramSayWhereTheListingStopped) {
  const std::string said = ": the program goes on at line 12679; --all-lines lists it\n";
  ASSERT_EQ(Run({Path("high.tap"), Path("plain.sna"), "-o", Path("out")}), kExitProblems);
  EXPECT_NE(err_.str().find(Path("high.tap") + said), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("2 converted (1 with problems), 0 failed"), std::string::npos)
      << err_.str();
  err_.str("");
  ASSERT_EQ(Run({"--program", "all", Path("high.tap"), "-o", Path("each")}), kExitProblems);
  EXPECT_NE(err_.str().find(Path("high.tap") + " \u203A block 1" + said), std::string::npos)
      << err_.str();
}

TEST_F(LinesAbove9999Cli, ListShowsTheFirstLineAbove9999) {
  ASSERT_EQ(Run({"--list", Path("high.tap"), Path("plain.sna")}), kExitOk) << err_.str();
  const std::string& text = out_.str();
  EXPECT_NE(text.find("MACHINE       ABOVE 9999  DAMAGED\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Spectrum           12679  -\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Spectrum 48K           -  -\n"), std::string::npos) << text;
  out_.str("");
  ASSERT_EQ(Run({"--list", "--format", "json", Path("high.tap"), Path("plain.sna")}), kExitOk);
  EXPECT_NE(out_.str().find("\"lineAbove9999\": 12679"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\"lineAbove9999\": null"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace listorama
