// +3DOS files: the 128-byte header told by its signature, whatever the name, and the program
// after it placed as LOAD places it; damage marks the program and costs nothing else.
#include <gtest/gtest.h>

#include "DiskFixtures.h"
#include "engine/Dialect.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;
using test::TempDir;

using test::Word;

// "source|LINE|program+variables|damage".
std::vector<std::string> Summary(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs) {
    const ProgramInfo& i = p.info;
    out.push_back(SourceText(i) + "|" + (i.autostart ? std::to_string(*i.autostart) : "-") + "|" +
                  std::to_string(i.programLength) + "+" + std::to_string(i.variablesLength) + "|" +
                  i.damage);
  }
  return out;
}

TEST(Plus3DosFile, ReadsTheHeaderAndMarksWhatIsWrong) {
  const test::BasicProgram game = test::SmallProgram();  // 24 + 7 bytes
  const Bytes intact = test::Plus3DosProgram(game, 10);
  Bytes cut = intact;
  cut.resize(cut.size() - 11);
  struct Case {
    const char* what;
    Bytes file;
    std::vector<std::string> programs;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"intact", intact, {"|10|24+7|"}, {}},
      {"no LINE", test::Plus3DosProgram(game, 32768), {"|-|24+7|"}, {}},
      {"LINE 0", test::Plus3DosProgram(game, 0), {"|0|24+7|"}, {}},
      {"bad checksum",
       test::Plus3DosFile(game.bytes, {.length = 31, .param2 = 24, .badChecksum = true}),
       {"|10|24+7|+3DOS header checksum mismatch"},
       {}},
      {"cut short", cut, {"|10|20+0|the file holds 20 of the 31 bytes its header gives"}, {}},
      {"variables offset past the program",
       test::Plus3DosFile(game.bytes, {.length = 31, .param2 = 40}),
       {"|10|31+0|variables offset past the end of the program"},
       {}},
      {"file length short of the program",
       test::Plus3DosFile(game.bytes, {.length = 31, .param2 = 24, .fileLength = 140}),
       {"|10|24+7|the header's file length (140 bytes) is shorter than its program"},
       {}},
      // The version byte does not make a program NextBASIC: NextZXOS leaves it 0 too.
      {"another version",
       test::Plus3DosFile(game.bytes, {.length = 31, .param2 = 24, .version = 1}),
       {"|10|24+7|"},
       {}},
      {"CODE",
       test::Plus3DosFile(Bytes(6912), {.type = 3, .length = 6912, .param1 = 16384}),
       {},
       {"a +3DOS CODE file, not a program"}},
      {"header cut short",
       Bytes(intact.begin(), intact.begin() + 100),
       {},
       {"the file ends inside its +3DOS header (100 of 128 bytes)"}},
      {"no header", game.bytes, {}, {"not a +3DOS file (no \"PLUS3DOS\" signature)"}},
  };
  for (const Case& c : cases) {
    const ProgramList list = ReadPrograms("GAME.BAS", c.file);
    EXPECT_EQ(Summary(list), c.programs) << c.what;
    EXPECT_EQ(list.problems, c.problems) << c.what;
  }

  const ProgramList list = ReadPrograms("game.bas", intact);
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].info.model, MachineModel::Unknown);
  MemoryImage image;
  image.fill(0x55);
  MachineKind kind = MachineKind::ZX81;
  PlaceProgram(list.programs[0], image, kind);
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_EQ(Word(image, 23635), 23755);       // PROG
  EXPECT_EQ(Word(image, 23627), 23755 + 24);  // VARS
  EXPECT_EQ(Word(image, 23641), 23755 + 31);  // E_LINE
  EXPECT_TRUE(std::equal(game.bytes.begin(), game.bytes.end(), image.begin() + 23755 - kImageBase));
}

