// .tap (plain and Warajevo) and .tzx: programs paired from header and data blocks, every other
// block skipped by its length, and damage that costs only the damaged program.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"

namespace listorama {
namespace {

using test::Bytes;

using test::Word;

// Which programs a list holds, as "name|LINE|program+variables|damaged".
std::vector<std::string> Summary(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs) {
    const ProgramInfo& i = p.info;
    out.push_back(ProgramNameText(i) + "|" + (i.autostart ? std::to_string(*i.autostart) : "-") +
                  "|" + std::to_string(i.programLength) + "+" + std::to_string(i.variablesLength) +
                  (i.damaged() ? "|damaged" : ""));
  }
  return out;
}

TEST(TapeReader, PairsEachProgramHeaderWithItsDataAndPlacesItAsLoadDoes) {
  const test::BasicProgram game = test::SmallProgram("GAME");
  const auto [loaderHeader, loaderData] = test::SavedProgram("loader", test::SmallProgram(), 0);
  const auto [gameHeader, gameData] = test::SavedProgram("game", game, 9999);
  const Bytes code = test::TapeBlock(0xFF, Bytes(300, 0xC9));
  const Bytes tap =
      test::Tap({loaderHeader, loaderData, test::ProgramHeader("screen", 300, 0, 0, 3), code,
                 gameHeader, gameData});
  const ProgramList list = ReadPrograms("side-a.tap", tap);
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(Summary(list), (std::vector<std::string>{"loader    |0|24+7", "game      |9999|26+7"}));
  EXPECT_EQ(SourceText(list.programs[1].info), "block 5");
  EXPECT_EQ(list.programs[1].info.model, MachineModel::Unknown);

  MemoryImage image;
  image.fill(0x55);
  MachineKind kind = MachineKind::ZX81;
  PlaceProgram(list.programs[1], image, kind);
  EXPECT_EQ(kind, MachineKind::Spectrum);
  EXPECT_EQ(Word(image, 23635), 23755);       // PROG
  EXPECT_EQ(Word(image, 23627), 23755 + 26);  // VARS
  EXPECT_EQ(Word(image, 23641), 23755 + 33);  // E_LINE
  EXPECT_TRUE(std::equal(game.bytes.begin(), game.bytes.end(), image.begin() + 23755 - kImageBase));
  EXPECT_EQ(image[23755 + 30 - kImageBase], 0);  // the rest of memory is cleared
}

TEST(TapeReader, ACodeBlockOverTheUdgAreaGivesEveryProgramOfTheTapeItsUdgs) {
  const auto [h, d] = test::SavedProgram("prog", test::SmallProgram());
  Bytes udgs(168);
  for (std::size_t i = 0; i < udgs.size(); ++i) udgs[i] = static_cast<std::uint8_t>(i + 1);
  Bytes over(8 + udgs.size(), 0xEE);  // loads at 65360, 8 bytes before A
  std::copy(udgs.begin(), udgs.end(), over.begin() + 8);
  const Bytes overHeader = test::ProgramHeader("udg", over.size(), 65360, 32768, 3);
  const Bytes overData = test::TapeBlock(0xFF, over);
  const Bytes shortData = test::TapeBlock(0xFF, Bytes(100, 1));
  const Bytes shortHeader = test::ProgramHeader("low", 100, 40000, 32768, 3);

  const ProgramList list =
      ReadPrograms("t.tap", test::Tap({h, d, shortHeader, shortData, overHeader, overData, h, d}));
  ASSERT_EQ(list.programs.size(), 2u);
  for (const Program& p : list.programs) EXPECT_EQ(p.udgArea, udgs);
  MemoryImage image{};
  MachineKind kind = MachineKind::None;
  PlaceProgram(list.programs[0], image, kind);
  EXPECT_EQ(Word(image, 23675), 0xFF58);  // UDG
  EXPECT_EQ(image[0xFF58 - kImageBase], 1);
  EXPECT_EQ(image[0xFFFF - kImageBase], 168);

  // A CODE block elsewhere, or one that stops short of U, gives none: the lettered cells.
  const Bytes cut = test::ProgramHeader("udg", 160, 65368, 32768, 3);
  const ProgramList none = ReadPrograms(
      "t.tap", test::Tap({h, d, shortHeader, shortData, cut, test::TapeBlock(0xFF, Bytes(160))}));
  ASSERT_EQ(none.programs.size(), 1u);
  EXPECT_TRUE(none.programs[0].udgArea.empty());
}

TEST(TapeReader, DamageCostsOnlyTheDamagedProgram) {
  const test::BasicProgram p = test::SmallProgram();
  const auto [header, data] = test::SavedProgram("prog", p);
  Bytes shortData = test::TapeBlock(0xFF, Bytes(p.bytes.begin(), p.bytes.begin() + 12));
  struct Case {
    const char* name;
    std::vector<Bytes> middle;  // blocks between a good first and a good last program
    std::string expected;       // the middle program's summary, or "" for none
  };
  const Case cases[] = {
      {"bad checksum",
       {header, test::TapeBlock(0xFF, p.bytes, true)},
       "prog      |10|24+7|damaged"},
      {"bad header checksum",
       {test::TapeBlock(0x00, Bytes(header.begin() + 1, header.end() - 1), true), data},
       "prog      |10|24+7|damaged"},
      {"data shorter than its header says", {header, shortData}, "prog      |10|12+0|damaged"},
      {"header without data", {header}, "prog      |10|0+0|damaged"},
      {"data block of its flag alone", {header, Bytes{0xFF}}, "prog      |10|0+0|damaged"},
      {"header before an odd flag",
       {header, test::TapeBlock(0xAA, p.bytes)},
       "prog      |10|0+0|damaged"},
      {"variables offset past the data",
       {test::ProgramHeader("prog", p.bytes.size(), 10, 200), data},
       "prog      |10|31+0|damaged"},
      {"no autostart",
       {test::ProgramHeader("prog", p.bytes.size(), 32768, 24), data},
       "prog      |-|24+7"},
      {"headerless and turbo blocks", {data, test::TapeBlock(0xAA, p.bytes), Bytes{}}, ""},
      {"a CODE header and its data", {test::ProgramHeader("c", 31, 0, 0, 3), data}, ""},
  };
  const auto [firstHeader, firstData] = test::SavedProgram("first", p);
  const auto [lastHeader, lastData] = test::SavedProgram("last", p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> blocks = {firstHeader, firstData};
    blocks.insert(blocks.end(), c.middle.begin(), c.middle.end());
    blocks.push_back(lastHeader);
    blocks.push_back(lastData);
    std::vector<std::string> expected = {"first     |10|24+7"};
    if (!c.expected.empty()) expected.push_back(c.expected);
    expected.push_back("last      |10|24+7");
    EXPECT_EQ(Summary(ReadPrograms("t.tap", test::Tap(blocks))), expected);
    EXPECT_EQ(Summary(ReadPrograms("t.tzx", test::Tzx([&] {
                                     std::vector<Bytes> tzx;
                                     for (const Bytes& b : blocks) tzx.push_back(test::Tzx10(b));
                                     return tzx;
                                   }()))),
              expected);
  }
}

TEST(TapeReader, ACutOffEndKeepsWhatIsThere) {
  const test::BasicProgram p = test::SmallProgram();
  const auto [header, data] = test::SavedProgram("prog", p);
  const Bytes whole = test::Tap({header, data, header, data});
  // Cut inside the last data block, and a dangling length byte after a whole tape.
  Bytes cut(whole.begin(), whole.end() - 10);
  ProgramList list = ReadPrograms("t.tap", cut);
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_FALSE(list.programs[0].info.damaged());
  EXPECT_EQ(list.programs[1].info.damage,
            "data block cut short by the end of the file (22 of 31 bytes)");
  EXPECT_EQ(list.programs[1].bytes, Bytes(p.bytes.begin(), p.bytes.begin() + 22));

  // Cut just before the last checksum: every byte of the program is there.
  list = ReadPrograms("t.tap", Bytes(whole.begin(), whole.end() - 1));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.programs[1].bytes, p.bytes);
  EXPECT_EQ(list.programs[1].info.damage, "the file ends before the data block's checksum");

