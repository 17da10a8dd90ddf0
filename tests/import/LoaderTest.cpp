// LoadProgramFile: choice of reader by ending, the ".z80" retry, caption and failures, and
// the fixed-layout readers (.sna, .zx, .sp, .p).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FixtureWriters.h"
#include "common/FileUtil.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::AllZero;
using test::Bytes;
using test::TempDir;

// One file that every reader takes differently, so the image shows which one ran.
Bytes Probe() {
  Bytes b(200);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i + 1);
  b[2] = 0x10;  // .sp: block length 16
  b[3] = 0x00;
  b[4] = 0x00;  // .sp: block start 0x4100
  b[5] = 0x41;
  b[6] = 0x07;   // .z80: program counter nonzero, so version 1
  b[12] = 0x00;  // .z80: flags, not compressed
  return b;
}

std::string ReaderThatRan(const MemoryImage& image) {
  const Bytes p = Probe();
  if (image[0] == p[30] && image[1] == p[31]) return "z80";
  if (image[0] == p[27] && image[1] == p[28]) return "sna";
  if (image[0] == p[132] && image[1] == p[133]) return "zx";
  if (image[9] == p[0] && image[10] == p[1]) return "p";
  if (image[0x100] == p[38] && AllZero(image, 0, 0x100)) return "sp";
  return "none";
}

TEST(LoadProgramFile, ChoosesTheReaderByTheNameEnding) {
  struct Case {
    const char* name;
    const char* reader;
    MachineKind kind;
  };
  const Case cases[] = {
      {"game.z80", "z80", MachineKind::Spectrum},
      {"GAME.Z80", "z80", MachineKind::Spectrum},
      {"game.Z80x", "z80", MachineKind::Spectrum},
      {"snap.sna", "sna", MachineKind::Spectrum},
      {"SNAP.SNA", "sna", MachineKind::Spectrum},
      {"game.Sna", "z80", MachineKind::Spectrum},
      {"mem.sp", "sp", MachineKind::Spectrum},
      {"MEM.SP", "sp", MachineKind::Spectrum},
      {"mem.Sp", "z80", MachineKind::Spectrum},
      {"old.zx", "zx", MachineKind::Spectrum},
      {"OLD.ZX", "zx", MachineKind::Spectrum},
      {"old.Zx", "z80", MachineKind::Spectrum},
      {"prog.81", "p", MachineKind::ZX81},
      {"prog.P", "p", MachineKind::ZX81},
      {"prog.p", "p", MachineKind::ZX81},
      {"demo.rom", "z80", MachineKind::Spectrum},
      {"noextension", "z80", MachineKind::Spectrum},
      {"p", "z80", MachineKind::Spectrum},  // shorter than the ending
      {".p", "p", MachineKind::ZX81},       // a name that is only an ending has it
      {".SNA", "sna", MachineKind::Spectrum},
      {"tape.sna.p", "p", MachineKind::ZX81},
      {"prog.p.txt", "z80", MachineKind::Spectrum},
  };
  TempDir dir;
  const Bytes probe = Probe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir / c.name, probe);
    MemoryImage image;
    image.fill(0x55);  // the loader must clear it
    MachineKind kind = MachineKind::None;
    const Result<std::string> r = LoadProgramFile(dir / c.name, image, kind);
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(*r, std::string("Listorama - ") + c.name);
    EXPECT_EQ(ReaderThatRan(image), c.reader);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(ProgramEndings, EveryRowIsReachableAndListedOnce) {
  for (const ProgramEnding& e : ProgramEndings()) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(FindProgramEnding("game" + std::string(e.text)), &e);  // no earlier row hides it
  }
  EXPECT_EQ(FindProgramEnding("game.rom"), nullptr);
  EXPECT_EQ(FindProgramEnding("GAME.Tap")->file, FileKind::Tap);  // files of programs: any case
  EXPECT_EQ(FindProgramEnding("game.Sna"), nullptr);              // snapshots: two forms only
  EXPECT_EQ(
      ProgramEndingList(MachineKind::Spectrum),
      ".z80 .sna .sp .zx .tap .tzx .szx .bas .p3 .dsk .trd .scl .$b .!b .mgt .img .mdr .wav .csw "
      ".pzx");
  EXPECT_EQ(ProgramEndingList(MachineKind::ZX81), ".81 .p .p81");
  EXPECT_EQ(ProgramEndingList(MachineKind::None), ".zip .7z .gz .bz2 .xz");
}

