// +3DOS files and +3 disks on the command line: --list names the disk file and flags
// NextBASIC, --program takes them, and batches pick up their endings.
#include <gtest/gtest.h>

#include "../import/DiskFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::ListFiles;
using testing::ReadFile;
using testing::WriteFile;

std::string AsString(const test::Bytes& b) {
  return std::string(b.begin(), b.end());
}

class DiskListTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    const test::BasicProgram next = test::SmallProgram("NEXT");
    WriteFile(Path("next.bas"),
              AsString(test::Plus3DosFile(next.bytes, {.length = next.bytes.size(),
                                                       .param1 = 32768,
                                                       .param2 = next.programLength,
                                                       .version = 1})));
  }
};

TEST_F(DiskListTest, ListFlagsNextBasicInTextAndJson) {
  ASSERT_EQ(Run({"--list", Path("next.bas")}), kExitOk) << err_.str();
  EXPECT_NE(
      out_.str().find("  1  -       -        -       26          7  Spectrum, NextBASIC  -\n"),
      std::string::npos)
      << out_.str();
  out_.str("");
  ASSERT_EQ(Run({"--list", "--format", "json", Path("next.bas")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("\"damaged\": false, \"damage\": \"\", \"nextBasic\": true}"),
            std::string::npos)
      << out_.str();
}

}  // namespace
}  // namespace listorama
