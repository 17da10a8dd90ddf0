// .szx snapshots (compressed and raw pages, the page at 0xC000, the traps real files carry),
// .p81 files, and the machine model the snapshot readers report.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;

Bytes Filled(std::uint8_t value) {
  Bytes page(16384, value);
  page[0] = static_cast<std::uint8_t>(value + 1);  // so a page is not one long run
  return page;
}

// The image slots as their fill values: 0x4000, 0x8000, 0xC000 (0 for an empty slot).
std::vector<int> Slots(const Program& p) {
  return {p.bytes[0x0001], p.bytes[0x4001], p.bytes[0x8001]};
}

TEST(SzxReader, LaysOutPagesFiveTwoAndThePagedOne) {
  std::vector<test::SzxPage> pages;
  for (int n = 0; n < 8; ++n)
    pages.push_back({n, Filled(static_cast<std::uint8_t>(0x10 * (n + 1))), n % 2 == 0});
  struct Case {
    int machine;
    int port7ffd;
    std::vector<int> slots;
    MachineModel model;
  };
  const Case cases[] = {
      {0, 3, {0x60, 0, 0}, MachineModel::Spectrum16K},         // 16K: page 5 only
      {1, 3, {0x60, 0x30, 0x10}, MachineModel::Spectrum48K},   // 48K: page 0 at 0xC000
      {2, 3, {0x60, 0x30, 0x40}, MachineModel::Spectrum128K},  // 128K: 7FFD & 7
      {4, 0x17, {0x60, 0x30, 0x80}, MachineModel::SpectrumPlus2A},
      {8, 7, {0x60, 0x30, 0x10}, MachineModel::Timex},    // TC2048
      {9, 7, {0x60, 0x30, 0x10}, MachineModel::Ts2068},   // TC2068
      {12, 7, {0x60, 0x30, 0x10}, MachineModel::Ts2068},  // TS2068
      {7, 1, {0x60, 0x30, 0x20}, MachineModel::Pentagon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const ProgramList list = ReadPrograms("snap.szx", test::MakeSzx(c.machine, pages, c.port7ffd));
    ASSERT_EQ(list.programs.size(), 1u);
    EXPECT_EQ(Slots(list.programs[0]), c.slots);
    EXPECT_EQ(list.programs[0].info.model, c.model);
    EXPECT_FALSE(list.programs[0].info.damaged()) << list.programs[0].info.damage;
  }
  EXPECT_TRUE(Is128KModel(MachineModel::SpectrumPlus2A));
  EXPECT_FALSE(Is128KModel(MachineModel::Timex));
  EXPECT_EQ(ClassOfModel(MachineModel::Timex), MachineClass::Spectrum48);
  EXPECT_EQ(ClassOfModel(MachineModel::Ts2068), MachineClass::Ts2068);
}

TEST(SzxReader, ReadsTheProgramThroughItsSystemVariables) {
  Bytes page5(16384, 0);
  auto poke = [&](int address, int value) {
    page5[address - 0x4000] = static_cast<std::uint8_t>(value & 0xFF);
    page5[address + 1 - 0x4000] = static_cast<std::uint8_t>(value >> 8);
  };
  poke(23635, 23755);                                          // PROG
  poke(23627, 23755 + 40);                                     // VARS
  poke(23641, 23755 + 47);                                     // E_LINE
  const Bytes other = test::SzxChunk("CRTR", Bytes(36, 'x'));  // chunks not read are skipped
  const ProgramList list = ReadPrograms(
      "snap.SZX", test::MakeSzx(1, {{5, page5, true}, {2, Filled(1), false}, {0, Filled(2), true}},
                                0, {other, test::SzxChunk("Z80R", Bytes(37, 0))}));
  ASSERT_EQ(list.programs.size(), 1u);
  const ProgramInfo& info = list.programs[0].info;
  EXPECT_EQ(info.programLength, 40u);
  EXPECT_EQ(info.variablesLength, 7u);
  EXPECT_TRUE(info.source.empty());

  MemoryImage image{};
  MachineKind kind = MachineKind::ZX81;
  PlaceProgram(list.programs[0], image, kind);
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_TRUE(std::equal(page5.begin(), page5.end(), image.begin()));
}

TEST(SzxReader, TrapsOfRealFiles) {
  const Bytes five = Filled(0x50);
  // No page 5 at all: a clear error, not an empty listing.
  ProgramList list = ReadPrograms("s.szx", test::MakeSzx(1, {{2, Filled(1), true}}));
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems, std::vector<std::string>{
                               "no RAM page 5 (the page with the system variables and program)"});

  // A chunk whose size runs past the end: the pages before it are kept.
  Bytes cut = test::MakeSzx(1, {{5, five, false}, {2, Filled(1), false}, {0, Filled(2), false}});
  cut.resize(cut.size() - 100);
  list = ReadPrograms("s.szx", cut);
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(Slots(list.programs[0]), (std::vector<int>{0x50, 1, 2}));
  EXPECT_EQ(list.programs[0].info.damage,
            "chunk RAMP runs past the end of the file; page 0 holds fewer than 16384 bytes");

  // Bytes after the last chunk too few for a chunk header.
  Bytes trailing =
      test::MakeSzx(1, {{5, five, false}, {2, Filled(1), false}, {0, Filled(2), false}});
  test::Append(trailing, Bytes{'R', 'A', 'M'});
  list = ReadPrograms("s.szx", trailing);
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].info.damage, "the file ends inside a chunk's header (3 bytes)");

  // A damaged zlib stream keeps what inflated; a missing page 2 is zero.
  Bytes spoilt = test::MakeSzx(2, {{5, five, true}});
  spoilt[spoilt.size() - 20] ^= 0xFF;
  list = ReadPrograms("s.szx", spoilt);
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].bytes[1], 0x50);
  EXPECT_EQ(list.programs[0].info.damage,
            "page 5 does not decompress to 16384 bytes; no RAM page 2; no RAM page 0");

  // Not an .szx at all, and a header cut short.
  for (const Bytes& b : {Bytes{'Z', 'X', 'S'}, Bytes(100, 0)}) {
    list = ReadPrograms("s.szx", b);
    EXPECT_TRUE(list.programs.empty());
    EXPECT_EQ(list.problems,
              std::vector<std::string>{"not an .szx snapshot (no \"ZXST\" signature)"});
  }
}

