// The window's choice of program: opening files of one and of several programs, the
// caption and the Program menu's texts, and failed opens.
#include <gtest/gtest.h>

#include <cstdio>

#include "../import/ContainerFixtures.h"
#include "app/AppCommands.h"
#include "app/ProgramChoice.h"
#include "engine/SystemVariables.h"

namespace listorama {
namespace {

using test::Bytes;

TEST(ProgramChoice, TellsTheListingTheClassOfTheMachine) {
  test::TempDir dir;
  test::WriteFile(dir / "big.z80", test::Z80Header(23, 3));  // a 128K machine
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "big.z80", state));
  EXPECT_EQ(state.machineClass, MachineClass::Spectrum128);
  EXPECT_FALSE(choice.Open(dir / "none.z80", state));
  EXPECT_EQ(state.machineClass, MachineClass::Spectrum128);  // still the program listed
}

// A member's name stands in for a program's missing one; a newline or an escape in it must
// not split a menu entry or the caption.
TEST(ProgramChoice, MemberNamesShowControlsAsEscapes) {
  test::TempDir dir;
  const Bytes snap = test::MakeZ80({}, 1, false);
  test::WriteFile(dir / "games.zip",
                  test::MakeArchive("zip", "", {{"a\nb\x1B.z80", snap}, {"c.z80", snap}}));
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "games.zip", state));
  EXPECT_EQ(choice.MenuTexts(),
            (std::vector<std::string>{"1  a\\x0Ab\\x1B.z80  0 bytes", "2  c.z80  0 bytes"}));
  EXPECT_EQ(choice.Caption(), "Listorama - games.zip - 1  a\\x0Ab\\x1B.z80");
}

TEST(ProgramChoice, NamesThePrograms) {
  test::TempDir dir;
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("ONE"), 0);
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("TWO"));
  Bytes bad = d2;
  bad.back() ^= 1;
  const Bytes zip = test::MakeArchive(
      "zip", "",
      {{"a.tap", test::Tap({h1, d1, h2, bad})}, {"s/snap.z80", test::MakeZ80({}, 1, false)}});
  test::WriteFile(dir / "games.zip", zip);

  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "games.zip", state));
  EXPECT_EQ(choice.Count(), 3u);
  EXPECT_EQ(choice.Caption(), "Listorama - games.zip - 1  \"one       \"");
  EXPECT_EQ(choice.MenuTexts(),
            (std::vector<std::string>{"1  \"one       \"  LINE 0  32 bytes",
                                      "2  \"two       \"  LINE 10  32 bytes  damaged",
                                      "3  s/snap.z80  0 bytes"}));
  EXPECT_EQ(state.machineClass, MachineClass::Unknown);  // a tape does not tell
  choice.Choose(3, state);
  EXPECT_EQ(choice.Current(), 3u);
  EXPECT_EQ(state.machineClass, MachineClass::Spectrum48);  // a version 1 .z80
  EXPECT_EQ(choice.Caption(), "Listorama - games.zip - 3  s/snap.z80");
  choice.Choose(4, state);  // no such program: nothing changes
  EXPECT_EQ(choice.Current(), 3u);

  // A snapshot: one program, the caption as the loader gives it, no menu.
  test::WriteFile(dir / "snap.sna", test::MakeSna(test::PatternImage()));
  ASSERT_TRUE(choice.Open(dir / "snap.sna", state));
  EXPECT_EQ(choice.Count(), 1u);
  EXPECT_EQ(choice.Caption(), "Listorama - snap.sna");
  EXPECT_TRUE(choice.MenuTexts().empty());
  EXPECT_EQ(state.memoryImage, test::PatternImage());
  EXPECT_EQ(state.machineClass, MachineClass::Spectrum48);

  // A failed open changes nothing: what was listed stays listed.
  test::WriteFile(dir / "empty.tzx", test::Tzx({}));
  state.machineKind = MachineKind::ZX81;  // to tell whether anything was touched
  const struct {
    std::string path;
    std::string message;
  } failures[] = {
      {dir / "empty.tzx", "no BASIC program in " + dir / "empty.tzx"},
      {dir / "missing.sna", "cannot open " + dir / "missing.sna" + ": No such file or directory"},
      {dir / "missing.tap", "cannot open " + dir / "missing.tap" + ": No such file or directory"},
      {dir.path().string(), "cannot read " + dir.path().string() + ": not a regular file"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.path);
    const Status failed = choice.Open(f.path, state);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().Message(), f.message);
    EXPECT_EQ(choice.Count(), 1u);
    EXPECT_EQ(choice.Caption(), "Listorama - snap.sna");
    EXPECT_EQ(state.memoryImage, test::PatternImage());
    EXPECT_EQ(state.machineKind, MachineKind::ZX81);
  }
}

