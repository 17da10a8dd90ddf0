// +3 disk images (.dsk, standard and extended): the geometry from the disk spec or the
// default, the CP/M directory, each file's +3DOS header; damaged sectors mark the programs
// whose bytes they hold and nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "DiskFixtures.h"
#include "import/Catalogue.h"
#include "import/ImportDetail.h"

namespace listorama {
namespace {

using test::Bytes;
using test::DiskFile;
using test::DskTrack;

// "source|name|LINE|program+variables|damage".
std::vector<std::string> Summary(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs) {
    const ProgramInfo& i = p.info;
    out.push_back(SourceText(i) + "|" + i.name + "|" +
                  (i.autostart ? std::to_string(*i.autostart) : "-") + "|" +
                  std::to_string(i.programLength) + "+" + std::to_string(i.variablesLength) + "|" +
                  i.damage);
  }
  return out;
}

// LOADER.BAS in block 2, SCREEN$ (CODE) in blocks 3-9, GAME.BAS in block 10 (its two
// sectors), a CP/M file
// without a header in block 11, a deleted program in block 12.
std::vector<DiskFile> Files() {
  return {{"LOADER.BAS", test::Plus3DosProgram(test::SmallProgram("LOAD"), 10)},
          {"SCREEN$",
           test::Plus3DosFile(Bytes(6912, 0x38), {.type = 3, .length = 6912, .param1 = 16384})},
          {"GAME.BAS", test::Plus3DosProgram(test::SmallProgram(std::string(600, 'G')), 9999)},
          {"README.TXT", Bytes(300, 'x'), 3},
          {"OLD.BAS", test::Plus3DosProgram(test::SmallProgram("OLD"), 1), 0, true}};
}

const std::string kLoader = "disk file LOADER.BAS|LOADER.BAS|10|26+7|";
const std::string kGame = "disk file GAME.BAS|GAME.BAS|9999|622+7|";
const std::string kReadme = "disk file README.TXT (user 3): no +3DOS header, skipped";

TEST(DskReader, ListsTheProgramsOfAPlus3DiskInEitherLayout) {
  const ProgramList standard =
      ReadPrograms("d.dsk", test::MakeDsk(test::Plus3Disk(Files()), 40, 1, false));
  EXPECT_EQ(Summary(standard), (std::vector<std::string>{kLoader, kGame}));
  EXPECT_EQ(standard.problems, std::vector<std::string>{kReadme});
  ASSERT_EQ(standard.programs.size(), 2u);
  EXPECT_EQ(standard.programs[0].info.model, MachineModel::SpectrumPlus3);
  EXPECT_EQ(standard.programs[1].bytes, test::SmallProgram(std::string(600, 'G')).bytes);

  const ProgramList extended =
      ReadPrograms("D.DSK", test::MakeDsk(test::Plus3Disk(Files()), 40, 1, true));
  EXPECT_EQ(Summary(extended), Summary(standard));
  EXPECT_EQ(extended.problems, standard.problems);
}

// Each case changes the disk of Files(), written in the extended layout.
TEST(DskReader, ReadsWhatCanBeReadAndMarksTheRest) {
  const auto [gameTrack, gameIndex] = test::DataSector(10 * 1024);
  const std::string gameSector =
      "track " + std::to_string(gameTrack) + " sector " + std::to_string(gameIndex + 1);
  struct Case {
    const char* what;
    std::function<void(std::vector<DskTrack>&)> change;
    std::vector<std::string> programs;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"no disk spec: the default +3 format",
       [](std::vector<DskTrack>& t) { t = test::Plus3Disk(Files(), false); },
       {kLoader, kGame},
       {kReadme}},
      {"the CPC data format",
       [](std::vector<DskTrack>& t) { t = test::Plus3Disk(Files(), false, true); },
       {kLoader, kGame},
       {kReadme}},
      {"sectors stored out of order",
       [](std::vector<DskTrack>& t) {
         for (DskTrack& track : t) std::reverse(track.sectors.begin(), track.sectors.end());
       },
       {kLoader, kGame},
       {kReadme}},
      {"the sector of a file's header missing",
       [&](std::vector<DskTrack>& t) {
         auto& s = t[gameTrack].sectors;
         s.erase(s.begin() + gameIndex);
       },
       {kLoader},
       {"disk file GAME.BAS: " + gameSector + " is missing; its header cannot be read, skipped",
        kReadme}},
      {"a sector of a program missing",
       [&](std::vector<DskTrack>& t) {
         auto& s = t[gameTrack].sectors;
         s.erase(s.begin() + gameIndex + 1);
       },
       {kLoader, kGame + "track " + std::to_string(gameTrack) + " sector " +
                     std::to_string(gameIndex + 2) + " is missing"},
       {kReadme}},
      {"a CRC error",
       [&](std::vector<DskTrack>& t) {
         t[gameTrack].sectors[gameIndex].st1 = 0x20;  // data error
         t[gameTrack].sectors[gameIndex].st2 = 0x20;  // in the data field
       },
       {kLoader, kGame + gameSector + " has a CRC error"},
       {kReadme}},
      {"a weak sector stored twice",
       [&](std::vector<DskTrack>& t) {
         Bytes& data = t[gameTrack].sectors[gameIndex].data;
         Bytes other = data;
         other[200] ^= 0xFF;
         test::Append(data, other);
       },
       {kLoader, kGame + gameSector + " is weak (2 copies; the first is read)"},
       {kReadme}},
      {"a sector stored short",
       [&](std::vector<DskTrack>& t) { t[gameTrack].sectors[gameIndex].data.resize(300); },
       {kLoader, kGame + gameSector + " holds 300 of its 512 bytes"},
       {kReadme}},
      {"an absent track",
       [&](std::vector<DskTrack>& t) { t[gameTrack].absent = true; },
       {kLoader},
       {"disk file GAME.BAS: track " + std::to_string(gameTrack) +
            " is missing; its header cannot be read, skipped",
        "disk file README.TXT (user 3): track " + std::to_string(gameTrack) +
            " is missing; its header cannot be read, skipped"}},
      {"a file whose records end before its program",
       [](std::vector<DskTrack>& t) {
         t[1].sectors[0].data[2 * 32 + 15] = 1;  // GAME.BAS: one record, its header
       },
       {kLoader,
        "disk file GAME.BAS|GAME.BAS|9999|0+0|the disk holds 0 of the 629 bytes its "
        "header gives"},
       {kReadme}},
      {"a block outside the disk",
       [](std::vector<DskTrack>& t) { t[1].sectors[0].data[2 * 32 + 16] = 200; },
       {kLoader},
       {"disk file GAME.BAS: block 200 lies outside the disk; its header cannot be read, skipped",
        kReadme}},
      {"the directory's first sector missing",
       [](std::vector<DskTrack>& t) { t[1].sectors.erase(t[1].sectors.begin()); },
       {},
       {"directory: track 1 sector 1 is missing", "the disk's directory holds no files"}},
      {"an Amstrad CPC disk",
       [](std::vector<DskTrack>& t) {
         t = test::Plus3Disk({{"GAME.BIN", test::AmsdosFile("GAME    BIN", Bytes(100, 1))}}, false,
                             true);
       },
       {},
       {"an Amstrad CPC disk (its files have AMSDOS headers, none a +3DOS one); nothing is "
        "listed"}},
      {"no +3 file system",
       [](std::vector<DskTrack>& t) {
         for (DskTrack& track : t)
           for (auto& s : track.sectors) std::fill(s.data.begin(), s.data.end(), 0x47);
       },
       {},
       {"no +3 file system: the directory makes no sense (64 entries of no file); nothing is "
        "listed"}},
  };
  for (const Case& c : cases) {
    std::vector<DskTrack> tracks = test::Plus3Disk(Files());
    c.change(tracks);
    const ProgramList list = ReadPrograms("d.dsk", test::MakeDsk(tracks, 40, 1, true));
    EXPECT_EQ(Summary(list), c.programs) << c.what;
    EXPECT_EQ(list.problems, c.problems) << c.what;
  }
}

TEST(DskReader, SaysWhatIsNoDiskImage) {
  const Bytes disk = test::MakeDsk(test::Plus3Disk(Files()), 40, 1, true);
  struct Case {
    const char* what;
    Bytes bytes;
    std::string problem;
  };
  const Case cases[] = {
      {"no signature", Bytes(200000, 0),
       "not a CPCEMU disk image (no \"MV - CPC\" or \"EXTENDED CPC DSK\" signature)"},
      {"cut inside the disk information", Bytes(disk.begin(), disk.begin() + 100),
       "the file ends inside the disk information block (100 of 256 bytes)"},
      {"cut inside track 0", Bytes(disk.begin(), disk.begin() + 256 + 300),
       "track 0 is cut short by the end of the file"},
  };
  for (const Case& c : cases) {
    const ProgramList list = ReadPrograms("d.dsk", c.bytes);
    EXPECT_TRUE(list.programs.empty()) << c.what;
    ASSERT_FALSE(list.problems.empty()) << c.what;
    EXPECT_EQ(list.problems.front(), c.problem) << c.what;
  }
}

}  // namespace
}  // namespace listorama