TEST(LoadProgramFile, RetriesWithZ80AppendedAndShowsItInTheCaption) {
  TempDir dir;
  const MemoryImage pattern = test::PatternImage();
  test::WriteFile(dir / "demo.z80", test::MakeZ80(pattern, 3, true));
  // A ZX81 name whose file is missing is retried too, and then read as a snapshot.
  test::WriteFile(dir / "prog.p.z80", test::MakeZ80(pattern, 1, true));
  for (const char* name : {"demo", "prog.p"}) {
    SCOPED_TRACE(name);
    MemoryImage image{};
    MachineKind kind = MachineKind::None;
    const Result<std::string> r = LoadProgramFile(dir / name, image, kind);
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(*r, "Listorama - " + std::string(name) + ".z80");
    EXPECT_EQ(kind, MachineKind::Spectrum);
    EXPECT_EQ(image, pattern);
  }
}

TEST(LoadProgramFile, CaptionTakesTheLastComponentOnly) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "my.dir");
  test::WriteFile(dir / "my.dir/game", Probe());
  MemoryImage image{};
  MachineKind kind{};
  const Result<std::string> r = LoadProgramFile(dir / "my.dir/game", image, kind);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "Listorama - game");
  EXPECT_EQ(ReaderThatRan(image), "z80");  // the dot in the folder name is no ending
}

TEST(LoadProgramFile, FailedOpenResetsTheStateAndNamesTheFile) {
  TempDir dir;
  test::WriteFile(dir / "prog.p", Probe());
  MemoryImage image{};
  MachineKind kind{};
  ASSERT_TRUE(LoadProgramFile(dir / "prog.p", image, kind));
  ASSERT_EQ(kind, MachineKind::ZX81);

  const std::string missing = dir / "game.z80";
  const Result<std::string> r = LoadProgramFile(missing, image, kind);
  ASSERT_FALSE(r);
  // The reason given is the one for the name as given, not for the retried name.
  EXPECT_EQ(r.error(), (Error{kCannotOpen, missing, "No such file or directory"}));
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_TRUE(AllZero(image));
}

TEST(LoadProgramFile, ReadErrorIsReported) {
  TempDir dir;  // a folder opens for reading here but is no file to read
  MemoryImage image{};
  MachineKind kind{};
  const Result<std::string> r = LoadProgramFile(dir.path().string(), image, kind);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (Error{"cannot read", dir.path().string(), "not a regular file"}));

  // The retried name opens but cannot be read: that is the failure reported.
  std::filesystem::create_directory(dir / "demo.z80");
  const Result<std::string> retried = LoadProgramFile(dir / "demo", image, kind);
  ASSERT_FALSE(retried);
  EXPECT_EQ(retried.error(), (Error{"cannot read", dir / "demo.z80", "not a regular file"}));
}

// An endless device was read up to the cap; a FIFO blocked the program for ever.
TEST(LoadProgramFile, EndlessOrBlockingInputIsRefused) {
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  MemoryImage image;
  image.fill(1);
  MachineKind kind{};
  const Result<std::string> r = LoadProgramFile("/dev/zero", image, kind);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (Error{"cannot read", "/dev/zero", "not a regular file"}));
  EXPECT_TRUE(AllZero(image));
}

Bytes Iota(std::size_t n, int first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + static_cast<int>(i));
  return b;
}

