// The window's choice of program: opening files of one and of several programs, the
// caption and the Program menu's texts, and failed opens.
#include <gtest/gtest.h>

#include <cstdio>

#include "../import/ContainerFixtures.h"
#include "../import/FixtureWriters.h"
#include "app/ProgramChoice.h"
#include "engine/Interface.h"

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

// A ZX80 program opens as one, on the ZX80's own paper; a .o object file in the same zip
// is not one of its programs.
TEST(ProgramChoice, OpensZx80Programs) {
  test::TempDir dir;
  const Bytes game = test::Zx80Image(test::Zx80Line(10, {0xF4, 0x01, 0x2D, 0x2E, 0x01}));
  test::WriteFile(dir / "game.o", game);
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "game.o", state));
  EXPECT_EQ(state.machineKind, MachineKind::ZX80);
  EXPECT_EQ(PaperColour(state), PaletteColour(state.outputPalette, 18));
  state.options.bandw = 1;
  EXPECT_NE(RenderListing(state).find("PRINT\xA0\"HI\""), std::string::npos);

  Bytes object(64, 0);
  object[0] = 0x7F;
  test::WriteFile(dir / "all.zip",
                  test::MakeArchive("zip", "", {{"main.o", object}, {"GAME.O", game}}));
  ASSERT_TRUE(choice.Open(dir / "all.zip", state));
  EXPECT_EQ(choice.Count(), 1u);
  EXPECT_EQ(state.machineKind, MachineKind::ZX80);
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

}  // namespace
}  // namespace listorama