TEST(SnapshotModels, Z80HardwareModesAnd128KSna) {
  const MemoryImage image{};
  struct Case {
    int length;
    int mode;
    MachineModel model;
  };
  const Case cases[] = {
      {23, 0, MachineModel::Spectrum48K},     {23, 3, MachineModel::Spectrum128K},
      {54, 3, MachineModel::Spectrum48K},     {54, 4, MachineModel::Spectrum128K},
      {54, 7, MachineModel::SpectrumPlus3},   {54, 12, MachineModel::SpectrumPlus2},
      {54, 13, MachineModel::SpectrumPlus2A}, {54, 9, MachineModel::Pentagon},
      {23, 14, MachineModel::Timex},          {54, 15, MachineModel::Ts2068},
      {23, 128, MachineModel::Ts2068},        {54, 128, MachineModel::Ts2068},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << "/" << c.mode);
    const ProgramList list = ReadPrograms("g.z80", test::Z80Header(c.length, c.mode));
    ASSERT_EQ(list.programs.size(), 1u);
    EXPECT_EQ(list.programs[0].info.model, c.model);
  }
  EXPECT_EQ(ReadPrograms("g.z80", test::MakeZ80(image, 1, true)).programs[0].info.model,
            MachineModel::Spectrum48K);
  Bytes sna = test::MakeSna(image);
  EXPECT_EQ(ReadPrograms("g.sna", sna).programs[0].info.model, MachineModel::Spectrum48K);
  sna.resize(27 + 49152 + 4 + 5 * 16384);  // the 128K form: paging byte and the other banks
  EXPECT_EQ(ReadPrograms("g.sna", sna).programs[0].info.model, MachineModel::Spectrum128K);
  EXPECT_EQ(ReadPrograms("g.p", test::Zx81PImage()).programs[0].info.model, MachineModel::ZX81);
}

TEST(P81Reader, ReadsEachNamedProgramLikeAPFile) {
  const Bytes first = test::Zx81PImage("ONE"), second = test::Zx81PImage("TWO");
  Bytes p81 = test::Zx81Name("GAME1");
  test::Append(p81, first);
  test::Append(p81, test::Zx81Name("B"));
  test::Append(p81, second);
  p81.push_back(0x00);  // a stray byte after the last program is no program, and says so
  const ProgramList list = ReadPrograms("games.P81", p81);
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.problems,
            std::vector<std::string>{"program 3: 1 byte that is no ZX81 program, not read"});
  EXPECT_EQ(ProgramNameText(list.programs[0].info), "GAME1");
  EXPECT_EQ(ProgramNameText(list.programs[1].info), "B");
  EXPECT_EQ(SourceText(list.programs[1].info), "program 2");
  EXPECT_EQ(list.programs[1].info.programLength, 11u);
  EXPECT_EQ(list.programs[1].bytes, second);

  MemoryImage fromP81{}, fromP{};
  MachineKind kind{};
  PlaceProgram(list.programs[0], fromP81, kind);
  EXPECT_EQ(kind, MachineKind::ZX81);
  ByteReader in(first);
  ReadPFile(in, fromP);
  EXPECT_EQ(fromP81, fromP);
}

TEST(P81Reader, ACutOffProgramIsDamagedAndANamelessFileSaysSo) {
  Bytes p81 = test::Zx81Name("CUT");
  const Bytes image = test::Zx81PImage();
  test::Append(p81, image);
  p81.resize(p81.size() - 10);
  ProgramList list = ReadPrograms("c.p81", p81);
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].info.damage, "cut short (" + std::to_string(image.size() - 10) +
                                              " of " + std::to_string(image.size()) + " bytes)");
  list = ReadPrograms("c.p81", Bytes(50, 0x26));
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems, std::vector<std::string>{"no ZX81 program name found"});
}

}  // namespace
}  // namespace listorama
