// ZX80 programs (.o, .80): the memory from 0x4000 to E_LINE, catalogued as a ZX80's, its
// damage said, and told apart from the object files that share the .o ending.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "FixtureWriters.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;
using test::Zx80Image;
using test::Zx80Line;

// 10 PRINT "HI", 20 GO TO 10; variable A = 5.
Bytes TwoLines() {
  Bytes program = Zx80Line(10, {0xF4, 0x01, 0x2D, 0x2E, 0x01});
  test::Append(program, Zx80Line(20, {0xEC, 0x1D, 0x1C}));
  return program;
}

TEST(Zx80Reader, EndingsSetTheZx80) {
  for (const char* name : {"game.o", "GAME.O", "game.80"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(FindProgramEnding(name), nullptr);
    EXPECT_EQ(FindProgramEnding(name)->file, FileKind::Zx80);
    EXPECT_EQ(FindProgramEnding(name)->kind, MachineKind::ZX80);
  }
  EXPECT_EQ(FindProgramEnding("game.O80"), nullptr);
  EXPECT_EQ(FindProgramEnding("game.Z80")->file, FileKind::Z80);  // .80 hides no .z80
  EXPECT_EQ(ProgramEndingList(MachineKind::ZX80), ".80 .o");
}

TEST(Zx80Reader, CataloguesAndPlacesTheMemoryFrom0x4000) {
  const Bytes file = Zx80Image(TwoLines(), {0x66, 0x05, 0x00});
  const ProgramList list = ReadPrograms("game.o", file);
  ASSERT_EQ(list.programs.size(), 1u);
  ASSERT_TRUE(list.problems.empty());
  const Program& p = list.programs[0];
  EXPECT_EQ(p.info.kind, MachineKind::ZX80);
  EXPECT_EQ(p.info.model, MachineModel::ZX80);
  EXPECT_EQ(MachineName(p.info.kind, p.info.model), "ZX80");
  EXPECT_EQ(p.info.programLength, TwoLines().size());
  EXPECT_EQ(p.info.variablesLength, 4u);  // A = 5 and the 0x80
  EXPECT_EQ(p.info.damage, "");
  EXPECT_TRUE(p.info.name.empty());  // a .o file holds no name

  MemoryImage image{};
  MachineKind kind = MachineKind::None;
  PlaceProgram(p, image, kind);
  EXPECT_EQ(kind, MachineKind::ZX80);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), image.begin()));
  EXPECT_EQ(ClassOfModel(p.info.model), MachineClass::Unknown);
}

TEST(Zx80Reader, LoaderReadsAtMost16K) {
  Bytes big = Zx80Image(TwoLines());
  big.resize(20000, 0x55);
  MemoryImage image{};
  MachineKind kind = MachineKind::Spectrum;
  ByteReader in(big);
  ReadProgram("big.80", in, image, kind);
  EXPECT_EQ(kind, MachineKind::ZX80);
  EXPECT_EQ(image[16383], 0x55);
  EXPECT_EQ(image[16384], 0);  // a ZX80 has 16K at most
}

TEST(Zx80Reader, SaysWhatIsDamaged) {
  Bytes noNewline = Zx80Line(10, {0xF4, 0x1D});
  test::Append(noNewline, Zx80Line(20, {0xFE, 0x26, 0x27}, false));
  Bytes shortFile = Zx80Image(TwoLines());
  shortFile.resize(shortFile.size() - 3);
  Bytes varsPastELine = Zx80Image(TwoLines());
  varsPastELine[0x09] = 0x50;  // VARS 0x50xx, beyond E_LINE
  Bytes varsBelowProgram = Zx80Image(TwoLines());
  varsBelowProgram[0x08] = 0x10;
  varsBelowProgram[0x09] = 0x40;
  Bytes elinePast16K = Zx80Image(TwoLines());
  elinePast16K[0x0B] = 0x80;
  const struct Case {
    const char* name;
    Bytes file;
    const char* damage;
  } cases[] = {
      {"intact", Zx80Image(TwoLines()), ""},
      {"system variables cut", Bytes(30, 0), "cut short in the system variables (30 of 40 bytes)"},
      {"VARS past the file", shortFile, "cut short (52 of 55 bytes)"},
      {"VARS past E_LINE", varsPastELine, "VARS (20534) and E_LINE (16439) frame no program"},
      {"VARS inside the system variables", varsBelowProgram,
       "VARS (16400) and E_LINE (16439) frame no program"},
      {"E_LINE past 16K", elinePast16K, "VARS (16438) and E_LINE (32823) frame no program"},
      {"line without its NEWLINE", Zx80Image(noNewline),
       "line 20 runs into the variables without its NEWLINE"},
      {"no program at all", Zx80Image({}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list = ReadPrograms("d.o", c.file);
    ASSERT_EQ(list.programs.size(), 1u);
    EXPECT_EQ(list.programs[0].info.damage, c.damage);
  }
}

TEST(Zx80Reader, ImagesAreToldFromObjectFiles) {
  Bytes elf(64, 0);
  elf[0] = 0x7F;
  elf[1] = 'E';
  elf[2] = 'L';
  elf[3] = 'F';
  Bytes noEndMarker = Zx80Image(TwoLines());
  noEndMarker.back() = 0x00;
  Bytes cut = Zx80Image(TwoLines());
  cut.pop_back();
  Bytes highLine = Zx80Image(TwoLines());
  highLine[40] = 0x40;
  Bytes longer = Zx80Image(TwoLines());
  longer.resize(longer.size() + 27, 0);  // as some machines save it, with bytes after E_LINE
  const struct Case {
    const char* name;
    Bytes bytes;
    bool zx80;
  } cases[] = {
      {"ZX80 image", Zx80Image(TwoLines()), true},
      {"with bytes after E_LINE", longer, true},
      {"no program, only the 0x80", Zx80Image({}), true},
      {"ELF object", elf, false},
      {"empty", {}, false},
      {"system variables only", Bytes(40, 0), false},
      {"no 0x80 below E_LINE", noEndMarker, false},
      {"E_LINE past the bytes", cut, false},
      {"first line number from 0x4000", highLine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LooksLikeZx80Image(c.bytes), c.zx80);
    EXPECT_EQ(HeadIsProgram(*FindProgramEnding("f.o"), c.bytes), c.zx80);
  }
  EXPECT_TRUE(EndingSharedWithOtherFiles(*FindProgramEnding("f.o")));
  EXPECT_TRUE(EndingSharedWithOtherFiles(*FindProgramEnding("F.O")));
  EXPECT_FALSE(EndingSharedWithOtherFiles(*FindProgramEnding("f.80")));  // only the ZX80's
  EXPECT_FALSE(EndingSharedWithOtherFiles(*FindProgramEnding("f.p")));
}

TEST(Zx80Reader, ArchivesPassOverObjectFiles) {
  Bytes elf(64, 0);
  elf[0] = 0x7F;
  const Bytes zip = test::MakeArchive(
      "zip", "", {{"src/main.o", elf}, {"game.o", Zx80Image(TwoLines())}, {"x.80", elf}});
  const ProgramList list = ReadPrograms("all.zip", zip);
  ASSERT_EQ(list.programs.size(), 2u);  // a .80 is a ZX80's whatever it holds
  EXPECT_EQ(list.programs[0].info.source, (std::vector<std::string>{"game.o"}));
  EXPECT_EQ(list.programs[0].info.damage, "");
  EXPECT_EQ(list.programs[1].info.source, (std::vector<std::string>{"x.80"}));
  EXPECT_NE(list.programs[1].info.damage, "");
}

}  // namespace
}  // namespace listorama
