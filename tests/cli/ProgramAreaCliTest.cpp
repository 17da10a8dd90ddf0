// An empty program and system variables that frame none: the document holds the engine's
// one line for both, as it always has, and standard error tells them apart. Neither is a
// plain success.
#include <gtest/gtest.h>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"
#include "engine/SystemVariables.h"

namespace listorama {
namespace {

using testing::CliFixture;

using test::AsString;

// A .sna whose PROG and VARS are `prog` and `vars`, the rest of memory zero.
std::string FramedSna(unsigned prog, unsigned vars) {
  MemoryImage image{};
  image[kProg - kImageBase] = static_cast<std::uint8_t>(prog & 0xFF);
  image[kProg + 1 - kImageBase] = static_cast<std::uint8_t>(prog >> 8);
  image[kVars - kImageBase] = static_cast<std::uint8_t>(vars & 0xFF);
  image[kVars + 1 - kImageBase] = static_cast<std::uint8_t>(vars >> 8);
  return AsString(test::MakeSna(image));
}

class ProgramAreaCli : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    testing::WriteFile(Path("empty.sna"), FramedSna(23755, 23755));
    testing::WriteFile(Path("zero.sna"), FramedSna(0, 0));
    testing::WriteFile(Path("plain.sna"), testing::SpectrumSna());
    // A tape whose second program has no lines.
    const auto [h1, d1] = test::SavedProgram("full", test::SmallProgram("A"), 10);
    const auto [h2, d2] = test::SavedProgram("none", test::BasicProgram{}, 10);
    testing::WriteFile(Path("two.tap"), AsString(test::Tap({h1, d1, h2, d2})));
  }
};

TEST_F(ProgramAreaCli, StandardErrorSaysWhatTheListingStandsFor) {
  const struct {
    const char* file;
    std::string err;
    int status;
  } cases[] = {
      {"empty.sna", ": the program is empty", kExitProblems},
      {"zero.sna", ": invalid system variables (PROG 0, VARS 0)", kExitProblems},
      {"plain.sna", "", kExitOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    out_.str("");
    err_.str("");
    ASSERT_EQ(Run({Path(c.file)}), c.status) << err_.str();
    EXPECT_EQ(err_.str(), c.err.empty() ? "" : "listorama-cli: " + Path(c.file) + c.err + "\n");
    // The document is the engine's, byte for byte.
    EXPECT_EQ(out_.str(), testing::EngineListing(Path(c.file), ListingOptions{}));
  }
}

TEST_F(ProgramAreaCli, BatchesAndEveryProgramCountThemWithProblems) {
  ASSERT_EQ(Run({Path("empty.sna"), Path("plain.sna"), "-o", Path("out")}), kExitProblems);
  EXPECT_NE(err_.str().find(Path("empty.sna") + ": the program is empty\n"), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("2 converted (1 with problems), 0 failed"), std::string::npos)
      << err_.str();
  err_.str("");
  ASSERT_EQ(Run({"--program", "all", Path("two.tap"), "-o", Path("each")}), kExitProblems);
  EXPECT_NE(err_.str().find(Path("two.tap") + " \u203A block 3: the program is empty\n"),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace listorama