  Bytes dangling = whole;
  dangling.push_back(0x13);
  EXPECT_EQ(Summary(ReadPrograms("t.tap", dangling)).size(), 2u);

  // The same in a .tzx whose last block's length runs past the end of the file.
  const Bytes tzx =
      test::Tzx({test::Tzx10(header), test::Tzx10(data), test::Tzx10(header), test::Tzx10(data)});
  list = ReadPrograms("t.tzx", Bytes(tzx.begin(), tzx.end() - 10));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_TRUE(list.programs[1].info.damaged());
  EXPECT_EQ(list.programs[1].info.programLength, 22u);
}

// Stored bytes, then a copy of every count and distance code the format has, the farthest
// distances included, and copies that repeat what they write; with the bytes they unpack to.
std::pair<std::vector<test::WarajevoOp>, Bytes> EveryWarajevoCode() {
  std::vector<test::WarajevoOp> ops;
  Bytes out;
  for (std::size_t i = 0; i < 6000; ++i) {
    const auto b = static_cast<std::uint8_t>((i * 7919 + i / 256) % 251);
    ops.push_back({b, 0, 0});
    out.push_back(b);
  }
  const std::size_t copies[][2] = {{3, 5},        {2, 10},   {4, 300},  {5, 600},   {6, 800},
                                   {7, 1100},     {8, 1300}, {9, 1600}, {10, 1800}, {265, 5887},
                                   {12, 7 * 256}, {20, 2},   {30, 4}};
  for (const auto& [count, offset] : copies) {
    ops.push_back({0, count, offset});
    for (std::size_t i = 0; i < count; ++i) out.push_back(out[out.size() - (offset - 1)]);
  }
  return {ops, out};
}

