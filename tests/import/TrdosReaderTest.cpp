// TR-DOS disks (.trd), their .scl archives and Hobeta files: every BASIC file listed with
// its name, LINE and lengths, the rest passed over, and damage that costs only its file.
#include <gtest/gtest.h>

#include "DriveFixtures.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;

using test::Word;

// A disk of a loader, a CODE file, a deleted program, a game saved without LINE and a
// program of more than one sector.
std::vector<test::TrdosFile> SampleFiles() {
  const test::BasicProgram big = [] {
    test::BasicProgram p = test::SmallProgram(std::string(300, 'X'));
    return p;
  }();
  test::TrdosFile code;
  code.name = "screen";
  code.type = 'C';
  code.start = 16384;
  code.length = 6912;
  code.body = Bytes(6912, 0x55);
  test::TrdosFile deleted = test::TrdosBasic("old", test::SmallProgram("OLD"));
  deleted.deleted = true;
  return {test::TrdosBasic("boot", test::SmallProgram(), 1), code, deleted,
          test::TrdosBasic("game", test::SmallProgram("GAME"), std::nullopt),
          test::TrdosBasic("big", big, 9999)};
}

const std::vector<std::string> kSampleListed = {
    "disk file boot|boot    |1|24+7",
    "disk file game|game    |-|26+7",
    "disk file big|big     |9999|322+7",
};

TEST(TrdosReader, ListsEveryBasicFileOfTheDiskAndPlacesItAsLoadDoes) {
  const ProgramList list = ReadPrograms("disk.trd", test::Trd(SampleFiles()));
  EXPECT_EQ(test::Listed(list), kSampleListed);
  EXPECT_TRUE(list.problems.empty());
  ASSERT_EQ(list.programs.size(), 3u);
  // The slack after the autostart, and the autostart itself, are not the program's.
  const test::BasicProgram game = test::SmallProgram("GAME");
  EXPECT_EQ(list.programs[1].bytes, game.bytes);
  EXPECT_EQ(list.programs[0].info.model, MachineModel::Unknown);

  MemoryImage image{};
  MachineKind kind = MachineKind::ZX81;
  PlaceProgram(list.programs[1], image, kind);
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_EQ(Word(image, 23627), 23755 + 26);  // VARS
  EXPECT_EQ(Word(image, 23641), 23755 + 33);  // E_LINE
}

// The same files on a .trd and in an .scl list alike; a Hobeta file holds one of them.
TEST(TrdosReader, SclAndHobetaListAsTheDiskOfTheSameFiles) {
  const std::vector<test::TrdosFile> files = SampleFiles();
  const ProgramList trd = ReadPrograms("disk.trd", test::Trd(files));
  const ProgramList scl = ReadPrograms("DISK.SCL", test::Scl(files));
  EXPECT_EQ(test::Listed(scl), test::Listed(trd));
  // Images named .dsk, which +3 disks share, are told by their bytes.
  const ProgramList dsk = ReadPrograms("disk.dsk", test::Trd(files));
  EXPECT_EQ(test::Listed(dsk), test::Listed(trd));
  EXPECT_TRUE(dsk.problems.empty());
  EXPECT_TRUE(scl.problems.empty());
  ASSERT_EQ(scl.programs.size(), trd.programs.size());
  for (std::size_t i = 0; i < trd.programs.size(); ++i)
    EXPECT_EQ(scl.programs[i].bytes, trd.programs[i].bytes);

  for (const char* name : {"big.$B", "big.!b", "big.$b"}) {
    SCOPED_TRACE(name);
    const ProgramList hobeta = ReadPrograms(name, test::Hobeta(files[4]));
    EXPECT_EQ(test::Listed(hobeta), std::vector<std::string>{kSampleListed[2]});
    EXPECT_TRUE(hobeta.problems.empty());
  }
  // The loader lists the first program of each, as of a tape.
  EXPECT_EQ(FindProgramEnding("x.trd")->file, FileKind::Trd);
  EXPECT_EQ(FindProgramEnding("X.SCL")->file, FileKind::Scl);
  EXPECT_EQ(FindProgramEnding("x.!B")->file, FileKind::Hobeta);
}

