// The variables area after the program, for both machines, sound and damaged.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Variables.h"

namespace listorama::test {
namespace {

constexpr int kSpectrumEline = 23641;
constexpr int kZx81Vars = 16400, kZx81Eline = 16404;

void Put(MemoryImage& image, int address, const Bytes& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    image[static_cast<std::size_t>(address - kImageBase) + i] = bytes[i];
}

// The lines after the blank one that follows the program (none: no blank line either).
std::vector<std::string> VariableLines(const std::string& document) {
  const std::vector<std::string> lines = OutputLines(document);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].empty()) return {lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()};
  return {};
}

// 10 PRINT with `area` at VARS; E_LINE right after it unless given.
std::vector<std::string> Spectrum(const Bytes& area, int eline = -1, ListingOptions o = Plain()) {
  SpectrumProgram p;
  p.Line(10, {0xF5});
  MemoryImage image{};
  p.Store(image);
  const int vars = static_cast<int>(PeekWord(image, 23627));
  Put(image, vars, area);
  PokeWord(image, kSpectrumEline,
           static_cast<unsigned>(eline < 0 ? vars + static_cast<int>(area.size()) : eline));
  o.variables = 1;
  return VariableLines(Render(MachineKind::Spectrum, image, o));
}

Bytes Word(unsigned w) {
  return {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)};
}

const Bytes kEnd = {0x80};

TEST(Variables, EveryKindOfSpectrumVariable) {
  const Bytes area = Concat({
      {0x61},
      SmallInt(10),  // a = 10
      {0xB4, 'o', 't', 'a', 'l' | 0x80},
      SmallInt(55),  // total = 55
      {0x42},
      Word(5),
      Text("HELLO"),  // b$ = "HELLO"
      {0x83},
      Word(18),
      {1},
      Word(3),  // c(3)
      SmallInt(1),
      SmallInt(2),
      SmallInt(3),  //   = 1, 2, 3
      {0x8D},
      Word(25),
      {2},
      Word(2),
      Word(2),  // m(2,2)
      SmallInt(1),
      SmallInt(0),
      SmallInt(0),
      SmallInt(1),  //   = 1, 0; 0, 1
      {0xC4},
      Word(15),
      {2},
      Word(2),
      Word(5),             // d$(2,5)
      Text("ABCDEFGHIJ"),  //   = "ABCDE", "FGHIJ"
      {0xE9},
      SmallInt(11),
      SmallInt(10),
      SmallInt(1),  // FOR i = 11 TO 10 STEP 1
      Word(100),
      {2},  //   line 100 statement 2
      {0x70},
      StoredFloat(1.0 / 3),  // p = 1/3
      {0x71},
      StoredFloat(1e9),  // q = 1E+9
      {0x73},
      {0x00, 0xFF, 0xFF, 0xFF, 0x00},  // s = -1
      kEnd,
  });
  EXPECT_EQ(Spectrum(area), (std::vector<std::string>{
                                "a = 10",
                                "total = 55",
                                "b$ = \"HELLO\"",
                                "c(3) = 1, 2, 3",
                                "m(2,2) = 1, 0; 0, 1",
                                "d$(2,5) = \"ABCDE\", \"FGHIJ\"",
                                "FOR i = 11 TO 10 STEP 1, loop at line 100 statement 2",
                                "p = 0.33333333",
                                "q = 1E+9",
                                "s = -1",
                            }));
}

