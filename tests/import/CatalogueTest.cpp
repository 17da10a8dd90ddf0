// The catalogue's endings, texts and file-level calls, and the loader opening the new kinds.
#include <gtest/gtest.h>

#include <set>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"
#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama {
namespace {

using test::Bytes;
using test::TempDir;

TEST(Catalogue, FilesOfProgramsMatchInAnyCase) {
  struct Case {
    const char* name;
    bool program;
  };
  const Case cases[] = {
      {"g.z80", true}, {"G.Z80", true},      {"g.Z80x", false}, {"g.Sna", false},
      {"p.81", true},  {"p.P", true},        {".p", true},      {"g.tap", true},
      {"G.TAP", true}, {"g.Tap", true},      {"g.tZx", true},   {"s.SZX", true},
      {"z.P81", true}, {"a.ZIP", true},      {"a.7Z", true},    {"a.tar.gz", true},
      {"a.Bz2", true}, {"a.xz", true},       {".tap", true},    {"readme.txt", false},
      {"tap", false},  {"g.tap.bak", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FindProgramEnding(c.name) != nullptr, c.program) << c.name;
}

TEST(Catalogue, NamesAsTheMachineShowsThem) {
  ProgramInfo info;
  info.name = std::string(
      "\x11\x05"
      "A\x60\x7F\x83\x90\xEF ",
      9);  // PAPER 5, A, £, ©, ▀, UDG A, LOAD
  EXPECT_EQ(ProgramNameText(info), "\u2411\u2405A\u00A3\u00A9\u2580\u24B6 LOAD  ");
  info.kind = MachineKind::ZX81;
  info.name =
      std::string("\x26\x1C\x00\x8B\x03\x08\xE1", 7);  // A 0 space, inverse ", ▀, grey, LPRINT
  EXPECT_EQ(ProgramNameText(info), "A0 \"\u2580\u2592 LPRINT ");
  info.source = {"games.zip", "side-a.tzx", "block 4"};
  EXPECT_EQ(SourceText(info), "games.zip \u203A side-a.tzx \u203A block 4");
  EXPECT_EQ(MachineName(MachineKind::Spectrum, MachineModel::Unknown), "Spectrum");
  EXPECT_EQ(MachineName(MachineKind::Spectrum, MachineModel::SpectrumPlus2A), "Spectrum +2A");
}

// The machines' table, which the names, the classes and the snapshot readers' paging read:
// a row out of place would give one model another's name and memory.
TEST(Catalogue, EveryModelHasItsRowOfFacts) {
  ASSERT_EQ(std::size(kMachineFacts), static_cast<std::size_t>(MachineModel::ZX80) + 1);
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < std::size(kMachineFacts); ++i) {
    const MachineFacts& f = kMachineFacts[i];
    SCOPED_TRACE(f.name);
    EXPECT_EQ(static_cast<std::size_t>(f.model), i);
    EXPECT_TRUE(names.insert(f.name).second);
    EXPECT_EQ(MachineName(f.kind, f.model), f.name);
    // Paging belongs to 128K-class Spectrums, whose RAM fills 0x4000-0xFFFF.
    EXPECT_TRUE(!f.pagedTop || (f.kind == MachineKind::Spectrum && f.pages == 3));
  }
  const struct {
    MachineModel model;
    MachineClass machineClass;
    bool basic128;
  } classes[] = {
      {MachineModel::Unknown, MachineClass::Unknown, false},
      {MachineModel::Spectrum16K, MachineClass::Spectrum48, false},
      {MachineModel::Spectrum48K, MachineClass::Spectrum48, false},
      {MachineModel::Timex, MachineClass::Spectrum48, false},
      {MachineModel::Spectrum128K, MachineClass::Spectrum128, true},
      {MachineModel::SpectrumPlus2A, MachineClass::Spectrum128, true},
      {MachineModel::Pentagon, MachineClass::Spectrum128, true},
      {MachineModel::SpectrumSE, MachineClass::Spectrum128, true},
      {MachineModel::ZX81, MachineClass::Unknown, false},
      {MachineModel::ZX80, MachineClass::Unknown, false},
  };
  for (const auto& c : classes) {
    SCOPED_TRACE(FactsOf(c.model).name);
    EXPECT_EQ(ClassOfModel(c.model), c.machineClass);
    EXPECT_EQ(Is128KModel(c.model), c.basic128);
  }
  EXPECT_EQ(MachineName(MachineKind::ZX81, MachineModel::Unknown), "ZX81");
  EXPECT_EQ(MachineName(MachineKind::ZX80, MachineModel::Unknown), "ZX80");
  EXPECT_EQ(MachineName(MachineKind::None, MachineModel::Unknown), "Spectrum");
  EXPECT_EQ(MemoryOf(MachineModel::Spectrum16K), 16384u);
  EXPECT_EQ(MemoryOf(MachineModel::SpectrumPlus3), kMemoryImageSize);
}

TEST(Catalogue, KeepsTheBytesOnlyOfTheProgramsAskedFor) {
  // Every program is described and counted whatever is asked; only the bytes asked for
  // stay, so listing a big collection holds one program at a time.
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("A"));
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("B"));
  const Bytes zip = test::MakeArchive("zip", "",
                                      {{"a.tap", test::Tap({h1, d1, h2, d2})},
                                       {"s.z80", test::MakeZ80(test::PatternImage(), 1, true)}});
  const ProgramList every = ReadPrograms("g.zip", zip);
  ASSERT_EQ(every.programs.size(), 3u);
  auto bytesOf = [](const ProgramList& list) {
    std::vector<std::size_t> sizes;
    for (const Program& p : list.programs) sizes.push_back(p.bytes.size());
    return sizes;
  };
  const std::vector<std::size_t> all = bytesOf(every);
  ASSERT_EQ(all[2], kMemoryImageSize);

  const ProgramList none = ReadPrograms("g.zip", zip, CatalogueRequest::Descriptions());
  EXPECT_EQ(bytesOf(none), (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_EQ(none.heldBytes, 0u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(SourceText(none.programs[i].info), SourceText(every.programs[i].info));
    EXPECT_EQ(none.programs[i].info.programLength, every.programs[i].info.programLength);
  }
  EXPECT_EQ(bytesOf(ReadPrograms("g.zip", zip, CatalogueRequest::One(3))),
            (std::vector<std::size_t>{0, 0, kMemoryImageSize}));

  std::vector<std::size_t> handed;
  CatalogueRequest each;
  each.each = [&](std::size_t n, const Program& p) {
    handed.push_back(n);
    EXPECT_EQ(p.bytes, every.programs[n - 1].bytes);
  };
  EXPECT_EQ(bytesOf(ReadPrograms("g.zip", zip, each)), (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_EQ(handed, (std::vector<std::size_t>{1, 2, 3}));

  // Bytes not kept do not count against the bound on what a file's programs hold.
  ProgramList nearlyFull;
  nearlyFull.heldBytes = detail::kMaxHeldBytes - 1;
  const CatalogueRequest descriptions = CatalogueRequest::Descriptions();
  nearlyFull.request = &descriptions;
  detail::ReadBudget budget;
  detail::ReadAny("g.zip", zip, {}, budget, nearlyFull);
  EXPECT_EQ(nearlyFull.programs.size(), 3u);
  EXPECT_TRUE(nearlyFull.problems.empty());

  // A program handed over from a damaged archive member says so as it is handed.
  std::vector<Bytes> blocks;  // long enough for what is cut off to leave whole programs
  for (int i = 0; i < 20000; ++i) {
    const auto [h, d] =
        test::SavedProgram("p" + std::to_string(i), test::SmallProgram(std::to_string(i * 7919)));
    blocks.push_back(h);
    blocks.push_back(d);
  }
  Bytes gz = test::MakeArchive("raw", "gzip", {{"data", test::Tap(blocks)}});
  gz.resize(gz.size() / 2);
  std::vector<std::string> damage;
  each.each = [&](std::size_t, const Program& p) { damage.push_back(p.info.damage); };
  const ProgramList cut = ReadPrograms("cut.tap.gz", gz, each);
  ASSERT_FALSE(damage.empty());
  EXPECT_EQ(damage.size(), cut.programs.size());
  EXPECT_NE(damage.back().find("archive member damaged"), std::string::npos) << damage.back();
}

TEST(Catalogue, OpenProgramFileCataloguesOrSaysWhyNot) {
  TempDir dir;
  const auto [h, d] = test::SavedProgram("prog", test::SmallProgram());
  test::WriteFile(dir / "t.tap", test::Tap({h, d, h, d}));
  auto opened = OpenProgramFile(dir / "t.tap");
  ASSERT_TRUE(opened.ok()) << opened.error().Message();
  EXPECT_EQ(opened->path, dir / "t.tap");
  EXPECT_EQ(opened->list.programs.size(), 2u);

  test::WriteFile(dir / "empty.tzx", test::Tzx({}));
  test::WriteFile(dir / "bad.szx", Bytes(10, 0));
  const std::pair<std::string, std::string> failures[] = {
      {"empty.tzx", "no BASIC program in " + dir / "empty.tzx"},
      {"bad.szx",
       "cannot read " + dir / "bad.szx" + ": not an .szx snapshot (no \"ZXST\" signature)"},
      {"missing.tap", "cannot open " + dir / "missing.tap" + ": No such file or directory"},
  };
  for (const auto& [name, message] : failures) {
    opened = OpenProgramFile(dir / name);
    ASSERT_FALSE(opened.ok()) << name;
    EXPECT_EQ(opened.error().Message(), message);
  }
}

TEST(LoadProgramFile, ListsTheFirstProgramOfATape) {
  TempDir dir;
  const test::BasicProgram first = test::SmallProgram("ONE");
  const auto [h1, d1] = test::SavedProgram("one", first);
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("TWO"));
  test::WriteFile(dir / "game.TZX",
                  test::Tzx({test::Tzx10(h1), test::Tzx10(d1), test::Tzx10(h2), test::Tzx10(d2)}));
  MemoryImage image;
  image.fill(0x55);
  MachineKind kind = MachineKind::ZX81;
  Result<std::string> r = LoadProgramFile(dir / "game.TZX", image, kind);
  ASSERT_TRUE(r) << r.error().Message();
  EXPECT_EQ(*r, "Listorama - game.TZX");
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_TRUE(
      std::equal(first.bytes.begin(), first.bytes.end(), image.begin() + 23755 - kImageBase));

  // The same through the reader entry the fuzz target uses.
  MemoryImage again{};
  const Bytes tzx = test::Tzx({test::Tzx10(h1), test::Tzx10(d1)});
  ByteReader in(tzx);
  ReadProgram("game.tzx", in, again, kind);
  EXPECT_EQ(again, image);

  test::WriteFile(dir / "none.tap", test::Tap({d1}));
  r = LoadProgramFile(dir / "none.tap", image, kind);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "no BASIC program in " + dir / "none.tap");
  EXPECT_TRUE(test::AllZero(image));
}

}  // namespace
}  // namespace listorama

