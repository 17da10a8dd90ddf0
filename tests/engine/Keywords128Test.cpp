// Codes 163 and 164: SPECTRUM and PLAY in 128 BASIC, UDG T and U in 48 BASIC.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Basic128.h"

namespace listorama::test {
namespace {

constexpr std::uint8_t kSpectrum = 163, kPlay = 164;
constexpr const char* kUdgU = "\\'bf";

std::string Listed(const SpectrumProgram& p, std::int32_t mode, MachineClass machine, bool flags128,
                   ListingOptions o = Plain()) {
  MemoryImage image{};
  p.Store(image);
  if (flags128) image[kFlags - kImageBase] = 0x10;
  o.keywords128 = mode;
  return Show(Body(Render(MachineKind::Spectrum, image, o, machine)));
}

bool HasKeywords(const std::string& shown) {
  return shown.find("PLAY") != std::string::npos || shown.find("SPECTRUM") != std::string::npos;
}

TEST(Keywords128, TheModeAndTheMachineDecide) {
  SpectrumProgram atStart;  // 10 PLAY a$
  atStart.Line(10, {kPlay, 'a', '$'});
  struct Case {
    const char* name;
    std::int32_t mode;
    MachineClass machine;
    bool flags128;
    bool keywords;
  } cases[] = {
      {"on, even for a 48K snapshot", kKeywords128On, MachineClass::Spectrum48, false, true},
      {"off, even in 128 BASIC", kKeywords128Off, MachineClass::Spectrum128, true, false},
      {"auto: 128K snapshot in 128 BASIC", kKeywords128Auto, MachineClass::Spectrum128, true, true},
      {"auto: 128K snapshot in 48 BASIC", kKeywords128Auto, MachineClass::Spectrum128, false,
       false},
      {"auto: 48K snapshot, FLAGS ignored", kKeywords128Auto, MachineClass::Spectrum48, true,
       false},
      {"auto: unknown machine, PLAY at a statement start", kKeywords128Auto, MachineClass::Unknown,
       false, true},
      {"an unknown mode counts as auto", 7, MachineClass::Spectrum128, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = Listed(atStart, c.mode, c.machine, c.flags128);
    EXPECT_EQ(HasKeywords(shown), c.keywords) << shown;
    EXPECT_EQ(shown.find(kUdgU) != std::string::npos, !c.keywords) << shown;
  }
}

TEST(Keywords128, AutoForUnknownMachinesLooksWhereTheCodesStand) {
  struct Case {
    const char* name;
    Bytes body;
    bool looks128;
  } cases[] = {
      {"at the start of the line", {kSpectrum}, true},
      {"after a colon", {0xF5, '1', ':', kPlay, '"', 'a', '"'}, true},
      {"after THEN", {0xFA, 'a', 0xCB, kPlay, 'a', '$'}, true},
      {"after a colour code at the start", {16, 2, kPlay, 'a', '$'}, true},
      {"inside a string", {0xF5, '"', kSpectrum, '"'}, false},
      {"inside a REM", {0xEA, kPlay}, false},
      {"mid-statement", {0xF5, kPlay}, false},
      {"once at a start, once in a string", {kPlay, 'a', '$', ':', 0xF5, '"', kPlay, '"'}, false},
      {"a colon inside a string does not start a statement", {0xF5, '"', ':', kPlay, '"'}, false},
      {"AT's parameters are no statement start", {0xF5, 22, 1, ':', kPlay, 'a', '$'}, false},
      {"not at all", {0xF5, '1'}, false},
      {"a hidden number's bytes are skipped", {0xF5, '1', 14, 0, 0, kPlay, 0, 0}, false},
      // SPECTRUM ends its statement and PLAY takes strings; Beta BASIC's keywords of the
      // same codes take numbers (110 INK 0: TRACE 140).
      {"SPECTRUM, then the next statement", {kSpectrum, ' ', ':', 0xF5, '1'}, true},
      {"Beta BASIC's TRACE 140",
       Concat({{0xD9}, Text("0:"), {kSpectrum}, Text("140"), {14}, SmallInt(140)}), false},
      {"SPECTRUM with a variable", {kSpectrum, 'n'}, false},
      {"PLAY with a number", Concat({{kPlay}, Text("5"), {14}, SmallInt(5)}), false},
      {"PLAY with a numeric variable", {kPlay, 'n', '+', 'm'}, false},
      {"PLAY with nothing", {kPlay, ':', 0xF5, '1'}, false},
      {"PLAY with a spaced string variable", {kPlay, ' ', 'a', ' ', '$'}, true},
      {"PLAY with string functions",
       Concat({{kPlay, 0xC2}, Text("65"), {14}, SmallInt(65), {',', 0xC1, 'x'}}), true},
      {"PLAY after INK 2 in the line", {kPlay, 16, 2, '"', 'c', '"'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumProgram p;
    p.Line(10, c.body);
    MemoryImage image{};
    p.Store(image);
    EXPECT_EQ(ProgramLooksLike128Basic(image), c.looks128);
  }
  // Every line counts: a UDG in a string of line 20 outweighs PLAY in line 10.
  SpectrumProgram twoLines;
  twoLines.Line(10, {kPlay, 'a', '$'}).Line(20, {0xF5, '"', kPlay, '"'});
  MemoryImage image{};
  twoLines.Store(image);
  EXPECT_FALSE(ProgramLooksLike128Basic(image));
}

TEST(Keywords128, SpacedAndBoldLikeStatementKeywords) {
  ListingOptions bold = Plain();
  bold.keywordhighlight = 1;
  ListingOptions split = Plain();
  split.splitlines = 1;
  struct Case {
    const char* name;
    Bytes body;
    ListingOptions options;
    const char* shown;
  } cases[] = {
      {"PLAY a$", {kPlay, 'a', '$'}, Plain(), "PLAY<A0>a$|}}|"},
      {"SPECTRUM", {kSpectrum}, Plain(), "SPECTRUM<A0>|}}|"},
      {"after THEN one space",
       {0xFA, 'a', 0xCB, kPlay, 'a', '$'},
       Plain(),
       "IF<A0>a<A0>THEN<A0>PLAY<A0>a$|}}|"},
      {"in bold", {kPlay, 'a', '$'}, bold, "\\b PLAY<A0>\\b0 a$|}}|"},
      {"a statement of its own for split lines",
       {0xF5, '1', ':', kPlay, 'a', '$'},
       split,
       "PRINT<A0>1|\\line :<A0>PLAY<A0>a$|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingOptions o = c.options;
    o.keywords128 = kKeywords128On;
    EXPECT_EQ(ListLine(c.body, o), c.shown);
  }
}

TEST(Keywords128, NeverForTheZx81) {
  ListingOptions o = Plain();
  o.keywords128 = kKeywords128On;
  Zx81Program p;
  p.Line(10, {163, 164});  // inverse 5 and 6 there
  ListingOptions off = o;
  off.keywords128 = kKeywords128Off;
  EXPECT_EQ(RenderZx81(p, o), RenderZx81(p, off));
  MemoryImage image{};
  EXPECT_FALSE(Lists128Keywords(o, MachineKind::ZX81, MachineClass::Spectrum128, image));
}

}  // namespace
}  // namespace listorama::test