TEST(WarajevoTape, ListsAsThePlainTapeOfTheSameBlocks) {
  const auto [ops, unpacked] = EveryWarajevoCode();
  test::WarajevoRecord packed{test::TapeBlock(0xFF, unpacked), {}, 0, false};
  packed.packed = test::WarajevoPacked(ops, packed.lastCommand);
  const Bytes packedHeader = test::ProgramHeader("packed", unpacked.size(), 1, unpacked.size());
  const auto [h, d] = test::SavedProgram("loader", test::SmallProgram());

  const Bytes plain = test::Tap({h, d, packedHeader, packed.block});
  const Bytes warajevo = test::Warajevo({{h, {}, 0, false},
                                         {d, {}, 0, false},
                                         {{}, {}, 0, true},
                                         {packedHeader, {}, 0, false},
                                         packed});
  const ProgramList expected = ReadPrograms("t.tap", plain);
  const ProgramList list = ReadPrograms("w.tap", warajevo);
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(Summary(list), Summary(expected));
  ASSERT_EQ(list.programs.size(), 2u);
  EXPECT_FALSE(list.programs[1].info.damaged());
  EXPECT_EQ(list.programs[1].bytes, unpacked);
  EXPECT_EQ(SourceText(list.programs[1].info), "block 4");  // the sound counts as a block

  // A plain tape whose name puts the signature's four bytes where Warajevo keeps them.
  const Bytes oddName = test::ProgramHeader(
      "ABCD\xFF\xFF\xFF\xFF"
      "EF",
      31, 10, 24);
  EXPECT_EQ(Summary(ReadPrograms("t.tap", test::Tap({oddName, d}))).size(), 1u);
}

