// One ListingState used for file after file, as each thread of a batch uses one: every file
// is listed, and left in the state's image, exactly as a new state would have it, however
// much of the image the file leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "../import/ContainerFixtures.h"
#include "../import/FixtureWriters.h"
#include "CliTestSupport.h"
#include "cli/Convert.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::SpectrumImage;
using testing::WriteFile;

using test::AsString;

class ReusedStateTest : public CliFixture {};

TEST_F(ReusedStateTest, LaterFilesListAsOnANewState) {
  // First a snapshot whose every byte past its program is non-zero, listed with every
  // option: whatever a later file does not deliver would show its bytes.
  std::string full = SpectrumImage("FIRST PROGRAM, LONGER THAN THE OTHERS");
  for (std::size_t i = 23900 - 0x4000; i < full.size(); ++i)
    full[i] = static_cast<char>(0x80 | (i * 7 % 127));
  WriteFile(Path("full.sna"), std::string(27, '\0') + full);

  // Then files that each fill only part of the image.
  const std::string image = SpectrumImage("hi");
  const std::size_t programEnd = 23755 - 0x4000 + 10;  // PROG + the one line
  WriteFile(Path("short.sna"), std::string(27, '\0') + image.substr(0, programEnd));
  const test::Bytes block(image.begin(), image.begin() + static_cast<long>(programEnd));
  WriteFile(Path("part.sp"), AsString(test::MakeSp(block, 0x4000, static_cast<int>(programEnd))));
  const auto [header, data] = test::SavedProgram("tape", test::SmallProgram("TAPE"), 10);
  WriteFile(Path("one.tap"), AsString(test::Tap({header, data})));
  WriteFile(Path("raw.bin"), image.substr(0, programEnd));
  WriteFile(Path("zx81.p"), AsString(test::Bytes(300, 0)));

  ConvertSettings every;
  ListingOptions& o = every.setup.options;
  o.actualnumber = o.colourcodes = o.allcodes = o.keywordhighlight = o.wordwrap = 1;
  o.separatelines = o.variables = o.differingnumbers = o.udgshapes = 1;
  o.column32 = 20;

  struct Case {
    const char* file;
    MachineKind raw;
  } const cases[] = {{"short.sna", MachineKind::None},
                     {"part.sp", MachineKind::None},
                     {"one.tap", MachineKind::None},
                     {"raw.bin", MachineKind::Spectrum},
                     {"zx81.p", MachineKind::None}};
  for (const Case& c : cases) {
    for (const OutputFormat format : {OutputFormat::Rtf, OutputFormat::Bas, OutputFormat::Html}) {
      SCOPED_TRACE(std::string(c.file) + " as format " + std::to_string(static_cast<int>(format)));
      ConvertSettings later;
      later.format = format;
      later.rawImage = c.raw;
      later.setup.options.variables = 1;  // lists what lies past the program too
      every.format = format;

      ListingState reused;
      ASSERT_TRUE(ConvertProgram(Path("full.sna"), every, reused));
      ResetKeepingImage(reused);
      const Result<std::string> again = ConvertProgram(Path(c.file), later, reused);
      ListingState fresh;
      const Result<std::string> once = ConvertProgram(Path(c.file), later, fresh);
      ASSERT_TRUE(once) << once.error().Message();
      ASSERT_TRUE(again) << again.error().Message();
      EXPECT_EQ(*again, *once);
      EXPECT_TRUE(reused.memoryImage == fresh.memoryImage);
      EXPECT_EQ(reused.machineKind, fresh.machineKind);
      EXPECT_EQ(reused.machineClass, fresh.machineClass);
    }
  }
}

// A file that fails leaves the state fit for the next one.
TEST_F(ReusedStateTest, AFailureInBetweenChangesNothing) {
  WriteFile(Path("a.sna"), testing::SpectrumSna("first"));
  WriteFile(Path("b.sna"), testing::SpectrumSna("second"));
  ConvertSettings second;
  second.program.number = 2;
  ListingState reused;
  ASSERT_TRUE(ConvertProgram(Path("a.sna"), {}, reused));
  ResetKeepingImage(reused);
  const Result<std::string> refused = ConvertProgram(Path("b.sna"), second, reused);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message(), "no program 2 in " + Path("b.sna") + ": it holds 1 program");
  ResetKeepingImage(reused);
  const Result<std::string> listed = ConvertProgram(Path("b.sna"), {}, reused);
  ListingState fresh;
  const Result<std::string> once = ConvertProgram(Path("b.sna"), {}, fresh);
  ASSERT_TRUE(listed && once);
  EXPECT_EQ(*listed, *once);
  EXPECT_TRUE(reused.memoryImage == fresh.memoryImage);
}

}  // namespace
}  // namespace listorama
