// ZEsarUX .zx snapshots: told from KGB .zx files by their bytes, the versions and machines,
// the repetition code, and cut files.
#include <gtest/gtest.h>

#include <algorithm>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;
using test::ZesaruxFields;

constexpr std::size_t kPage = 16384;

// 48K of memory with what the repetition code must get right: a DD pair, a single DD
// before a run, a run longer than 256, DDs at the very end.
Bytes Memory48() {
  const MemoryImage pattern = test::PatternImage();
  Bytes m(pattern.begin(), pattern.end());
  std::fill_n(m.begin() + 0x0800, 2, 0xDD);
  m[0x0900] = 0xDD;
  std::fill_n(m.begin() + 0x0901, 9, 0x41);
  std::fill_n(m.begin() + 0x1000, 600, 0x33);
  std::fill_n(m.end() - 3, 3, 0xDD);
  return m;
}

// Eight 16K pages, page n filled with 0x10 * (n + 1) after a first byte of n.
Bytes Memory128() {
  Bytes m(8 * kPage);
  for (std::size_t n = 0; n < 8; ++n) {
    std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(n * kPage), kPage,
                static_cast<std::uint8_t>(0x10 * (n + 1)));
    m[n * kPage] = static_cast<std::uint8_t>(n);
  }
  return m;
}

// The first byte of each 16K slot of the image: the page that lies there.
std::vector<int> Slots(const Program& p) {
  return {p.bytes[0], p.bytes[kPage], p.bytes[2 * kPage]};
}

ProgramList Read(const Bytes& file) {
  return ReadPrograms("snap.zx", file);
}