TEST(WarajevoTape, DamageCostsOnlyWhatItReaches) {
  const auto [h, d] = test::SavedProgram("prog", test::SmallProgram());
  const test::WarajevoRecord header{h, {}, 0, false}, data{d, {}, 0, false};
  const Bytes good = test::Warajevo({header, data, header, data});
  const auto recordAt = [](const Bytes& b, std::size_t record) {
    std::size_t at = 12;  // each of those before it: links, size, flag and that many bytes
    for (std::size_t i = 0; i < record; ++i) at += 11 + (b[at + 8] | b[at + 9] << 8);
    return static_cast<std::uint32_t>(at);
  };
  const auto setLink = [](Bytes b, std::uint32_t from, std::uint32_t to) {
    for (int i = 0; i < 4; ++i) b[from + 4 + static_cast<std::size_t>(i)] = to >> (8 * i) & 0xFF;
    return b;
  };
  const Bytes loop = test::Warajevo({header, data, header, data});
  const std::uint32_t third = recordAt(loop, 2), fourth = recordAt(loop, 3);
  // A copy from before the first byte, and commands that end before the block does.
  std::size_t last = 0;
  test::WarajevoRecord early{d, test::WarajevoPacked({{'A', 0, 0}, {0, 3, 5}}, last), 0, false};
  early.lastCommand = last;
  test::WarajevoRecord few{d, test::WarajevoPacked({{0x00, 0, 0}, {0x0A, 0, 0}}, last), 0, false};
  few.lastCommand = last;
  // Distance 0: the byte to be written itself.
  test::WarajevoRecord itself{d, test::WarajevoPacked({{'A', 0, 0}, {0, 3, 1}}, last), 0, false};
  itself.lastCommand = last;

  struct Case {
    const char* what;
    Bytes tape;
    std::vector<std::string> programs, problems;
  } cases[] = {
      {"a link past the end of the file",
       setLink(good, recordAt(good, 1), 0x7FFFFFFF),
       {"prog      |10|24+7"},
       {"Warajevo tape: block 3 lies outside the file"}},
      {"a link back to an earlier block",
       setLink(loop, fourth, third),
       {"prog      |10|24+7", "prog      |10|24+7"},
       {"Warajevo tape: its blocks are linked in a loop"}},
      {"a block linked to itself",
       setLink(loop, third, third),
       {"prog      |10|24+7", "prog      |10|0+0|damaged"},
       {"Warajevo tape: its blocks are linked in a loop"}},
      {"a copy from before the first byte",
       test::Warajevo({header, early}),
       {"prog      |10|1+0|damaged"},
       {}},
      {"a copy of the byte to be written",
       test::Warajevo({header, itself}),
       {"prog      |10|1+0|damaged"},
       {}},
      {"commands that end too soon",
       test::Warajevo({header, few}),
       {"prog      |10|2+0|damaged"},
       {}},
      {"the file cut inside a block",
       Bytes(good.begin(), good.end() - 20),
       {"prog      |10|24+7", "prog      |10|19+0|damaged"},
       {"Warajevo tape: block 4 is cut short by the end of the file"}},
      {"headerless blocks that do not unpack",
       test::Warajevo({early, header, data, early, few}),
       {"prog      |10|24+7"},
       {"Warajevo tape: block 1: its compressed data does not unpack; 2 more blocks like it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramList list = ReadPrograms("w.tap", c.tape);
    EXPECT_EQ(Summary(list), c.programs);
    EXPECT_EQ(list.problems, c.problems);
  }
  const ProgramList early_ = ReadPrograms("w.tap", test::Warajevo({header, early}));
  ASSERT_EQ(early_.programs.size(), 1u);
  EXPECT_EQ(early_.programs[0].info.damage,
            "data block cut short by damaged compressed data (1 of 31 bytes)");
}

TEST(TzxReader, ReadsBytesFromStandardTurboAndPureDataBlocks) {
  const test::BasicProgram p = test::SmallProgram();
  const auto [header, data] = test::SavedProgram("prog", p);
  const Bytes tzx = test::Tzx({test::Tzx10(header), test::Tzx11(data),  // header 0x10, data 0x11
                               test::Tzx11(header), test::Tzx11(data),  // whole tape in 0x11
                               test::Tzx14(header), test::Tzx14(data)});
  const ProgramList list = ReadPrograms("t.tzx", tzx);
  EXPECT_EQ(Summary(list), std::vector<std::string>(3, "prog      |10|24+7"));
  EXPECT_EQ(SourceText(list.programs[2].info), "block 5");
}

TEST(TzxReader, SkipsEveryOtherBlockByItsLengthRule) {
  const test::BasicProgram p = test::SmallProgram();
  const auto [header, data] = test::SavedProgram("prog", p);
  // Each body is filled with 0x10 bytes, which would read as standard blocks if the length
  // were taken wrongly.
  auto filled = [](std::size_t n, std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    Bytes b(n, 0x10);
    for (const auto& [at, v] : set) b[at] = v;
    return b;
  };
  struct Case {
    std::uint8_t id;
    Bytes body;
  };
  const Case cases[] = {
      {0x12, filled(4, {})},
      {0x13, filled(1 + 2 * 3, {{0, 3}})},
      {0x15, filled(8 + 5, {{5, 5}, {6, 0}, {7, 0}})},
      {0x16, filled(4 + 6, {{0, 6}, {1, 0}, {2, 0}, {3, 0}})},
      {0x18, filled(4 + 6, {{0, 6}, {1, 0}, {2, 0}, {3, 0}})},
      {0x19, filled(4 + 6, {{0, 6}, {1, 0}, {2, 0}, {3, 0}})},
      {0x20, filled(2, {})},
      {0x21, filled(1 + 4, {{0, 4}})},
      {0x22, {}},
      {0x23, filled(2, {})},
      {0x24, filled(2, {})},
      {0x25, {}},
      {0x26, filled(2 + 2 * 2, {{0, 2}, {1, 0}})},
      {0x27, {}},
      {0x28, filled(2 + 5, {{0, 5}, {1, 0}})},
      {0x2A, filled(4, {})},
      {0x2B, filled(4 + 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}})},
      {0x30, filled(1 + 7, {{0, 7}})},
      {0x31, filled(2 + 3, {{1, 3}})},
      {0x32, filled(2 + 4, {{0, 4}, {1, 0}})},
      {0x33, filled(1 + 3 * 2, {{0, 2}})},
      {0x34, filled(8, {})},
      {0x35, filled(0x14 + 3, {{0x10, 3}, {0x11, 0}, {0x12, 0}, {0x13, 0}})},
      {0x40, filled(4 + 2, {{1, 2}, {2, 0}, {3, 0}})},
      {0x5A, filled(9, {})},
      {0x4B, filled(4 + 3, {{0, 3}, {1, 0}, {2, 0}, {3, 0}})},  // not known: a 32-bit length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block 0x" << std::hex << int{c.id});
    // Between a header and its data the block does not part them either.
    const Bytes tzx =
        test::Tzx({test::Tzx10(header), test::TzxBlock(c.id, c.body), test::Tzx10(data),
                   test::TzxBlock(c.id, c.body), test::Tzx10(header), test::Tzx10(data)});
    const ProgramList list = ReadPrograms("t.tzx", tzx);
    EXPECT_EQ(Summary(list), std::vector<std::string>(2, "prog      |10|24+7"));
    EXPECT_EQ(SourceText(list.programs[1].info), "block 5");
  }
}