TEST(Variables, StringsThroughTheProgramsGlyphRules) {
  struct Case {
    const char* name;
    Bytes text;
    const char* shown;
  } cases[] = {
      {"a quote is doubled", Text("A\"B"), "x$ = \"A\"\"B\""},
      {"colour codes are symbols, not colours", {16, 2, 'x'}, "x$ = \"\\'d0\\'c2x\""},
      {"graphics and UDGs", {0x80, 0x90, 0x60}, "x$ = \"\\'e0\\'f6\\'a3\""},
      {"tokens as their words", {0xF5, '1'}, "x$ = \" PRINT 1\""},
      {"empty", {}, "x$ = \"\""},
      {"three dimensions", {}, nullptr},
  };
  for (const Case& c : cases) {
    if (!c.shown) continue;
    SCOPED_TRACE(c.name);
    const Bytes area = Concat({{0x58}, Word(static_cast<unsigned>(c.text.size())), c.text, kEnd});
    EXPECT_EQ(Spectrum(area), std::vector<std::string>{c.shown});
  }
  // e$(2,2,3): strings of three, grouped by the middle dimension.
  const Bytes cube =
      Concat({{0xC5}, Word(19), {3}, Word(2), Word(2), Word(3), Text("abcdefghijkl"), kEnd});
  EXPECT_EQ(Spectrum(cube),
            std::vector<std::string>{"e$(2,2,3) = \"abc\", \"def\"; \"ghi\", \"jkl\""});
}

// A dialect's codes in a string variable are what they are in a string of the program:
// graphics, but for the TS2068's functions, which its ROM lists everywhere.
TEST(Variables, StringsKeepTheirGraphicsInEveryDialect) {
  ListingOptions next = Plain(), timex = Plain();
  next.dialect = static_cast<std::int32_t>(Dialect::Next);
  timex.dialect = static_cast<std::int32_t>(Dialect::Timex);
  const Bytes area = Concat({{0x58}, Word(3), {0x90, 0x7E, 0x7D}, kEnd});
  EXPECT_EQ(Spectrum(area, -1, next), Spectrum(area));
  EXPECT_EQ(Spectrum(area, -1, timex), std::vector<std::string>{"x$ = \"\\'f6FREE\\}\""});
}

TEST(Variables, DamagedAreasEndTheListWithAMessage) {
  const std::string damaged = kDamagedVariables;
  struct Case {
    const char* name;
    Bytes area;
    int elineOffset;  // E_LINE relative to VARS; INT_MIN: right after the area
    std::vector<std::string> lines;
  } cases[] = {
      {"a string longer than the area",
       Concat({{0x61}, SmallInt(1), {0x42}, Word(100), Text("HI")}),
       INT32_MIN,
       {"a = 1", damaged}},
      {"an unknown type byte",
       Concat({{0x61}, SmallInt(1), {0x21}, SmallInt(2), kEnd}),
       INT32_MIN,
       {"a = 1", damaged}},
      {"a number cut short", Concat({{0x61}, {0, 0, 1}}), INT32_MIN, {damaged}},
      {"a long name without its end", {0xB4, 'o', 't'}, INT32_MIN, {damaged}},
      {"array dimensions past its length",
       Concat({{0x83}, Word(3), {2}, Word(3), Word(3)}),
       INT32_MIN,
       {damaged}},
      {"array elements past its length",
       Concat({{0x83}, Word(8), {1}, Word(3), SmallInt(1)}),
       INT32_MIN,
       {damaged}},
      {"huge dimensions",
       Concat({{0x83}, Word(9), {4}, Word(65535), Word(65535), Word(65535), Word(65535)}),
       INT32_MIN,
       {damaged}},
      {"a FOR entry cut short", Concat({{0xE9}, SmallInt(1)}), INT32_MIN, {damaged}},
      {"E_LINE before VARS", Concat({{0x61}, SmallInt(1), kEnd}), -1, {damaged}},
      {"no end marker: the area simply ends", Concat({{0x61}, SmallInt(1)}), INT32_MIN, {"a = 1"}},
      {"nothing but the end marker", kEnd, INT32_MIN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumProgram p;
    p.Line(10, {0xF5});
    MemoryImage probe{};
    p.Store(probe);
    const int vars = static_cast<int>(PeekWord(probe, 23627));
    EXPECT_EQ(Spectrum(c.area, c.elineOffset == INT32_MIN ? -1 : vars + c.elineOffset), c.lines);
  }
}

TEST(Variables, AnAreaAtTheTopOfMemoryIsNotReadPastIt) {
  SpectrumProgram p;
  p.Line(10, {0xF5});
  MemoryImage image{};
  p.Store(image);
  PokeWord(image, 23627, 0xFFF0);           // VARS
  PokeWord(image, kSpectrumEline, 0xFFFF);  // E_LINE
  p.prog = 0xFF00;
  Put(image, 0xFFF0, Concat({{0x42}, Word(0xFFFF)}));  // a string as long as memory
  ListingOptions o = Plain();
  o.variables = 1;
  const std::string doc = Render(MachineKind::Spectrum, image, o);
  EXPECT_EQ(doc.substr(doc.size() - 4), "}}\r\n");
}

TEST(Variables, LeaveTheProgramsColoursBehind) {
  SpectrumProgram p;
  p.Line(10, {16, 2, 19, 1, 'x'});  // INK 2; BRIGHT 1 in force at the end of the program
  MemoryImage image{};
  p.Store(image);
  const int vars = static_cast<int>(PeekWord(image, 23627));
  Put(image, vars, Concat({{0x61}, SmallInt(1), kEnd}));
  PokeWord(image, kSpectrumEline, static_cast<unsigned>(vars + 7));
  ListingOptions o;
  o.padlines = 0;
  o.variables = 1;
  const std::vector<std::string> lines = OutputLines(Render(MachineKind::Spectrum, image, o));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "\\cf3 \\highlight8 \\cf1 \\highlight8 a = 1");
}