TEST(TrdosReader, DamageCostsOnlyTheDamagedFile) {
  const test::BasicProgram p = test::SmallProgram();
  const test::TrdosFile good = test::TrdosBasic("prog", p);
  struct Case {
    const char* name;
    test::TrdosFile file;  // between a good first and a good last file
    std::string listed;    // its line in Listed, "" for none
    std::string damage;    // what its damage says, in part
  };
  test::TrdosFile noMarker = good;
  noMarker.body[p.bytes.size()] = 0x81;  // not 0x80 0xAA: no autostart
  test::TrdosFile varsPast = good;
  varsPast.length = 200;
  test::TrdosFile fewSectors = test::TrdosBasic("prog", test::SmallProgram(std::string(300, 'X')));
  fewSectors.sectors = 1;
  test::TrdosFile noSectors = good;
  noSectors.sectors = 0;
  test::TrdosFile hash = good;
  hash.type = '#';
  const Case cases[] = {
      {"odd autostart marker", noMarker, "disk file prog|prog    |-|24+7", ""},
      {"variables offset past the program", varsPast, "disk file prog|prog    |10|31+0|damaged",
       "variables offset past the end of the program"},
      {"fewer sectors than the length", fewSectors, "disk file prog|prog    |-|256+0|damaged",
       "hold 256 of the 329 bytes"},
      {"no sectors at all", noSectors, "disk file prog|prog    |-|0+0|damaged",
       "hold 0 of the 31 bytes"},
      {"a sequential file", hash, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<test::TrdosFile> files = {test::TrdosBasic("first", p), c.file,
                                                test::TrdosBasic("last", p)};
    std::vector<std::string> expected = {"disk file first|first   |10|24+7"};
    if (!c.listed.empty()) expected.push_back(c.listed);
    expected.push_back("disk file last|last    |10|24+7");
    for (const bool scl : {false, true}) {
      SCOPED_TRACE(scl ? "scl" : "trd");
      const ProgramList list =
          scl ? ReadPrograms("d.scl", test::Scl(files)) : ReadPrograms("d.trd", test::Trd(files));
      // A short sector count in an .scl moves the files after it: the trd alone keeps them.
      if (scl && c.file.sectors >= 0) continue;
      EXPECT_EQ(test::Listed(list), expected);
      if (!c.damage.empty() && list.programs.size() == 3) {
        EXPECT_NE(list.programs[1].info.damage.find(c.damage), std::string::npos)
            << list.programs[1].info.damage;
      }
    }
  }
}

TEST(TrdosReader, ACatalogueReachingOutsideTheImageCostsOnlyWhatItReaches) {
  const test::BasicProgram p = test::SmallProgram();
  Bytes disk = test::Trd(
      {test::TrdosBasic("one", p), test::TrdosBasic("two", p), test::TrdosBasic("three", p)});
  disk[16 + 15] = 200;  // "two" starts at track 200, past the disk
  ProgramList list = ReadPrograms("d.trd", disk);
  ASSERT_EQ(list.programs.size(), 3u);
  EXPECT_EQ(test::Listed(list), (std::vector<std::string>{"disk file one|one     |10|24+7",
                                                          "disk file two|two     |-|0+0|damaged",
                                                          "disk file three|three   |10|24+7"}));
  EXPECT_EQ(list.programs[1].info.damage,
            "its first sector (track 200, sector 1) lies outside the image");

  // An image cut inside its last file, and one cut inside the catalogue.
  const Bytes whole = test::Trd({test::TrdosBasic("one", p), test::TrdosBasic("two", p)});
  list = ReadPrograms("d.trd", Bytes(whole.begin(), whole.begin() + 17 * 256 + 20));
  EXPECT_EQ(test::Listed(list),
            (std::vector<std::string>{"disk file one|one     |10|24+7",
                                      "disk file two|two     |-|20+0|damaged"}));
  EXPECT_EQ(list.programs[1].info.damage, "cut short by the end of the image (20 of 31 bytes)");
  list = ReadPrograms("d.trd", Bytes(whole.begin(), whole.begin() + 20));
  EXPECT_EQ(test::Listed(list), (std::vector<std::string>{}));
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"the image ends inside the catalogue (20 of 2048 bytes)"}));
}

TEST(TrdosReader, BrokenSclAndHobetaFilesSayWhat) {
  const test::BasicProgram p = test::SmallProgram();
  const std::vector<test::TrdosFile> files = {test::TrdosBasic("one", p),
                                              test::TrdosBasic("two", p)};
  // A wrong sum speaks for every file; the sum itself cut off likewise.
  ProgramList list = ReadPrograms("d.scl", test::Scl(files, true));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.programs[0].info.damage, "the .scl file's checksum does not match");
  Bytes scl = test::Scl(files);
  list = ReadPrograms("d.scl", Bytes(scl.begin(), scl.end() - 2));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.programs[1].info.damage, "the .scl file ends before its checksum");
  // Cut inside the second file's sectors and inside the headers.
  list = ReadPrograms("d.scl", Bytes(scl.begin(), scl.begin() + 9 + 28 + 256 + 10));
  EXPECT_EQ(test::Listed(list),
            (std::vector<std::string>{"disk file one|one     |10|24+7|damaged",
                                      "disk file two|two     |-|10+0|damaged"}));
  list = ReadPrograms("d.scl", Bytes(scl.begin(), scl.begin() + 9 + 20));
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"the file ends inside the header of file 2 of 2"}));
  list = ReadPrograms("d.scl", Bytes{'S', 'I', 'N', 'C', 'L', 'A', 'I', 'X', 1});
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"not an .scl file (no \"SINCLAIR\" signature)"}));

  // Hobeta: a bad header checksum, a file of another type, a header cut short.
  list = ReadPrograms("one.$b", test::Hobeta(files[0], true));
  ASSERT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.programs[0].info.damage, "Hobeta header checksum mismatch");
  test::TrdosFile code = files[0];
  code.type = 'C';
  list = ReadPrograms("one.$b", test::Hobeta(code));
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"disk file one: a TR-DOS file of type C, not a "
                                      "BASIC program"}));
  list = ReadPrograms("one.!b", Bytes(10, 'a'));
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"the file ends inside its 17-byte Hobeta header"}));
}

TEST(TrdosReader, DiskImagesOpenInsideArchives) {
  const ProgramList list = ReadPrograms(
      "disks.zip",
      test::MakeArchive(
          "zip", "", {{"a.trd", test::Trd(SampleFiles())}, {"b.scl", test::Scl(SampleFiles())}}));
  ASSERT_EQ(list.programs.size(), 6u);
  EXPECT_EQ(SourceText(list.programs[4].info), "b.scl \u203A disk file game");
}

}  // namespace
}  // namespace listorama