// The endings .bas and .p3 in any case, and a name without a known ending by the signature;
// a known ending keeps its own rule.
TEST(Plus3DosFile, IsToldByItsEndingOrByItsFirstBytes) {
  const test::BasicProgram game = test::SmallProgram("P3");
  const Bytes file = test::Plus3DosProgram(game, 20);
  for (const char* name : {"g.bas", "G.BAS", "g.p3", "G.P3", "GAME", "GAME.B", "disk/LOADER."}) {
    const ProgramList list = ReadPrograms(name, file);
    EXPECT_EQ(Summary(list), (std::vector<std::string>{"|20|24+7|"})) << name;
  }
  EXPECT_EQ(FindProgramEnding("x.Bas")->file, FileKind::Plus3Dos);
  EXPECT_EQ(FindProgramEnding("x.p3")->file, FileKind::Plus3Dos);
  const ProgramList z80 = ReadPrograms("game.z80", file);  // a snapshot, however it starts
  ASSERT_EQ(z80.programs.size(), 1u);
  EXPECT_EQ(z80.programs[0].layout, ProgramLayout::Snapshot);

  // The loader and the file-level calls tell it the same way.
  TempDir dir;
  test::WriteFile(dir / "LOADER", file);
  MemoryImage image{};
  MachineKind kind = MachineKind::ZX81;
  const Result<std::string> caption = LoadProgramFile(dir / "LOADER", image, kind);
  ASSERT_TRUE(caption) << caption.error().Message();
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_EQ(Word(image, 23635), 23755);
  EXPECT_TRUE(std::equal(game.bytes.begin(), game.bytes.end(), image.begin() + 23755 - kImageBase));
  MemoryImage other{};
  const Result<OpenedFile> opened = OpenProgramFile(dir / "LOADER", other, kind);
  ASSERT_TRUE(opened) << opened.error().Message();
  EXPECT_FALSE(opened->placed);
  ASSERT_EQ(opened->list.programs.size(), 1u);
  EXPECT_EQ(opened->list.programs[0].info.autostart, 20);

  // Archive members are picked by their endings.
  const ProgramList zip = ReadPrograms(
      "a.zip", test::MakeArchive("zip", "", {{"GAME.BAS", file}, {"x.txt", file}, {"p.P3", file}}));
  EXPECT_EQ(Summary(zip), (std::vector<std::string>{"GAME.BAS|20|24+7|", "p.P3|20|24+7|"}));
}

// Lines whose codes open statements in NextBASIC and in Beta BASIC alike: what holds them is
// what tells NextBASIC's +3DOS files from Beta BASIC's tapes.
TEST(Plus3DosFile, TellsAutoThatACodesTieIsNextBasic) {
  test::BasicProgram both;
  both.bytes = {
      0x00, 0x0A, 0x03, 0x00, 0x91, 'm',  0x0D,        // 10 DEFPROC m (Beta's BLANK)
      0x00, 0x14, 0x02, 0x00, 0x92, 0x0D,              // 20 ENDPROC (CLOCK)
      0x00, 0x1E, 0x05, 0x00, 0x93, 'm',  ':',  0x97,  // 30 PROC m: REPEAT (DO, ENDIF)
      0x0D,
  };
  both.programLength = both.bytes.size();
  const Bytes file = test::Plus3DosProgram(both);
  const auto [header, data] = test::SavedProgram("both", both);
  const test::DiskFile onDisk{"BOTH.BAS", file};
  const struct {
    const char* name;
    ProgramList list;
    Dialect dialect;
  } cases[] = {
      {"a +3DOS file", ReadPrograms("both.bas", file), Dialect::Next},
      {"a +3 disk's file",
       ReadPrograms("d.dsk", test::MakeDsk(test::Plus3Disk({onDisk}), 40, 1, false)),
       Dialect::Next},
      {"a zip's member", ReadPrograms("a.zip", test::MakeArchive("zip", "", {{"BOTH.BAS", file}})),
       Dialect::Next},
      {"a tape", ReadPrograms("both.tap", test::Tap({header, data})), Dialect::Beta},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.list.programs.size(), 1u);
    MemoryImage scratch{};
    EXPECT_EQ(ProgramDialect(c.list.programs[0], ListingOptions{}, scratch).dialect, c.dialect);
  }
}

}  // namespace
}  // namespace listorama
