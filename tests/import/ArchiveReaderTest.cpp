// Archives: members with program endings catalogued like files of their own, one level of
// nesting, and bounds on what decompression may cost.
#include <gtest/gtest.h>

#include "ContainerFixtures.h"
#include "import/Catalogue.h"
#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama {
namespace {

using test::Bytes;

Bytes TwoProgramTape() {
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("A"));
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("B"));
  return test::Tap({h1, d1, h2, d2});
}

std::vector<std::string> Sources(const ProgramList& list) {
  std::vector<std::string> out;
  for (const Program& p : list.programs) out.push_back(SourceText(p.info));
  return out;
}

TEST(ArchiveReader, OpensEveryMemberWithAProgramEnding) {
  Bytes p81 = test::Zx81Name("Z");
  test::Append(p81, test::Zx81PImage());
  const Bytes zip =
      test::MakeArchive("zip", "",
                        {{"side-a.TAP", TwoProgramTape()},
                         {"readme.txt", Bytes(100, 'x')},
                         {"inlay.jpg", Bytes(100, 0xFF)},
                         {"snaps/game.z80", test::MakeZ80(test::PatternImage(), 3, true)},
                         {"game.Sna", Bytes(500, 1)},  // mixed case: not a snapshot ending
                         {"zx81.p81", p81}});
  const ProgramList list = ReadPrograms("games.zip", zip);
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(Sources(list),
            (std::vector<std::string>{"side-a.TAP \u203A block 1", "side-a.TAP \u203A block 3",
                                      "snaps/game.z80", "zx81.p81 \u203A program 1"}));
  const MemoryImage pattern = test::PatternImage();
  EXPECT_EQ(list.programs[2].bytes, Bytes(pattern.begin(), pattern.end()));
  EXPECT_EQ(list.programs[3].info.kind, MachineKind::ZX81);
}

TEST(ArchiveReader, MembersAreNamedInUtf8WhateverTheLocale) {
  // The tests run in the C locale, where libarchive gives no name for a UTF-8 one: such
  // members were passed over. Bytes that are not UTF-8 show as escapes.
  struct Case {
    const char* name;
    const char* format;
    const char* filter;
    const char* member;
    const char* shown;
  };
  const Case cases[] = {
      {"u.zip", "zip", "", "\u00C9mile.tap", "\u00C9mile.tap"},
      {"u.7z", "7zip", "", "d/\u00C9mile.tap", "d/\u00C9mile.tap"},
      {"l.tar.gz", "ustar", "gzip", "\xC9mile.tap", "\\xC9mile.tap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramList list =
        ReadPrograms(c.name, test::MakeArchive(c.format, c.filter, {{c.member, TwoProgramTape()}}));
    EXPECT_EQ(list.problems, std::vector<std::string>{});
    ASSERT_EQ(list.programs.size(), 2u);
    EXPECT_EQ(SourceText(list.programs[0].info), std::string(c.shown) + " \u203A block 1");
  }
}

TEST(ArchiveReader, ReadsEveryCompressionAndFormat) {
  const Bytes tape = TwoProgramTape();
  struct Case {
    const char* name;
    const char* format;
    const char* filter;
    const char* expectedFirst;
  };
  const Case cases[] = {
      {"game.tap.gz", "raw", "gzip", "game.tap \u203A block 1"},
      {"game.tap.BZ2", "raw", "bzip2", "game.tap \u203A block 1"},
      {"game.tap.xz", "raw", "xz", "game.tap \u203A block 1"},
      {"tapes.tar.gz", "ustar", "gzip", "t/game.tap \u203A block 1"},
      {"tapes.7z", "7zip", "", "t/game.tap \u203A block 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string member = std::string(c.format) == "raw" ? "data" : "t/game.tap";
    const ProgramList list =
        ReadPrograms(c.name, test::MakeArchive(c.format, c.filter, {{member, tape}}));
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    ASSERT_EQ(list.programs.size(), 2u);
    EXPECT_EQ(SourceText(list.programs[0].info), c.expectedFirst);
  }
}

TEST(ArchiveReader, NestsOneLevelOnly) {
  const Bytes inner = test::MakeArchive("zip", "", {{"in.tap", TwoProgramTape()}});
  const Bytes middle =
      test::MakeArchive("zip", "", {{"inner.zip", inner}, {"b.tap", TwoProgramTape()}});
  ProgramList list = ReadPrograms("outer.zip", middle);
  EXPECT_EQ(Sources(list),
            (std::vector<std::string>{"inner.zip \u203A in.tap \u203A block 1",
                                      "inner.zip \u203A in.tap \u203A block 3",
                                      "b.tap \u203A block 1", "b.tap \u203A block 3"}));
  list = ReadPrograms("outermost.zip", test::MakeArchive("zip", "", {{"middle.zip", middle}}));
  EXPECT_EQ(Sources(list), (std::vector<std::string>{"middle.zip \u203A b.tap \u203A block 1",
                                                     "middle.zip \u203A b.tap \u203A block 3"}));
  EXPECT_EQ(list.problems, std::vector<std::string>{
                               "middle.zip \u203A inner.zip: archive nested too deep, not read"});
}

TEST(ArchiveReader, ABombEndsInAMessageAndTheOtherMembersAreRead) {
  const Bytes big((std::size_t{16} << 20) + 1, 0);  // one byte over the member limit
  const Bytes zip = test::MakeArchive("zip", "", {{"bomb.tap", big}, {"ok.tap", TwoProgramTape()}});
  ASSERT_LT(zip.size(), 100000u);
  ProgramList list = ReadPrograms("b.zip", zip);
  EXPECT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.problems, std::vector<std::string>{"bomb.tap: larger than 16 MiB, not read"});

  // A gzip stream tells no size ahead: the limit is met while reading.
  list = ReadPrograms("bomb.tap.gz", test::MakeArchive("raw", "gzip", {{"data", big}}));
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems, std::vector<std::string>{"bomb.tap: larger than 16 MiB, not read"});

  // Many members, each within its limit, stop at the total (most of it spent already).
  detail::ReadBudget budget;
  budget.expanded = detail::kMaxExpanded - (std::size_t{1} << 20);
  const Bytes mib(std::size_t{1} << 20, 0);
  list = {};
  detail::ReadAny(
      "many.zip",
      test::MakeArchive("zip", "",
                        {{"a.tap", TwoProgramTape()}, {"m.tap", mib}, {"z.tap", TwoProgramTape()}}),
      {}, budget, list);
  EXPECT_EQ(list.programs.size(), 2u);
  EXPECT_EQ(list.problems,
            std::vector<std::string>{"expands to more than 256 MiB; the rest is not read"});
}

