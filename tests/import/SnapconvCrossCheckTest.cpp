// Checks the readers against files written by another implementation of the formats:
// snapconv and tapeconv (fuse-emulator-utils) convert our fixtures, and both files must
// load to the same image or hold the same programs. Skipped where they are not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ContainerFixtures.h"
#include "FixtureWriters.h"
#include "import/Catalogue.h"
#include "import/Import.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

using test::Append;
using test::Bytes;

bool HaveSnapconv() {
  return std::system("command -v snapconv >/dev/null 2>&1") == 0;
}

MemoryImage Load(const std::string& path) {
  MemoryImage image{};
  MachineKind kind{};
  const Result<std::string> r = LoadProgramFile(path, image, kind);
  EXPECT_TRUE(r) << r.error().Message();
  return image;
}

// A pattern image whose bytes under the stack pointer already hold the program counter,
// so converting to .sna, which pushes it there, changes nothing.
MemoryImage SnaSafePattern() {
  MemoryImage image = test::PatternImage();
  image[0xFF48 - kImageBase] = 0x03;  // PC 0x1303 of MakeZ80, pushed below SP 0xFF4A
  image[0xFF49 - kImageBase] = 0x13;
  return image;
}

TEST(SnapconvCrossCheck, ConvertedSnapshotsLoadToTheSameImage) {
  LISTORAMA_NEED_PEER(HaveSnapconv(), "snapconv (fuse-emulator-utils)");
  const MemoryImage pattern = SnaSafePattern();
  struct Case {
    const char* from;
    Bytes file;
    const char* to;
    const char* options;
  };
  const Case cases[] = {
      {"in.sna", test::MakeSna(pattern), "out.z80", ""},
      {"in.sna", test::MakeSna(pattern), "out.z80", "-n"},  // pages stored uncompressed
      {"in.z80", test::MakeZ80(pattern, 1, true), "out.sna", ""},
      {"in.z80", test::MakeZ80(pattern, 2, true), "out.sna", ""},
      {"in.z80", test::MakeZ80(pattern, 3, false), "out.z80", "-c"},  // recompressed
      {"in.z80", test::MakeZ80(pattern, 3, true), "out.szx", ""},     // zlib pages
      {"in.sna", test::MakeSna(pattern), "out.szx", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " " << c.options);
    test::TempDir dir;
    test::WriteFile(dir / c.from, c.file);
    const std::string command = std::string("snapconv ") + c.options + " '" + (dir / c.from) +
                                "' '" + (dir / c.to) + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(Load(dir / c.from), pattern);
    EXPECT_EQ(Load(dir / c.to), pattern);
  }
}

// A 128K .sna holds the memory as the machine sees it (banks 5, 2 and the paged one) in its
// first 48K, which is where our .z80 reader must put a 128K snapshot's pages.
TEST(SnapconvCrossCheck, Paged128KSnapshotMatchesSnapconvsView) {
  LISTORAMA_NEED_PEER(HaveSnapconv(), "snapconv (fuse-emulator-utils)");
  for (int bank : {0, 3, 7}) {
    SCOPED_TRACE(bank);
    Bytes z80 = test::Z80Header(54, 4, 0x10 | bank);  // 128K, ROM 1, bank at 0xC000
    z80[8] = 0x00;                                    // SP 0x8000: PC lands in bank 2
    z80[9] = 0x80;
    for (int page = 3; page <= 10; ++page) {
      Bytes data(16384);
      for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(page * 16 + i % 13);
      }
      Append(z80, test::Z80Block(page, data));
    }
    test::TempDir dir;
    test::WriteFile(dir / "in.z80", z80);
    for (const char* out : {"out.sna", "out.szx"}) {
      const std::string command =
          "snapconv '" + (dir / "in.z80") + "' '" + (dir / out) + "' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    MemoryImage fromZ80 = Load(dir / "in.z80");
    // The 128K .sna keeps PC in its extra header, so no stack bytes differ; the .szx holds
    // every bank and the paging.
    EXPECT_EQ(fromZ80, Load(dir / "out.sna"));
    EXPECT_EQ(fromZ80, Load(dir / "out.szx"));
    EXPECT_EQ(fromZ80[0x8000], static_cast<std::uint8_t>((bank + 3) * 16));
  }
}

// tapeconv (fuse-emulator-utils) writes a .tzx of the blocks of our .tap: the same
// programs, bytes and damage come out of both.
TEST(SnapconvCrossCheck, TapeconvTzxHoldsTheSamePrograms) {
  LISTORAMA_NEED_PEER(test::HaveProgram("tapeconv"), "tapeconv (fuse-emulator-utils)");
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("ONE"), 10);
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("TWO"), 32768);
  Bytes bad = d2;
  bad.back() ^= 1;
  test::TempDir dir;
  test::WriteFile(dir / "in.tap",
                  test::Tap({h1, d1, test::TapeBlock(0xFF, Bytes(40, 7)), h2, bad}));
  const std::string command =
      "tapeconv '" + (dir / "in.tap") + "' '" + (dir / "out.tzx") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto tap = OpenProgramFile(dir / "in.tap");
  const auto tzx = OpenProgramFile(dir / "out.tzx");
  ASSERT_TRUE(tap && tzx);
  ASSERT_EQ(tzx->list.programs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Program &a = tap->list.programs[i], &b = tzx->list.programs[i];
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.info.name, b.info.name);
    EXPECT_EQ(a.info.autostart, b.info.autostart);
    EXPECT_EQ(a.info.damage, b.info.damage);
    EXPECT_EQ(SourceText(a.info), SourceText(b.info));
  }
}

}  // namespace
}  // namespace listorama