TEST(FixedLayoutReaders, ShortFilesFillAsFarAsTheyReach) {
  const MemoryImage pattern = test::PatternImage();
  struct Case {
    const char* name;
    Bytes file;
    void (*reader)(ByteReader&, MemoryImage&);
    std::size_t filledTo;  // image offsets [0, filledTo) equal the pattern
  };
  const Bytes sna = test::MakeSna(pattern);
  const Bytes zx = test::MakeZx(pattern);
  const Case cases[] = {
      {"sna whole", sna, ReadSnaFile, kMemoryImageSize},
      {"sna of 1000 bytes", Bytes(sna.begin(), sna.begin() + 1000), ReadSnaFile, 973},
      {"sna header only", Bytes(sna.begin(), sna.begin() + 20), ReadSnaFile, 0},
      {"sna with a tail",
       [&] {
         Bytes b = sna;
         b.resize(b.size() + 500, 0x77);
         return b;
       }(),
       ReadSnaFile, kMemoryImageSize},
      {"zx whole", zx, ReadZxFile, kMemoryImageSize},
      {"zx cut short", Bytes(zx.begin(), zx.begin() + 132 + 4000), ReadZxFile, 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage image{};
    ByteReader in(c.file);
    c.reader(in, image);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(c.filledTo),
                           pattern.begin()));
    EXPECT_TRUE(AllZero(image, c.filledTo));
  }
}

TEST(FixedLayoutReaders, SpBlockIsStoredWhereItLiesInsideTheImage) {
  struct Case {
    const char* name;
    int start;
    int length;
    std::size_t supplied;  // bytes of block data actually in the file
    std::size_t at;        // image offset of the first stored byte
    std::size_t skip;      // block bytes dropped before it
    std::size_t stored;
  };
  const Case cases[] = {
      {"whole image", 0x4000, 49152, 49152, 0, 0, 49152},
      {"upper 16K only", 0x8000, 16384, 16384, 0x4000, 0, 16384},
      {"starts in the ROM", 0x3000, 0x2000, 0x2000, 0, 0x1000, 0x1000},
      {"runs past 0xFFFF", 0xF000, 0x2000, 0x2000, 0xB000, 0, 0x1000},
      {"all in the ROM", 0x0000, 0x1000, 0x1000, 0, 0x1000, 0},
      {"length beyond the file", 0x5000, 0xFFFF, 300, 0x1000, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = Iota(c.supplied, 1);
    const Bytes file = test::MakeSp(block, c.start, c.length);
    MemoryImage image{};
    ByteReader in(file);
    ReadSpFile(in, image);
    EXPECT_TRUE(std::equal(block.begin() + static_cast<std::ptrdiff_t>(c.skip),
                           block.begin() + static_cast<std::ptrdiff_t>(c.skip + c.stored),
                           image.begin() + static_cast<std::ptrdiff_t>(c.at)));
    EXPECT_TRUE(AllZero(image, 0, c.at));
    EXPECT_TRUE(AllZero(image, c.at + c.stored));
  }
  // A header cut short stores nothing.
  Bytes shortHeader = test::MakeSp(Iota(100, 1), 0x4000, 100);
  shortHeader.resize(30);
  MemoryImage image{};
  ByteReader in(shortHeader);
  ReadSpFile(in, image);
  EXPECT_TRUE(AllZero(image));
}

TEST(FixedLayoutReaders, ZX81ProgramStartsAt0x4009AndIsCappedAt16K) {
  TempDir dir;
  const Bytes big = Iota(20000, 3);
  for (const char* name : {"big.p", "BIG.P", "big.81"}) {
    SCOPED_TRACE(name);
    test::WriteFile(dir / name, big);
    MemoryImage image{};
    MachineKind kind{};
    ASSERT_TRUE(LoadProgramFile(dir / name, image, kind));
    EXPECT_EQ(kind, MachineKind::ZX81);
    EXPECT_TRUE(AllZero(image, 0, 9));
    EXPECT_TRUE(std::equal(big.begin(), big.begin() + 16384, image.begin() + 9));
    EXPECT_TRUE(AllZero(image, 9 + 16384));
  }
}

}  // namespace
}  // namespace listorama
