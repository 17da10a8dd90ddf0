// Microdrive cartridges (.mdr): each file put together from its records in order, wherever
// the sectors lie, stale copies used once, and what is missing or damaged said.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DriveFixtures.h"
#include "import/Import.h"

namespace listorama {
namespace {

using test::Bytes;
using test::MdrRecord;

// Three records: 9 + 1029 bytes.
test::BasicProgram LongProgram() {
  return test::SmallProgram(std::string(1000, 'M'));
}

TEST(MicrodriveReader, PutsEachFileTogetherFromItsRecordsWhereverTheyLie) {
  std::vector<MdrRecord> records = test::MdrBasic("run", test::SmallProgram(), 1);
  const std::vector<MdrRecord> lng = test::MdrBasic("long", LongProgram(), 0xFFFF);
  ASSERT_EQ(lng.size(), 3u);
  // Written backwards, with a CODE file and a PRINT file between.
  records.push_back(lng[2]);
  records.push_back({"code", 0, Bytes{3, 0, 1, 0, 0x80, 0, 0, 0, 0, 0xC9}, true});
  records.push_back(lng[1]);
  records.push_back({"notes", 0, Bytes(300, 'n'), true, true});
  records.push_back(lng[0]);
  const ProgramList list = ReadPrograms("cart.MDR", test::Mdr(records));
  EXPECT_EQ(test::Listed(list), (std::vector<std::string>{
                                    "cartridge file run|run       |1|24+7",
                                    "cartridge file long|long      |-|1022+7",
                                }));
  EXPECT_TRUE(list.problems.empty());
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.programs[1].bytes, LongProgram().bytes);
  EXPECT_EQ(FindProgramEnding("x.mdr")->file, FileKind::Mdr);
}

TEST(MicrodriveReader, DuplicateOrMissingRecordsListWhatCanBePutTogether) {
  const std::vector<MdrRecord> lng = test::MdrBasic("long", LongProgram(), 0xFFFF);
  MdrRecord stale = lng[1];
  stale.data.assign(stale.data.size(), 0x11);
  struct Case {
    const char* name;
    std::vector<MdrRecord> records;
    std::function<void(Bytes&)> spoil;  // done to the cartridge
    std::string listed;
    std::string damage;  // exactly, of the program; or the problem when nothing is listed
  };
  const auto none = [](Bytes&) {};
  const std::size_t second = 543;  // the second sector, where the record lng[1] lies
  const Case cases[] = {
      {"a copy of every record",
       {lng[0], lng[1], lng[2], lng[0], lng[1], lng[2]},
       none,
       "cartridge file long|long      |-|1022+7",
       ""},
      {"a spoilt copy before a good one",
       {lng[0], stale, lng[2], lng[1]},
       [&](Bytes& c) { c[second + 542] ^= 0xFF; },
       "cartridge file long|long      |-|1022+7",
       ""},
      {"the only copy spoilt",
       {lng[0], lng[1], lng[2]},
       [&](Bytes& c) { c[second + 100] ^= 0xFF; },
       "cartridge file long|long      |-|1022+7|damaged",
       "record 1: data checksum mismatch"},
      {"a record descriptor spoilt",
       {lng[0], lng[1], lng[2]},
       [&](Bytes& c) { c[second + 29] ^= 0xFF; },
       "cartridge file long|long      |-|1022+7|damaged",
       "record 1: record descriptor checksum mismatch"},
      {"a record missing",
       {lng[0], lng[2]},
       none,
       "cartridge file long|long      |-|503+0|damaged",
       "its record 1 of 0-2 is missing; listed up to it"},
      {"the last record missing",
       {lng[1], lng[0]},
       none,
       "cartridge file long|long      |-|1015+0|damaged",
       "its record 2 of 0-2 is missing; listed up to it"},
      {"the first record missing",
       {lng[1], lng[2]},
       none,
       "",
       "cartridge file long: its record 0, which holds the header, is missing"},
      {"254 copies of one record", std::vector<MdrRecord>(254, lng[1]), none, "",
       "cartridge file long: its record 0, which holds the header, is missing"},
      {"a sector that is no header",
       {lng[0], lng[1], lng[2]},
       [&](Bytes& c) { c[second] = 0; },
       "cartridge file long|long      |-|503+0|damaged",
       "its record 1 of 0-2 is missing; listed up to it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes cartridge = test::Mdr(c.records);
    c.spoil(cartridge);
    const ProgramList list = ReadPrograms("c.mdr", cartridge);
    if (c.listed.empty()) {
      EXPECT_TRUE(list.programs.empty());
      EXPECT_EQ(list.problems, std::vector<std::string>{c.damage});
      continue;
    }
    EXPECT_EQ(test::Listed(list), std::vector<std::string>{c.listed});
    EXPECT_TRUE(list.problems.empty());
    if (list.programs.size() == 1) {
      EXPECT_EQ(list.programs[0].info.damage, c.damage);
    }
  }
}

TEST(MicrodriveReader, ACartridgeCutShortKeepsWhatIsThere) {
  const Bytes whole = test::Mdr({test::MdrBasic("one", test::SmallProgram()).front(),
                                 test::MdrBasic("two", test::SmallProgram()).front()});
  ProgramList list = ReadPrograms("c.mdr", Bytes(whole.begin(), whole.begin() + 543 + 100));
  EXPECT_EQ(test::Listed(list),
            (std::vector<std::string>{"cartridge file one|one       |10|24+7"}));
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{"the cartridge ends inside sector 2 (100 of 543 bytes)"}));
  // Fewer sectors than 254, without the write-protect byte, are a whole cartridge.
  list = ReadPrograms("c.mdr", Bytes(whole.begin(), whole.begin() + 2 * 543));
  EXPECT_EQ(list.programs.size(), 2u);
  EXPECT_TRUE(list.problems.empty());
}

}  // namespace
}  // namespace listorama