TEST(ArchiveReader, MembersPassedOverCountWhereSkippingThemMeansDecompressing) {
  // A compressed tar or a 7z must be unpacked to get past a member: gigabytes of zeros
  // before the one tape took minutes. A zip skips by its directory at no cost.
  const Bytes junk(std::size_t{2} << 20, 0);
  const Bytes tape = TwoProgramTape();
  const std::vector<std::pair<std::string, Bytes>> members = {
      {"junk.bin", junk}, {"big.tap", Bytes((std::size_t{16} << 20) + 1, 0)}, {"z.tap", tape}};
  struct Case {
    const char* name;
    const char* format;
    const char* filter;
    std::size_t programs;
  };
  const Case cases[] = {
      {"t.tar.bz2", "ustar", "bzip2", 0}, {"t.7z", "7zip", "", 0}, {"t.zip", "zip", "", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::ReadBudget budget;
    budget.expanded = detail::kMaxExpanded - (std::size_t{1} << 20);
    ProgramList list;
    detail::ReadAny(c.name, test::MakeArchive(c.format, c.filter, members), {}, budget, list);
    EXPECT_EQ(list.programs.size(), c.programs);
    const std::string stop = "expands to more than 256 MiB; the rest is not read";
    const std::string tooLarge = "big.tap: larger than 16 MiB, not read";
    EXPECT_EQ(list.problems, c.programs == 0 ? std::vector<std::string>{stop}
                                             : std::vector<std::string>{tooLarge});
  }
}

TEST(ArchiveReader, EveryHeaderCountsAndMembersLookedAtAreLimited) {
  // Empty members cost a header each: millions of them in a small compressed tar took
  // minutes. They count against the members limit and, as bytes unpacked, the budget.
  std::vector<std::pair<std::string, Bytes>> members;
  for (int i = 0; i < 300; ++i) members.push_back({"e" + std::to_string(i), {}});
  members.push_back({"z.tap", TwoProgramTape()});
  const Bytes tar = test::MakeArchive("ustar", "gzip", members);
  const Bytes zip = test::MakeArchive("zip", "", members);
  for (const Bytes* archive : {&tar, &zip}) {
    const char* name = archive == &tar ? "e.tar.gz" : "e.zip";
    SCOPED_TRACE(name);
    detail::ReadBudget budget;
    budget.members = detail::kMaxPrograms - 100;
    ProgramList list;
    detail::ReadAny(name, *archive, {}, budget, list);
    EXPECT_TRUE(list.programs.empty());
    EXPECT_EQ(list.problems,
              std::vector<std::string>{"more than 65536 members; the rest is not read"});
    EXPECT_EQ(budget.members, detail::kMaxPrograms);
  }
  detail::ReadBudget budget;
  budget.expanded = detail::kMaxExpanded - 64 * 1024;  // less than the 300 headers take
  ProgramList list;
  detail::ReadAny("e.tar.gz", tar, {}, budget, list);
  EXPECT_TRUE(list.programs.empty());
  EXPECT_EQ(list.problems,
            std::vector<std::string>{"expands to more than 256 MiB; the rest is not read"});
}

TEST(ArchiveReader, WhatTheProgramsHoldIsBounded) {
  // Thousands of snapshots of 48K each would fill memory: the list stops at its bound.
  const Bytes z80 = test::MakeZ80(test::PatternImage(), 1, true);
  ProgramList list;
  list.heldBytes = detail::kMaxHeldBytes - kMemoryImageSize - 1;
  detail::ReadBudget budget;
  detail::ReadAny("snaps.zip", test::MakeArchive("zip", "", {{"a.z80", z80}, {"b.z80", z80}}), {},
                  budget, list);
  EXPECT_EQ(list.programs.size(), 1u);
  EXPECT_EQ(list.problems, std::vector<std::string>{
                               "the programs take more than 256 MiB; the rest are not listed"});
}

// An empty member says so; a tar of millions of them must not fill memory with the saying.
TEST(ArchiveReader, EmptyMembersSaySoWithinABound) {
  std::vector<std::pair<std::string, Bytes>> members;
  for (std::size_t i = 0; i < detail::kMaxProblems + 5; ++i)
    members.emplace_back("e" + std::to_string(i) + ".p", Bytes{});
  const ProgramList list = ReadPrograms("empty.zip", test::MakeArchive("zip", "", members));
  EXPECT_TRUE(list.programs.empty());
  ASSERT_EQ(list.problems.size(), detail::kMaxProblems + 1);
  EXPECT_EQ(list.problems.front(), "e0.p: the file is empty");
  EXPECT_EQ(list.problems.back(), "more than " + std::to_string(detail::kMaxProblems) +
                                      " problems; the rest are not reported");
}

TEST(ArchiveReader, DamagedArchivesKeepWhatWasRead) {
  std::vector<Bytes> blocks;  // a tape long enough to fill several deflate blocks
  for (int i = 0; i < 20000; ++i) {
    const auto [h, d] =
        test::SavedProgram("p" + std::to_string(i), test::SmallProgram(std::to_string(i * 7919)));
    blocks.push_back(h);
    blocks.push_back(d);
  }
  const Bytes tape = test::Tap(blocks);
  Bytes zip = test::MakeArchive("zip", "", {{"a.tap", tape}});
  ProgramList list = ReadPrograms("junk.zip", Bytes(200, 0x41));
  EXPECT_TRUE(list.programs.empty());
  ASSERT_EQ(list.problems.size(), 1u);
  EXPECT_EQ(list.problems[0].rfind("not a readable archive: ", 0), 0u) << list.problems[0];

  // A gzip stream cut short: the programs before the cut are listed, marked damaged.
  Bytes gz = test::MakeArchive("raw", "gzip", {{"data", tape}});
  gz.resize(gz.size() / 2);
  list = ReadPrograms("cut.tap.gz", gz);
  ASSERT_FALSE(list.programs.empty());
  EXPECT_NE(list.programs.back().info.damage.find("archive member damaged"), std::string::npos);
  ASSERT_EQ(list.problems.size(), 1u);
  EXPECT_EQ(list.problems[0].rfind("cut.tap: damaged: ", 0), 0u) << list.problems[0];

  list = ReadPrograms("game.gz", test::MakeArchive("raw", "gzip", {{"data", tape}}));
  EXPECT_EQ(list.problems, std::vector<std::string>{"holds no file with a program ending"});
}

}  // namespace
}  // namespace listorama
