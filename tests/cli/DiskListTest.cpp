// +3DOS files and +3 disks on the command line: --list names the disk file, --program takes
// them, and batches pick up their endings.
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

using test::AsString;

class DiskListTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    const test::BasicProgram next = test::SmallProgram("NEXT");
    WriteFile(Path("next.bas"),
              AsString(test::Plus3DosFile(
                  next.bytes,
                  {.length = next.bytes.size(), .param1 = 32768, .param2 = next.programLength})));
  }
};

TEST_F(DiskListTest, ListShowsAPlus3DosFilesProgram) {
  ASSERT_EQ(Run({"--list", Path("next.bas")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find(Path("next.bas") + "  1  -       -        -       26          7  "
                                               "Spectrum           -  -\n"),
            std::string::npos)
      << out_.str();
}

// -r takes .dsk and +3DOS .bas files; a .bas of BASIC text beside them is source, not a
// program file, and is passed over.
TEST_F(DiskListTest, BatchesTakeDisksAndPlus3DosFilesButNotBasicText) {
  const test::Bytes disk = test::MakeDsk(
      test::Plus3Disk({{"ONE.BAS", test::Plus3DosProgram(test::SmallProgram("ONE"))},
                       {"TWO.BAS", test::Plus3DosProgram(test::SmallProgram("TWO"))}}),
      40, 1, true);
  WriteFile(Path("in/side1.DSK"), AsString(disk));
  WriteFile(Path("in/next.bas"), ReadFile(Path("next.bas")));
  WriteFile(Path("in/source.bas"), "10 PRINT \"HI\"\n");
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("out"), "--format", "text"}), kExitOk) << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"next.txt", "side1.txt"}));
  EXPECT_NE(ReadFile(Path("out/side1.txt")).find("PRINT \"ONE\""), std::string::npos);

  ASSERT_EQ(
      Run({"--program", "2", "--format", "text", Path("in/side1.DSK"), "-o", Path("two.txt")}),
      kExitOk)
      << err_.str();
  EXPECT_NE(ReadFile(Path("two.txt")).find("PRINT \"TWO\""), std::string::npos);
  out_.str("");
  ASSERT_EQ(Run({"--list", Path("in/side1.DSK")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("  2  disk file TWO.BAS  \"TWO.BAS\""), std::string::npos)
      << out_.str();
}

}  // namespace
}  // namespace listorama