// A zip of forty tapes gave one menu of 167 entries with "sidea" five times: the programs
// are grouped by the member they lie in, when there are several.
TEST(ProgramChoice, GroupsProgramsByTheMemberTheyLieIn) {
  test::TempDir dir;
  const auto [h1, d1] = test::SavedProgram("sidea", test::SmallProgram("A"));
  const auto [h2, d2] = test::SavedProgram("sideb", test::SmallProgram("B"));
  const Bytes tape = test::Tap({h1, d1, h2, d2});
  test::WriteFile(dir / "all.zip", test::MakeArchive("zip", "",
                                                     {{"one/game.tap", tape},
                                                      {"snap.z80", test::MakeZ80({}, 1, false)},
                                                      {"two/game\n.tap", test::Tap({h1, d1})}}));
  test::WriteFile(dir / "one.tap", tape);
  const struct {
    const char* file;
    std::vector<ProgramGroup> groups;
  } cases[] = {
      {"all.zip", {{"one/game.tap", {1, 2}}, {"", {3}}, {"two/game\\x0A.tap", {4}}}},
      {"one.tap", {{"", {1, 2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ListingState state;
    ProgramChoice choice;
    ASSERT_TRUE(choice.Open(dir / c.file, state));
    const std::vector<ProgramGroup> groups = choice.MenuGroups();
    ASSERT_EQ(groups.size(), c.groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].title, c.groups[i].title);
      EXPECT_EQ(groups[i].numbers, c.groups[i].numbers);
    }
  }
}

// A Spectrum image whose PROG and VARS are `prog` and `vars`.
MemoryImage ImageFramedBy(unsigned prog, unsigned vars) {
  MemoryImage image{};
  image[kProg - kImageBase] = static_cast<std::uint8_t>(prog & 0xFF);
  image[kProg + 1 - kImageBase] = static_cast<std::uint8_t>(prog >> 8);
  image[kVars - kImageBase] = static_cast<std::uint8_t>(vars & 0xFF);
  image[kVars + 1 - kImageBase] = static_cast<std::uint8_t>(vars >> 8);
  return image;
}

// What the window says outside the listing: the parts of the file not read, the damage of
// the program shown, an empty program and system variables that frame none. These were
// shown as if all were well, or as the same "Invalid system variables" line.
TEST(ListingTroubles, SayWhatIsWrongWithWhatIsShown) {
  test::TempDir dir;
  const auto [header, data] = test::SavedProgram("cut", test::SmallProgram("CUT"));
  test::WriteFile(dir / "good.tap", test::Tap({header, data}));
  Bytes cut = test::Tap({header, data});
  cut.resize(cut.size() - 14);  // the end of the data block is lost
  test::WriteFile(dir / "cut.tap", cut);
  test::WriteFile(dir / "empty.sna", test::MakeSna(ImageFramedBy(23755, 23755)));
  test::WriteFile(dir / "zero.sna", test::MakeSna({}));
  test::WriteFile(dir / "above.sna", test::MakeSna(ImageFramedBy(23755, 23000)));
  Bytes emptyP = test::Zx81PImage();
  emptyP[3] = kZx81FirstLine & 0xFF;  // D_FILE straight after the system variables
  emptyP[4] = kZx81FirstLine >> 8;
  test::WriteFile(dir / "empty.p", emptyP);
  const Bytes big((std::size_t{16} << 20) + 1, 0);
  test::WriteFile(
      dir / "some.zip",
      test::MakeArchive("zip", "", {{"bomb.tap", big}, {"ok.tap", test::Tap({header, data})}}));
  const struct {
    const char* file;
    std::vector<std::string> troubles;
  } cases[] = {
      {"good.tap", {}},
      {"cut.tap",
       {"cut.tap \u203A block 2 at byte 21: its length (34 bytes) runs past the end of the file "
        "(20 bytes left); the tape is read no further",
        "cut.tap \u203A block 1 is damaged: data block cut short by the end of the file (19 of 32 "
        "bytes); it is listed as far as its bytes go"}},
      {"empty.sna", {"empty.sna: the program is empty"}},
      {"empty.p", {"empty.p: the program is empty"}},
      {"zero.sna", {"zero.sna: invalid system variables (PROG 0, VARS 0)"}},
      {"above.sna", {"above.sna: invalid system variables (PROG 23755, VARS 23000)"}},
      {"some.zip", {"some.zip \u203A bomb.tap: larger than 16 MiB, not read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ListingState state;
    ProgramChoice choice;
    ASSERT_TRUE(choice.Open(dir / c.file, state));
    state.programFile = dir / c.file;
    EXPECT_EQ(ListingTroubles(choice, state), c.troubles);
    // A damaged program is named in the Program menu even when it is the file's only one.
    EXPECT_EQ(choice.MenuTexts(), std::string(c.file) == "cut.tap"
                                      ? std::vector<std::string>{"1  \"cut       \"  LINE 10  19 "
                                                                 "bytes  damaged"}
                                      : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace listorama
