// +D/DISCiPLE disks (.mgt with the sides interleaved, .img with one side after the other):
// the ZX BASIC files of the directory followed along their chains of sectors, SAM Coupé
// files named and passed over, and chains that break, loop or leave the disk.
#include <gtest/gtest.h>

#include <functional>

#include "DriveFixtures.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;

// 12 sectors: after a file of 14 its chain crosses into the next track.
test::BasicProgram LongProgram() {
  return test::SmallProgram(std::string(6000, 'L'));
}

std::vector<test::MgtFile> SampleFiles() {
  test::MgtFile code{4, "screen", Bytes(6912, 0x55), 0, 0};
  test::MgtFile sam{16, "sambasic", test::SmallProgram().bytes, 24, 10};
  return {test::MgtBasic("loader", test::SmallProgram(), 0), code, sam,
          test::MgtBasic("long", LongProgram(), 0xFFFF),
          test::MgtBasic("end", test::SmallProgram("E"))};
}

TEST(MgtReader, ListsTheBasicFilesOfBothLayoutsAndNamesSamFiles) {
  for (const char* name : {"disk.mgt", "DISK.IMG"}) {
    SCOPED_TRACE(name);
    const bool img = std::string(name).ends_with("IMG");
    const ProgramList list = ReadPrograms(name, test::Mgt(SampleFiles(), img));
    EXPECT_EQ(test::Listed(list), (std::vector<std::string>{
                                      "disk file loader|loader    |0|24+7",
                                      "disk file long|long      |-|6022+7",
                                      "disk file end|end       |10|23+7",
                                  }));
    EXPECT_EQ(
        list.problems,
        (std::vector<std::string>{"disk file sambasic: a SAM Coupé BASIC program, not listed"}));
    ASSERT_EQ(list.programs.size(), 3u);
    EXPECT_EQ(list.programs[1].bytes, LongProgram().bytes);
    EXPECT_EQ(list.programs[1].layout, ProgramLayout::Tape);
  }
  EXPECT_EQ(FindProgramEnding("x.MGT")->file, FileKind::Mgt);
}

TEST(MgtReader, DamageCostsOnlyTheDamagedFile) {
  const test::BasicProgram p = test::SmallProgram();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;  // done to the middle file, the second entry
    std::string listed;                 // its line in Listed, "" for none
    std::string damage;
  };
  // The middle file is the long one: 13 sectors from track 4 sector 2.
  const std::size_t entry = 256;
  const auto link = [](int sector) { return test::MgtOffset(4, sector) + 510; };
  const Case cases[] = {
      {"a chain that loops",
       [&](Bytes& d) {
         d[link(3)] = 4;  // the second sector leads back to the first
         d[link(3) + 1] = 2;
       },
       "disk file long|long      |-|1011+0|damaged",
       "its chain of sectors comes back to track 4, sector 2"},
      {"a chain that leaves the disk",
       [&](Bytes& d) {
         d[link(2)] = 90;  // track 90 lies on no side
       },
       "disk file long|long      |-|501+0|damaged",
       "sector 2 of its chain (track 90, sector 3) lies outside the disk"},
      {"a sector number past 10", [&](Bytes& d) { d[link(2) + 1] = 11; },
       "disk file long|long      |-|501+0|damaged",
       "sector 2 of its chain (track 4, sector 11) lies outside the disk"},
      {"a chain that ends early",
       [&](Bytes& d) {
         d[link(2)] = 0;
         d[link(2) + 1] = 0;
       },
       "disk file long|long      |-|501+0|damaged",
       "its sectors hold 501 of the 6029 bytes its entry gives"},
      {"a file header unlike the entry's", [&](Bytes& d) { d[test::MgtOffset(4, 2) + 7] = 0x55; },
       "disk file long|long      |-|6022+7|damaged",
       "the header at the start of the file differs from its directory entry's"},
      {"an erased entry", [&](Bytes& d) { d[entry] = 0; }, "", ""},
      {"a first sector outside the disk", [&](Bytes& d) { d[entry + 13] = 210; },
       "disk file long|long      |-|0+0|damaged",
       "sector 1 of its chain (track 210, sector 2) lies outside the disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes disk =
        test::Mgt({test::MgtBasic("first", p), test::MgtBasic("long", LongProgram(), 0xFFFF),
                   test::MgtBasic("last", p)});
    c.spoil(disk);
    const ProgramList list = ReadPrograms("d.mgt", disk);
    std::vector<std::string> expected = {"disk file first|first     |10|24+7"};
    if (!c.listed.empty()) expected.push_back(c.listed);
    expected.push_back("disk file last|last      |10|24+7");
    EXPECT_EQ(test::Listed(list), expected);
    if (!c.damage.empty() && list.programs.size() == 3) {
      EXPECT_EQ(list.programs[1].info.damage, c.damage);
    }
  }
}

TEST(MgtReader, ShortImagesAndOtherDisksSayWhat) {
  const test::BasicProgram p = test::SmallProgram();
  const Bytes disk = test::Mgt({test::MgtBasic("first", p), test::MgtBasic("long", LongProgram())});
  // Cut inside the long file's third sector, then inside the directory.
  ProgramList list =
      ReadPrograms("d.mgt", Bytes(disk.begin(), disk.begin() + test::MgtOffset(4, 4) + 100));
  EXPECT_EQ(test::Listed(list),
            (std::vector<std::string>{"disk file first|first     |10|24+7",
                                      "disk file long|long      |10|1111+0|damaged"}));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.programs[1].info.damage, "cut short by the end of the image (1111 of 6029 bytes)");
  list = ReadPrograms("d.mgt", Bytes(disk.begin(), disk.begin() + 300));
  EXPECT_EQ(test::Listed(list),
            (std::vector<std::string>{"disk file first|first     |10|0+0|damaged"}));
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"the image ends inside the directory (entry 2 of 80)"}));

  // A TR-DOS disk named .img is one; a PC's or a QL's disk is no +D disk.
  list = ReadPrograms("tr.img", test::Trd({test::TrdosBasic("boot", p)}));
  EXPECT_EQ(test::Listed(list), (std::vector<std::string>{"disk file boot|boot    |10|24+7"}));
  Bytes pc(819200, 0);
  pc[0] = 0xEB;
  pc[510] = 0x55;
  pc[511] = 0xAA;
  list = ReadPrograms("pc.img", pc);
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems, (std::vector<std::string>{"a PC disk image, not a +D/DISCiPLE disk"}));
  Bytes ql(819200, 0);
  std::copy_n("QL5A", 4, ql.begin());
  list = ReadPrograms("ql.mgt", ql);
  EXPECT_EQ(list.problems, (std::vector<std::string>{"a QL disk image, not a +D/DISCiPLE disk"}));
}

}  // namespace
}  // namespace listorama