TEST(ZesaruxReader, ReadsEachVersionAndMachineIntoItsPlace) {
  const Bytes m48 = Memory48();
  const Bytes m128 = Memory128();
  // A ZX81's memory: the .p image from 0x4009, after 8K at 0x2000 when the flag says so.
  const Bytes p = test::Zx81PImage();
  Bytes zx81(0xC000, 0);
  std::copy(p.begin(), p.end(), zx81.begin() + 9);
  Bytes zx81At2000(0x2000, 0x99);
  test::Append(zx81At2000, zx81);

  enum class Memory { K48, K128, Zx81 };
  struct Case {
    const char* name;
    ZesaruxFields fields;
    const Bytes& memory;
    Memory expect;
    MachineModel model;
    std::vector<int> slots = {};  // 128K: the page at 0x4000, 0x8000, 0xC000
  };
  const Case cases[] = {
      {"v1 is a 48K whatever byte 71 says",
       {1, 3, 0x10, 0},
       m48,
       Memory::K48,
       MachineModel::Spectrum48K},
      {"v2 without bit 4", {2, 3, 0x00, 0}, m48, Memory::K48, MachineModel::Spectrum48K},
      {"v2 with bit 4", {2, 1, 0x10, 3}, m128, Memory::K128, MachineModel::Spectrum128K, {5, 2, 3}},
      {"v3 48K", {3, 1}, m48, Memory::K48, MachineModel::Spectrum48K},
      {"v3 16K", {3, 0}, m48, Memory::K48, MachineModel::Spectrum16K},
      {"v4 TK90X", {4, 11}, m48, Memory::K48, MachineModel::Spectrum48K},
      {"v6 Spanish 48K", {6, 24}, m48, Memory::K48, MachineModel::Spectrum48K},
      {"v3 128K paging page 6 in",
       {3, 3, 0, 0x16},
       m128,
       Memory::K128,
       MachineModel::Spectrum128K,
       {5, 2, 6}},
      {"v5 +2 (French)",
       {5, 5, 0, 0x10},
       m128,
       Memory::K128,
       MachineModel::SpectrumPlus2,
       {5, 2, 0}},
      {"v6 +2A paging page 7 in",
       {6, 8, 0, 0x0F},
       m128,
       Memory::K128,
       MachineModel::SpectrumPlus2A,
       {5, 2, 7}},
      {"v4 ZX81 at 0x4000", {4, 15}, zx81, Memory::Zx81, MachineModel::ZX81},
      {"v4 ZX81 with 8K at 0x2000",
       {4, 15, 0, 0, 0x10},
       zx81At2000,
       Memory::Zx81,
       MachineModel::ZX81},
      {"v3 has no memory flags", {3, 15, 0, 0, 0x10}, zx81, Memory::Zx81, MachineModel::ZX81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = Read(test::MakeZesarux(c.fields, c.memory));
    ASSERT_EQ(list.programs.size(), 1u) << (list.problems.empty() ? "" : list.problems[0]);
    const Program& got = list.programs[0];
    EXPECT_EQ(got.info.model, c.model);
    EXPECT_FALSE(got.info.damaged()) << got.info.damage;
    ASSERT_EQ(got.bytes.size(), kMemoryImageSize);
    switch (c.expect) {
      case Memory::K48:
        EXPECT_TRUE(std::equal(got.bytes.begin(), got.bytes.end(), m48.begin()));
        EXPECT_EQ(got.info.kind, MachineKind::Spectrum);
        break;
      case Memory::K128:
        EXPECT_EQ(Slots(got), c.slots);
        EXPECT_EQ(got.bytes[kPage - 1], 0x60);  // all of page 5
        EXPECT_EQ(got.info.kind, MachineKind::Spectrum);
        break;
      case Memory::Zx81: {
        EXPECT_EQ(got.info.kind, MachineKind::ZX81);
        EXPECT_TRUE(std::equal(p.begin(), p.end(), got.bytes.begin() + 9));
        EXPECT_EQ(got.info.programLength, 10u);  // 10 PRINT "HI"
        MemoryImage image{};
        MachineKind kind = MachineKind::Spectrum;
        PlaceProgram(got, image, kind);
        EXPECT_EQ(kind, MachineKind::ZX81);
        break;
      }
    }
  }
}

// A ZX80's memory from 0x4000 (or after 8K at 0x2000) holds its program from 0x4028 to VARS,
// listed as a .o file's is; a line that runs into the variables is damage.
TEST(ZesaruxReader, ReadsAZx80AsItsOFile) {
  Bytes program = test::Zx80Line(10, {0xF4, 0x01, 0x2D, 0x2E, 0x01});  // 10 PRINT "HI"
  test::Append(program, test::Zx80Line(20, {0xEC, 0x1D, 0x1C}));       // 20 GO TO 10
  const Bytes o = test::Zx80Image(program, {0x66, 0x05, 0x00});        // A = 5
  Bytes memory(0xC000, 0);
  std::copy(o.begin(), o.end(), memory.begin());
  Bytes at2000(0x2000, 0x99);
  test::Append(at2000, memory);
  Bytes broken = test::Zx80Image(test::Zx80Line(10, {0xF4, 0x1D}, false));
  broken.resize(0xC000, 0);
  struct Case {
    const char* name;
    ZesaruxFields fields;
    const Bytes& memory;
    const char* damage;
  } cases[] = {
      {"at 0x4000", {4, 14}, memory, ""},
      {"after 8K at 0x2000", {4, 14, 0, 0, 0x10}, at2000, ""},
      {"a line without its NEWLINE",
       {4, 14},
       broken,
       "line 10 runs into the variables without its NEWLINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = Read(test::MakeZesarux(c.fields, c.memory));
    ASSERT_EQ(list.programs.size(), 1u) << (list.problems.empty() ? "" : list.problems[0]);
    const Program& got = list.programs[0];
    EXPECT_EQ(got.info.model, MachineModel::ZX80);
    EXPECT_EQ(got.info.kind, MachineKind::ZX80);
    EXPECT_EQ(got.info.damage, c.damage);
    if (*c.damage) continue;
    EXPECT_TRUE(std::equal(o.begin(), o.end(), got.bytes.begin()));
    EXPECT_EQ(got.info.programLength, program.size());
    EXPECT_EQ(got.info.variablesLength, 4u);
    // Placed as the .o file is.
    MemoryImage image{}, fromO{};
    MachineKind kind = MachineKind::Spectrum, oKind = MachineKind::Spectrum;
    PlaceProgram(got, image, kind);
    ByteReader in(o);
    ReadProgram("game.o", in, fromO, oKind);
    EXPECT_EQ(kind, MachineKind::ZX80);
    EXPECT_EQ(kind, oKind);
    EXPECT_EQ(image, fromO);
  }
}

TEST(ZesaruxReader, RefusesWhatHoldsNoBasicItCanList) {
  const Bytes m48 = Memory48();
  struct Case {
    ZesaruxFields fields;
    const char* problem;
  };
  const Case cases[] = {
      {{4, 16},
       "a ZEsarUX snapshot of a Z88, which holds no Spectrum, ZX81 or ZX80 BASIC that can "
       "be listed"},
      {{4, 17},
       "a ZEsarUX snapshot of a Jupiter Ace, which holds no Spectrum, ZX81 or ZX80 BASIC that "
       "can be listed"},
      {{5, 21},
       "a ZEsarUX snapshot of a Chloe 140SE, which holds no Spectrum, ZX81 or ZX80 "
       "BASIC that can be listed"},
      {{4, 19}, "a ZEsarUX snapshot of a Timex TS2068, whose memory is not read"},
      {{6, 25}, "a ZEsarUX snapshot of machine 25, which is not known"},
      {{7, 1}, "a ZEsarUX snapshot of format version 7; versions 1 to 6 are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const ProgramList list = Read(test::MakeZesarux(c.fields, m48));
    EXPECT_TRUE(list.programs.empty());
    EXPECT_EQ(list.problems, std::vector<std::string>{c.problem});
  }
}

TEST(ZesaruxReader, ExpandsTheRepetitionCode) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes memory;  // what the image starts with
  };
  constexpr std::uint8_t DD = 0xDD;
  const Case cases[] = {
      {"DD not followed by DD", {DD, 0x05, 0x06}, {DD, 0x05, 0x06}},
      {"DD DD value count", {1, DD, DD, 0x07, 3, 2}, {1, 7, 7, 7, 2}},
      {"DD then a code", {DD, 0x05, DD, DD, 0x07, 2}, {DD, 0x05, 0x07, 0x07}},
      {"a code of DDs", {DD, DD, DD, 2, 1}, {DD, DD, 1}},
      {"DD DD cut by the end", {1, DD, DD, 0x07}, {1, DD, DD, 0x07, 0}},
      {"DD alone at the end", {1, DD}, {1, DD, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = test::ZesaruxHeader({3, 1});
    test::Append(file, c.data);
    const ProgramList list = Read(file);
    ASSERT_EQ(list.programs.size(), 1u);
    const Bytes& got = list.programs[0].bytes;
    EXPECT_TRUE(std::equal(c.memory.begin(), c.memory.end(), got.begin()));
  }
  // Count 0 is 256.
  Bytes file = test::ZesaruxHeader({3, 1});
  test::Append(file, Bytes{DD, DD, 0x44, 0, 0x45});
  const ProgramList list = Read(file);
  const Bytes& got = list.programs.at(0).bytes;
  EXPECT_TRUE(
      std::all_of(got.begin(), got.begin() + 256, [](std::uint8_t b) { return b == 0x44; }));
  EXPECT_EQ(got[256], 0x45);
}

TEST(ZesaruxReader, ExpandsTheTwoHalvesOf128KApart) {
  // A run that would go past the first 64K is cut there; pages 4-7 start with the next byte.
  Bytes file = test::ZesaruxHeader({3, 3, 0, 4});
  for (int k = 0; k < 255; ++k) test::Append(file, Bytes{0xDD, 0xDD, 0x11, 0});  // 256 each
  test::Append(file, Bytes{0xDD, 0xDD, 0x11, 255});  // one byte short of 64K
  test::Append(file, Bytes{0xDD, 0xDD, 0x22, 5});    // four of them past it
  test::Append(file, test::CompressZesarux(Bytes(65536, 0x55)));
  const ProgramList list = Read(file);
  ASSERT_EQ(list.programs.size(), 1u);
  const Program& got = list.programs[0];
  EXPECT_FALSE(got.info.damaged()) << got.info.damage;
  EXPECT_EQ(got.bytes[0], 0x55);          // page 5
  EXPECT_EQ(got.bytes[kPage], 0x11);      // page 2
  EXPECT_EQ(got.bytes[2 * kPage], 0x55);  // page 4
}

TEST(ZesaruxReader, ListsACutFileAsFarAsItGoesAndSaysSo) {
  const Bytes m48 = Memory48();
  const Bytes m128 = Memory128();
  struct Case {
    const char* name;
    ZesaruxFields fields;
    Bytes memory;
    const char* damage;
  };
  // A ZX81's RAM may end anywhere: it is cut when it ends before E_LINE.
  const Bytes p = test::Zx81PImage();
  Bytes zx81(0x2000 + 9, 0);
  test::Append(zx81, p);
  const Case cases[] = {
      {"ZX81 cut before E_LINE",
       {4, 15, 0, 0, 0x10},
       Bytes(zx81.begin(), zx81.end() - 1),
       "the memory data ends after 8352 of 8353 bytes"},
      {"48K",
       {4, 1},
       Bytes(m48.begin(), m48.begin() + 30000),
       "the memory data ends after 30000 of 49152 bytes"},
      {"16K",
       {4, 0},
       Bytes(m48.begin(), m48.begin() + 1000),
       "the memory data ends after 1000 of 16384 bytes"},
      {"128K",
       {4, 3},
       Bytes(m128.begin(), m128.begin() + 100000),
       "the memory data ends after 100000 of 131072 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = Read(test::MakeZesarux(c.fields, c.memory));
    ASSERT_EQ(list.programs.size(), 1u);
    EXPECT_EQ(list.programs[0].info.damage, c.damage);
  }
  // What there is is listed: the 48K file's first 30000 bytes, then nothing.
  const ProgramList cut = Read(test::MakeZesarux({4, 1}, Bytes(m48.begin(), m48.begin() + 30000)));
  const Bytes& got = cut.programs.at(0).bytes;
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 30000, m48.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + 30000, got.end(), [](std::uint8_t b) { return b == 0; }));
  // A 16K machine's 16K are all it needs; the header alone leaves an empty image.
  EXPECT_FALSE(Read(test::MakeZesarux({4, 0}, Bytes(m48.begin(), m48.begin() + kPage)))
                   .programs.at(0)
                   .info.damaged());
  EXPECT_EQ(Read(test::ZesaruxHeader({4, 1})).programs.at(0).info.damage,
            "the memory data ends after 0 of 49152 bytes");
  EXPECT_FALSE(Read(test::MakeZesarux({4, 15, 0, 0, 0x10}, zx81)).programs.at(0).info.damaged());
  EXPECT_EQ(Read(test::ZesaruxHeader({4, 15})).programs.at(0).info.damage,
            "the memory data ends after 0 of 22 bytes");
}

TEST(ZesaruxReader, LeavesKgbFilesToTheirOwnReader) {
  // KGB files begin with ROM bytes: only "ZX", a version and a whole header make ZEsarUX.
  const MemoryImage pattern = test::PatternImage();
  struct Case {
    const char* name;
    Bytes file;
  };
  const Bytes header = test::ZesaruxHeader({4, 1});
  Bytes zxVersion0 = test::MakeZx(pattern);
  zxVersion0[0] = 'Z';
  zxVersion0[1] = 'X';
  const Case cases[] = {
      {"KGB", test::MakeZx(pattern)},
      {"ZX but version 0", zxVersion0},
      {"ZX with a version, shorter than the header", Bytes(header.begin(), header.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage expected{};
    ByteReader kgb(c.file);
    ReadZxFile(kgb, expected);
    const ProgramList list = Read(c.file);
    ASSERT_EQ(list.programs.size(), 1u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), list.programs[0].bytes.begin()));
    EXPECT_EQ(list.programs[0].info.model, MachineModel::Spectrum48K);
    EXPECT_FALSE(list.programs[0].info.damaged());
  }
}

TEST(ZesaruxReader, TheLoaderReadsItAsTheCatalogueDoes) {
  test::TempDir dir;
  Bytes zx81(0xC000, 0);
  const Bytes p = test::Zx81PImage();
  std::copy(p.begin(), p.end(), zx81.begin() + 9);
  test::WriteFile(dir / "zx81.zx", test::MakeZesarux({4, 15}, zx81));
  test::WriteFile(dir / "128.ZX", test::MakeZesarux({4, 7, 0, 1}, Memory128()));
  test::WriteFile(dir / "z88.zx", test::MakeZesarux({4, 16}, zx81));

  MemoryImage image{};
  MachineKind kind = MachineKind::Spectrum;
  MachineClass machine = MachineClass::Spectrum48;
  ASSERT_TRUE(LoadProgramFile(dir / "zx81.zx", image, kind, &machine));
  EXPECT_EQ(kind, MachineKind::ZX81);
  EXPECT_EQ(machine, MachineClass::Unknown);
  EXPECT_TRUE(std::equal(p.begin(), p.end(), image.begin() + 9));

  ASSERT_TRUE(LoadProgramFile(dir / "128.ZX", image, kind, &machine));
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_EQ(machine, MachineClass::Spectrum128);
  EXPECT_EQ(image[2 * kPage], 1);

  // Loading straight into an image, as the converter does, gives the catalogue's entry.
  const Result<OpenedFile> opened = OpenProgramFile(dir / "128.ZX", image, kind);
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->list.programs.size(), 1u);
  EXPECT_EQ(opened->list.programs[0].info.model, MachineModel::SpectrumPlus2A);

  const Result<std::string> z88 = LoadProgramFile(dir / "z88.zx", image, kind);
  ASSERT_FALSE(z88);
  EXPECT_EQ(z88.error().Message(),
            "cannot read " + dir / "z88.zx" +
                ": a ZEsarUX snapshot of a Z88, which holds no Spectrum, ZX81 or ZX80 BASIC that "
                "can be listed");

  // ReadProgram, the fuzzed path, takes the same way.
  const Bytes file = test::MakeZesarux({4, 15}, zx81);
  ByteReader in(file);
  MemoryImage again{};
  ReadProgram("zx81.zx", in, again, kind);
  EXPECT_EQ(kind, MachineKind::ZX81);
  EXPECT_TRUE(std::equal(p.begin(), p.end(), again.begin() + 9));
}

}  // namespace
}  // namespace listorama