TEST(TzxReader, BrokenFilesKeepWhatCameBefore) {
  const auto [header, data] = test::SavedProgram("prog", test::SmallProgram());
  const Bytes good = test::Tzx({test::Tzx10(header), test::Tzx10(data)});
  Bytes huge = good;  // a text block whose 32-bit length runs far past the end
  test::Append(huge, Bytes{0x4B, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00});
  EXPECT_EQ(Summary(ReadPrograms("t.tzx", huge)), std::vector<std::string>{"prog      |10|24+7"});
  Bytes cutId = good;
  cutId.push_back(0x35);  // an ID with no body at all
  EXPECT_EQ(ReadPrograms("t.tzx", cutId).programs.size(), 1u);

  Bytes unsigned_ = good;
  unsigned_[0] = 'X';
  const ProgramList list = ReadPrograms("t.tzx", unsigned_);
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems, std::vector<std::string>{"not a TZX tape (no \"ZXTape!\" signature)"});
}

// A length that runs past the end of the file, or one that throws the reader out of step
// (what follows is read as a block that is none), ends the tape: where and why is said.
TEST(TapeReader, SaysWhereATapeStopsBeingReadable) {
  const auto [header, data] = test::SavedProgram("prog", test::SmallProgram());
  const Bytes prog10 = test::Tzx10(header), data10 = test::Tzx10(data);
  const std::string at = std::to_string(test::Tzx({prog10, data10}).size());
  // A 0x18 block whose length (2) leaves 8 of its bytes behind, 0xFF each; three programs.
  Bytes shortCsw = test::TzxBlock(0x18, Bytes{2, 0, 0, 0, 0xFF, 0xFF});
  test::Append(shortCsw, Bytes(8, 0xFF));
  std::vector<Bytes> blocks = {prog10, data10, shortCsw};
  for (int i = 0; i < 3; ++i) blocks.insert(blocks.end(), {prog10, data10});
  const std::string outOfStep = std::to_string(test::Tzx({prog10, data10}).size() + 7);
  const Bytes whole = test::Tzx({prog10, data10, prog10, data10});
  const Bytes tap = test::Tap({header, data});
  Bytes tapLength = tap;  // then a block of 0xFFFF bytes, 3 of them there
  test::Append(tapLength, Bytes{0xFF, 0xFF, 1, 2, 3});
  Bytes dangling = tap;
  dangling.push_back(0x13);
  Bytes unknown = test::Tzx({prog10, test::TzxBlock(0x4B, Bytes{1, 0, 0, 0, 9}), data10});
  const Bytes odd = test::TzxBlock(0x4B, Bytes{1, 0, 0, 0, 9});
  Bytes unknowns = test::Tzx({prog10, odd, data10, odd, odd});
  Bytes idAlone = test::Tzx({prog10, data10});
  idAlone.push_back(0x35);

  const std::vector<std::string> one = {"prog      |10|24+7"};
  struct Case {
    const char* what;
    const char* name;
    Bytes file;
    std::vector<std::string> programs, problems;
  } cases[] = {
      {"a short 0x18 block",
       "t.tzx",
       test::Tzx(blocks),
       one,
       {"block 4 (ID 0xFF) at byte " + outOfStep +
        ": its length (4294967299 bytes) runs past "
        "the end of the file (" +
        std::to_string(test::Tzx(blocks).size() - std::stoul(outOfStep) - 1) +
        " bytes left); the tape is read no further"}},
      {"a cut last block",
       "t.tzx",
       Bytes(whole.begin(), whole.end() - 10),
       {"prog      |10|24+7", "prog      |10|22+0|damaged"},
       {"block 4 (ID 0x10) at byte " + std::to_string(whole.size() - data10.size()) +
        ": its length (37 bytes) runs past the end of the file (27 bytes left); the tape is "
        "read no further"}},
      {"an ID at the very end",
       "t.tzx",
       idAlone,
       one,
       {"block 3 (ID 0x35) at byte " + at +
        ": the file ends inside the block's length; the tape is read no further"}},
      {"an unknown ID",
       "t.tzx",
       unknown,
       one,
       {"block 2 (ID 0x4B) at byte " + std::to_string(10 + prog10.size()) +
        ": not a known block, skipped by its length"}},
      {"unknown IDs, block after block",
       "t.tzx",
       unknowns,
       one,
       {"block 2 (ID 0x4B) at byte " + std::to_string(10 + prog10.size()) +
        ": not a known block, skipped by its length; 2 more blocks like it"}},
      {"a .tap length past the end",
       "t.tap",
       tapLength,
       one,
       {"block 3 at byte " + std::to_string(tap.size()) +
        ": its length (65535 bytes) runs past the end of the file (3 bytes left); the tape is "
        "read no further"}},
      {"a .tap's dangling byte",
       "t.tap",
       dangling,
       one,
       {"byte " + std::to_string(tap.size()) +
        ": the file ends inside a block's length; the tape is read no further"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramList list = ReadPrograms(c.name, c.file);
    EXPECT_EQ(Summary(list), c.programs);
    EXPECT_EQ(list.problems, c.problems);
  }
}

TEST(TzxReader, FindsZx81ProgramsInGeneralisedDataBlocks) {
  Bytes named = test::Zx81Name("GUN");
  const Bytes pImage = test::Zx81PImage("BANG");
  test::Append(named, pImage);
  const auto [header, data] = test::SavedProgram("prog", test::SmallProgram());
  // A 0x19 block of Spectrum bytes is no ZX81 program and does not part header from data.
  const Bytes tzx = test::Tzx({test::Tzx19(named), test::Tzx10(header), test::Tzx19(data),
                               test::Tzx10(data), test::Tzx19(named, 9)});
  const ProgramList list = ReadPrograms("zx81.tzx", tzx);
  ASSERT_EQ(list.programs.size(), 3u);
  const Program& zx81 = list.programs[0];
  EXPECT_EQ(zx81.info.kind, MachineKind::ZX81);
  EXPECT_EQ(ProgramNameText(zx81.info), "GUN");
  EXPECT_EQ(zx81.info.programLength, 12u);
  EXPECT_EQ(SourceText(zx81.info), "block 1");
  EXPECT_EQ(list.programs[1].info.kind, MachineKind::Spectrum);
  EXPECT_FALSE(list.programs[1].info.damaged());

  MemoryImage image{};
  MachineKind kind{};
  PlaceProgram(zx81, image, kind);
  EXPECT_EQ(kind, MachineKind::ZX81);
  EXPECT_TRUE(std::equal(pImage.begin(), pImage.end(), image.begin() + 9));  // as a .p file
}

// The blocks that are not programs, so that a reader sees what a tape holds: CODE with its
// address and length, a SCREEN$ (its bytes only when asked for), the arrays, in file order
// among the programs; a header without its data is marked. None of them is a program.
TEST(TapeReader, DescribesTheOtherBlocks) {
  const auto [header, data] = test::SavedProgram("loader", test::SmallProgram(), 10);
  Bytes screen(6912);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 7);
  Bytes cutScreen = test::TapeBlock(0xFF, screen);
  cutScreen.resize(3001);
  const Bytes tap = test::Tap({
      test::ProgramHeader("title", 6912, 16384, 0, 3),
      test::TapeBlock(0xFF, screen),
      header,
      data,
      test::ProgramHeader("game", 500, 32768, 0, 3),
      test::TapeBlock(0xFF, Bytes(500, 0xC9)),
      test::ProgramHeader("scores", 8, 0, 0x81, 1),
      test::TapeBlock(0xFF, Bytes(8, 1)),
      test::ProgramHeader("names", 5, 0, 0xC2, 2),
      test::TapeBlock(0xFF, Bytes(5, 'A')),
      test::ProgramHeader("lost", 100, 40000, 0, 3),
      test::ProgramHeader("half", 6912, 16384, 0, 3),
      cutScreen,
  });
  const struct { bool screens; } asks[] = {{false}, {true}};
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.screens);
    CatalogueRequest request;
    request.screens = ask.screens;
    const ProgramList list = ReadPrograms("side-a.tap", tap, request);
    ASSERT_EQ(list.programs.size(), 1u);
    std::vector<std::string> seen;
    for (const BlockInfo& b : list.blocks)
      seen.push_back(std::to_string(static_cast<int>(b.kind)) + "|" + b.source.back() + "|" +
                     b.name + "|" + std::to_string(b.address) + "|" + std::to_string(b.length) +
                     "|" + std::to_string(b.after) + "|" + b.damage);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "1|block 1|title     |16384|6912|0|",
                        "0|block 5|game      |32768|500|1|",
                        "2|block 7|scores    |0|8|1|",
                        "3|block 9|names     |0|5|1|",
                        "0|block 11|lost      |40000|100|1|no data block after its header",
                        "1|block 12|half      |16384|6912|1|data block holds 2999 of the 6912 "
                        "bytes its header gives",
                    }));
    ASSERT_EQ(list.blocks.size(), 6u);
    EXPECT_EQ(list.blocks[0].screen, ask.screens ? screen : Bytes{});
    EXPECT_TRUE(list.blocks[5].screen.empty());  // not whole
  }
}

}  // namespace
}  // namespace listorama
