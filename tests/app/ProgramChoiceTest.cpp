// The window's choice of program: opening files of one and of several programs, the
// caption and the Program menu's texts, and failed opens.
#include <gtest/gtest.h>

#include <cstdio>

#include "../import/ContainerFixtures.h"
#include "../import/DiskFixtures.h"
#include "../import/FixtureWriters.h"
#include "app/AppCommands.h"
#include "app/ProgramChoice.h"
#include "app/ScreenPicture.h"
#include "engine/ListingState.h"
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

// What held the chosen program goes with it to the listing (Auto weighs a +3DOS file, with
// an ending or without), and a snapshot opened next was held by none.
TEST(ProgramChoice, TellsTheListingWhatHeldTheProgram) {
  test::TempDir dir;
  const test::BasicProgram game = test::SmallProgram();
  const auto [header, data] = test::SavedProgram("game", game);
  test::WriteFile(dir / "both.zip", test::MakeArchive("zip", "",
                                                      {{"GAME.BAS", test::Plus3DosProgram(game)},
                                                       {"game.tap", test::Tap({header, data})}}));
  test::WriteFile(dir / "big.z80", test::Z80Header(23, 3));
  test::WriteFile(dir / "GAME", test::Plus3DosProgram(game));  // told by its signature
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "GAME", state));
  EXPECT_EQ(state.carrier, Carrier::Plus3Dos);
  ASSERT_TRUE(choice.Open(dir / "both.zip", state));
  ASSERT_EQ(choice.Count(), 2u);
  EXPECT_EQ(state.carrier, Carrier::Plus3Dos);
  choice.Choose(2, state);
  EXPECT_EQ(state.carrier, Carrier::Other);
  choice.Choose(1, state);
  ASSERT_TRUE(choice.Open(dir / "big.z80", state));
  EXPECT_EQ(state.carrier, Carrier::Other);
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

// The Spectrum's screen layout: a pixel row's bytes lie by third, then by the row within
// its character cell, then by the character row; the colours are the cell's attribute.
TEST(ScreenPicture, FollowsTheDisplayFilesLayoutAndTheAttributes) {
  Bytes screen(6912, 0);
  screen[256] = 0x80;                // y 1: the second pixel row of character row 0
  screen[32] = 0x01;                 // y 8: character row 1
  screen[2048 + 5] = 0xFF;           // y 64: the second third, columns 40-47
  screen[6144] = 0x40 | 7 << 3 | 2;  // row 0, column 0: BRIGHT, PAPER 7, INK 2
  screen[6144 + 32] = 1 << 3 | 6;    // row 1, column 0: PAPER 1, INK 6
  screen[6144 + 8 * 32 + 5] = 4;     // row 8, column 5: INK 4 on black
  const std::vector<std::uint32_t> pixels = ScreenPixels(screen);
  ASSERT_EQ(pixels.size(), 256u * 192u);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 256 + x)]; };
  const struct {
    int x, y;
    std::uint32_t colour;
  } cases[] = {
      {0, 0, 0xFFFFFF},   {0, 1, 0xFF0000},   {1, 1, 0xFFFFFF},  // bright red ink on white
      {7, 8, 0xD7D700},   {6, 8, 0x0000D7},                      // yellow ink on blue
      {40, 64, 0x00D700}, {47, 64, 0x00D700}, {48, 64, 0},       // green in the second third
      {0, 2, 0xFFFFFF},   {8, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
  EXPECT_TRUE(ScreenPixels(Bytes(6911)).empty());
}

// The Programs panel's rows: every program, and for a tape its other blocks among them.
TEST(ProgramChoice, RowsHoldTheProgramsAndTheTapesOtherBlocks) {
  test::TempDir dir;
  const auto [header, data] = test::SavedProgram("loader", test::SmallProgram("A"), 10);
  const Bytes screen(6912, 0x38);
  Bytes bad = data;
  bad.back() ^= 1;  // its checksum
  test::WriteFile(
      dir / "game.tap",
      test::Tap({header, data, test::ProgramHeader("title", 6912, 16384, 0, 3),
                 test::TapeBlock(0xFF, screen), test::ProgramHeader("game", 500, 32768, 0, 3),
                 test::TapeBlock(0xFF, Bytes(500, 0xC9)),
                 test::ProgramHeader("sc\x10\x02", 8, 0, 0x81, 1),
                 test::TapeBlock(0xFF, Bytes(8, 1)), header, bad}));
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "game.tap", state));
  std::vector<std::string> seen;
  for (const CatalogueRow& r : choice.Rows())
    seen.push_back(std::to_string(r.program) + "|" + r.name + "|" + r.kind + "|" + r.line + "|" +
                   r.address + "|" + r.length + "|" + r.machine + "|" + r.source + "|" + r.damage +
                   (r.screen.empty() ? "" : "|picture"));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "1|\"loader    \"|Program|10||30|Spectrum|block 1|",
                      "0|\"title     \"|SCREEN$||16384|6912||block 3||picture",
                      "0|\"game      \"|CODE||32768|500||block 5|",
                      "0|\"sc\u2410\u2402      \"|Number array|||8||block 7|",
                      "2|\"loader    \"|Program|10||30|Spectrum|block 9|checksum mismatch",
                  }));
}

