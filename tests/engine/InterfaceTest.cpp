#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "common/FileUtil.h"
#include "support/TempDir.h"

namespace listorama::test {
namespace {

// The file's bytes; a file that cannot be read fails the test.
std::string ReadFile(const std::string& path) {
  Result<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    ADD_FAILURE() << bytes.error().Message();
    return {};
  }
  return std::move(*bytes);
}

TEST(Palette, StandardValuesAndPaperColour) {
  const OutputPalette p = StandardPalette();
  EXPECT_EQ(p[1], (PaletteEntry{0, 0, 160}));   // blue
  EXPECT_EQ(p[2], (PaletteEntry{160, 0, 0}));   // red
  EXPECT_EQ(p[12], (PaletteEntry{0, 254, 0}));  // bright green
  EXPECT_EQ(p[17], (PaletteEntry{254, 254, 254}));
  EXPECT_EQ(PaperColour(p, MachineKind::None), PackColour(160, 160, 160));
  EXPECT_EQ(PaperColour(p, MachineKind::Spectrum), PackColour(160, 160, 160));
  EXPECT_EQ(PaperColour(p, MachineKind::ZX81), PackColour(254, 254, 254));
}

TEST(Palette, PackAndStore) {
  EXPECT_EQ(PackColour(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(PackColour(300, 0, 0), 300);  // spills into green
  OutputPalette p = StandardPalette();
  StorePaletteColour(p, 10, PaletteColour(p, 10));
  EXPECT_EQ(p[9], (PaletteEntry{0, 0, 254}));
  p[0] = {300, 0, 0};
  StorePaletteColour(p, 1, PaletteColour(p, 1));
  EXPECT_EQ(p[0], (PaletteEntry{44, 1, 0}));
  StorePaletteColour(p, 2, static_cast<std::int32_t>(0xFF123456u));  // top byte ignored
  EXPECT_EQ(p[1], (PaletteEntry{0x56, 0x34, 0x12}));
  EXPECT_EQ(UnpackColour(PackColour(1, 2, 3)), (Rgb{1, 2, 3}));
  EXPECT_EQ(UnpackColour(-1), (Rgb{255, 255, 255}));  // a negative one has its low bytes
}

TEST(Options, FlagSettersStoreOneForAnyNonZero) {
  ListingOptions o;
  for (std::uint8_t v : {std::uint8_t{2}, std::uint8_t{255}}) {
    SetActualNumber(o, v);
    SetColourCodes(o, v);
    SetBandW(o, v);
    SetAllCodes(o, v);
    SetKeywordHighlight(o, v);
    SetWordWrap(o, v);
    SetSeparateLines(o, v);
    EXPECT_EQ(o.actualnumber + o.colourcodes + o.bandw + o.allcodes + o.keywordhighlight +
                  o.wordwrap + o.separatelines,
              7);
  }
  SetBandW(o, 0);
  EXPECT_EQ(o.bandw, 0);
  SetColumn32(o, -3);
  EXPECT_EQ(o.column32, -3);  // printing passes such a count on; it means no limit
  SetColumn32(o, INT32_MAX);
  EXPECT_EQ(o.column32, kMaxColumn32);
}

class ListingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::getenv("TMP") ? std::getenv("TMP") : "";
    setenv("TMP", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("TMP");
    else
      setenv("TMP", saved_.c_str(), 1);
  }
  const TempDir temp_;
  const std::string dir_ = temp_.path().string();
  std::string saved_;
};

TEST_F(ListingFileTest, NameIsMadeInTmpAndFileCreated) {
  ListingState a, b;
  ASSERT_TRUE(MakeListingFileName(a));
  ASSERT_TRUE(MakeListingFileName(b));
  EXPECT_EQ(a.listingFile.rfind(dir_ + "/lrma", 0), 0u);
  EXPECT_NE(a.listingFile, b.listingFile);
  struct stat st {};
  EXPECT_EQ(stat(a.listingFile.c_str(), &st), 0);
}

TEST_F(ListingFileTest, UnwritableFolderReportsFailure) {
  setenv("TMP", (dir_ + "/missing").c_str(), 1);
  ListingState s;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(MakeListingFileName(s));
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("tempnam couldn't create name: ", 0), 0u);
}

TEST_F(ListingFileTest, ConvertWritesTheDocumentOrTruncates) {
  ListingState s;
  ASSERT_TRUE(MakeListingFileName(s));
  { std::ofstream(s.listingFile) << "old contents"; }
  ASSERT_TRUE(ConvertListing(s));  // nothing loaded yet: empty document
  EXPECT_EQ(ReadFile(s.listingFile), "");

  s.machineKind = MachineKind::Spectrum;  // an open whose file was not found
  ASSERT_TRUE(ConvertListing(s));
  const std::string doc = ReadFile(s.listingFile);
  EXPECT_EQ(doc, RenderListing(s));
  EXPECT_NE(doc.find("Invalid\xA0system\xA0variables"), std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 4), "}}\r\n");
}

}  // namespace
}  // namespace listorama::test

namespace listorama::test {
namespace {

TEST(ProgramUdgShapes, EightBytesEachFromTheUdgSystemVariable) {
  ListingState state;
  state.machineKind = MachineKind::Spectrum;
  PokeWord(state.memoryImage, 23675, 65368);  // UDG: the last 168 bytes of memory
  state.memoryImage[65368 - kImageBase] = 0x3C;
  state.memoryImage[65368 + 8 * 20 + 7 - kImageBase] = 0x81;  // U's last row, the last byte
  const std::optional<UdgShapes> shapes = ProgramUdgShapes(state);
  ASSERT_TRUE(shapes);
  EXPECT_EQ((*shapes)[0][0], 0x3C);
  EXPECT_EQ((*shapes)[20][7], 0x81);
  PokeWord(state.memoryImage, 23675, 65369);  // U would run past the top of memory
  EXPECT_FALSE(ProgramUdgShapes(state));
  PokeWord(state.memoryImage, 23675, 0x3D00);  // in the ROM, which the image does not hold
  EXPECT_FALSE(ProgramUdgShapes(state));
  state.machineKind = MachineKind::ZX81;
  PokeWord(state.memoryImage, 23675, 65368);
  EXPECT_FALSE(ProgramUdgShapes(state));
}

}  // namespace
}  // namespace listorama::test