TEST(Variables, OffByDefaultAndWithoutAProgram) {
  const Bytes area = Concat({{0x61}, SmallInt(10), kEnd});
  ListingOptions off = Plain();
  SpectrumProgram p;
  p.Line(10, {0xF5});
  MemoryImage image{};
  p.Store(image);
  EXPECT_EQ(VariableLines(Render(MachineKind::Spectrum, image, off)), std::vector<std::string>{});
  MemoryImage invalid{};  // PROG = VARS = 0: the apology alone
  off.variables = 1;
  EXPECT_EQ(OutputLines(Render(MachineKind::Spectrum, invalid, off)).size(), 1u);
}

TEST(Variables, Zx81) {
  Zx81Program p;
  p.Line(10, {0xF5});  // PRINT
  MemoryImage image{};
  p.Store(image);
  const int vars = static_cast<int>(PeekWord(image, 16396)) + 40;  // beyond the display file
  const Bytes area = Concat({
      {0x66},
      StoredFloat(10),  // A = 10
      {0xA6, 45 | 0x80},
      StoredFloat(0.5),  // AH = 0.5
      {0x47},
      Word(3),
      {45, 46, 11},  // B$ = "HI"""
      {0x86},
      Word(13),
      {1},
      Word(2),
      StoredFloat(1),
      StoredFloat(2),  // A(2) = 1, 2
      {0xC7},
      Word(6),
      {2},
      Word(1),
      Word(1),
      {166},  // B$(1,1) = inverse A
      {0xEE},
      StoredFloat(1),
      StoredFloat(10),
      StoredFloat(1),
      Word(100),  // FOR I
      {0x26},
      StoredFloat(1),  // type 1: damaged
  });
  Put(image, vars, area);
  PokeWord(image, kZx81Vars, static_cast<unsigned>(vars));
  PokeWord(image, kZx81Eline, static_cast<unsigned>(vars + static_cast<int>(area.size())));
  ListingOptions o = Plain();
  o.variables = 1;
  EXPECT_EQ(VariableLines(Render(MachineKind::ZX81, image, o)),
            (std::vector<std::string>{
                "A = 10",
                "AH = 0.5",
                "B$ = \"HI\"\"\"",
                "A(2) = 1, 2",
                "B$(1,1) = \"A\"",
                "FOR I = 1 TO 10 STEP 1, loop at line 100",
                kDamagedVariables,
            }));
}

}  // namespace
}  // namespace listorama::test