// Tapes of a Beta BASIC, a NextBASIC and a 48K BASIC program, and a ZX81 program, in
// one zip, in that order.
Bytes ZipOfDialects() {
  const auto saved = [](const char* name, const Bytes& lines) {
    const auto [header, data] = test::SavedProgram(name, test::BasicProgram{lines, lines.size()});
    return test::Tap({header, data});
  };
  return test::MakeArchive(
      "zip", "",
      {{"beta.tap", saved("beta", {0x00, 0x0A, 0x03, 0x00, 0x81, 'p', 0x0D,      // 10 DEF PROC p
                                   0x00, 0x14, 0x02, 0x00, 0x83, 0x0D})},        // 20 END PROC
       {"next.tap", saved("next", {0x00, 0x0A, 0x02, 0x00, 0x97, 0x0D,           // 10 REPEAT
                                   0x00, 0x14, 0x08, 0x00, 0xF1, '%', 'a', '=',  // 20 LET %a=
                                   '%', '1', '2', 0x0D})},                       // %12
       {"plain.tap", saved("plain", {0x00, 0x0A, 0x02, 0x00, 0xF5, 0x0D})},      // 10 PRINT
       {"zx81.p", test::Zx81PImage()}});
}

// The Programs panel says which BASIC each program is listed as, as --list does: decided
// per program under Auto, the option's for every Spectrum program otherwise, none for a
// ZX81's.
TEST(ProgramChoice, SaysWhichBasicEachProgramIsListedAs) {
  test::TempDir dir;
  test::WriteFile(dir / "dialects.zip", ZipOfDialects());
  ListingState state;
  ProgramChoice choice;
  ASSERT_TRUE(choice.Open(dir / "dialects.zip", state));
  ASSERT_EQ(choice.Count(), 4u);
  const struct {
    Dialect option;
    std::vector<std::string> expected;
  } cases[] = {
      {Dialect::Auto, {"Beta BASIC (codes)", "NextBASIC (integers)", "48K/128 (plain)", "-"}},
      {Dialect::Timex, {"TS2068 (chosen)", "TS2068 (chosen)", "TS2068 (chosen)", "-"}},
      {Dialect::Sinclair, {"48K/128 (chosen)", "48K/128 (chosen)", "48K/128 (chosen)", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DialectName(c.option));
    ListingOptions options;
    options.dialect = static_cast<std::int32_t>(c.option);
    std::vector<std::string> seen;
    for (const std::optional<DialectChoice>& d : choice.Dialects(options))
      seen.push_back(d ? DialectChoiceText(*d) : "-");
    EXPECT_EQ(seen, c.expected);
  }
  EXPECT_EQ(choice.Current(), 1u);  // looking chose nothing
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