namespace listorama {
namespace {

TEST(LoadProgramFile, TellsTheClassOfTheMachine) {
  TempDir dir;
  const MemoryImage image{};
  test::Bytes sna128 = test::MakeSna(image);
  sna128.resize(131103);  // 48K, PC, port 0x7FFD, TR-DOS flag, the five other banks
  std::vector<test::SzxPage> pages;
  for (int page : {5, 2, 0}) pages.push_back({page, Bytes(16384, 0), false});
  const auto [h, d] = test::SavedProgram("prog", test::SmallProgram());
  struct Case {
    const char* name;
    Bytes file;
    MachineClass machine;
  } cases[] = {
      {"v1.z80", test::MakeZ80(image, 1, true), MachineClass::Spectrum48},
      {"v2.z80", test::Z80Header(23, 3), MachineClass::Spectrum128},
      {"v3.z80", test::Z80Header(54, 3), MachineClass::Spectrum48},  // 48K + M.G.T. there
      {"refused.z80", test::Z80Header(54, 16), MachineClass::Unknown},
      {"noending", test::Z80Header(23, 4), MachineClass::Spectrum128},
      {"a.sna", test::MakeSna(image), MachineClass::Spectrum48},
      {"b.SNA", sna128, MachineClass::Spectrum128},
      {"a.zx", test::MakeZx(image), MachineClass::Spectrum48},
      {"a.p", test::Zx81PImage(), MachineClass::Unknown},
      {"plus2a.szx", test::MakeSzx(4, pages), MachineClass::Spectrum128},
      {"48.szx", test::MakeSzx(1, pages), MachineClass::Spectrum48},
      {"game.tap", test::Tap({h, d}), MachineClass::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir / c.name, c.file);
    MemoryImage loaded{};
    MachineKind kind = MachineKind::None;
    MachineClass machine = MachineClass::Spectrum48;
    ASSERT_TRUE(LoadProgramFile(dir / c.name, loaded, kind, &machine));
    EXPECT_EQ(machine, c.machine);
  }
}

// The loader over the one opener: an empty snapshot still reads (an empty image), an empty
// file of programs does not, and a file cut off at the limit with no program in what was
// read says there is none, as the loader always said.
TEST(LoadProgramFile, EdgesOfTheOneOpener) {
  TempDir dir;
  test::WriteFile(dir / "empty.sna", {});
  test::WriteFile(dir / "empty", {});
  test::WriteFile(dir / "empty.tap", {});
  Bytes big(kMaxProgramFileSize + 1, 0);
  test::WriteFile(dir / "big.tap", big);  // blocks of no bytes, no program
  const struct {
    const char* name;
    std::string expected;  // the caption, or the message of the failure
    bool read;
  } cases[] = {
      {"empty.sna", "Listorama - empty.sna", true},
      {"empty", "Listorama - empty", true},
      {"empty.tap", "cannot read " + dir / "empty.tap" + ": the file is empty", false},
      {"big.tap", "no BASIC program in " + dir / "big.tap", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage image;
    image.fill(0x55);
    MachineKind kind = MachineKind::ZX81;
    const Result<std::string> r = LoadProgramFile(dir / c.name, image, kind);
    EXPECT_EQ(r.ok() ? *r : r.error().Message(), c.expected);
    EXPECT_EQ(r.ok(), c.read);
    EXPECT_TRUE(test::AllZero(image));
  }
}

}  // namespace
}  // namespace listorama
