// Numbers as PRINT shows them, and hidden numbers that differ from their digits.
#include <gtest/gtest.h>

#include <numbers>

#include "EngineTestSupport.h"
#include "engine/BasicNumber.h"
#include "engine/Decode.h"

namespace listorama::test {
namespace {

TEST(BasicNumber, PrintedAsTheMachinesPrint) {
  struct Case {
    double value;
    const char* spectrum;
    const char* zx81;
  } cases[] = {
      {0, "0", "0"},
      {10, "10", "10"},
      {-3.25, "-3.25", "-3.25"},
      {0.5, "0.5", "0.5"},
      {0.05, ".05", ".05"},
      {1.0 / 3, "0.33333333", "0.33333333"},
      {2.0 / 3, "0.66666667", "0.66666667"},
      {std::numbers::pi, "3.1415927", "3.1415927"},
      {65535, "65535", "65535"},
      {-65535, "-65535", "-65535"},
      {99999999, "99999999", "99999999"},
      {99999999.5, "1E+8", "100000000"},  // rounding carries into a ninth digit
      {1e8, "1E+8", "100000000"},
      {123456785, "1.2345679E+8", "123456790"},  // an exact tie rounds up
      {9876543210123.0, "9.8765432E+12", "9876543200000"},
      {1e13, "1E+13", "1E+13"},
      {0.00001, ".00001", ".00001"},
      {0.000001, "1E-6", "1E-6"},
      {1.5e-7, "1.5E-7", "1.5E-7"},
      {1e38, "1E+38", "1E+38"},
      {-2.5e-20, "-2.5E-20", "-2.5E-20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatBasicNumber(c.value, MachineKind::Spectrum), c.spectrum);
    EXPECT_EQ(FormatBasicNumber(c.value, MachineKind::ZX81), c.zx81);
  }
}

std::optional<double> ValueOf(const std::string& typed) {
  NumberText text;
  for (const char c : typed) text.Add(c);
  return text.Value();
}

TEST(BasicNumber, DigitsReadAsTheRomReadsThem) {
  EXPECT_EQ(ValueOf("10"), 10.0);
  EXPECT_EQ(ValueOf(".5"), 0.5);
  EXPECT_EQ(ValueOf("1E3"), 1000.0);
  EXPECT_EQ(ValueOf("1e-2"), 0.01);
  EXPECT_EQ(ValueOf("2.5E+1"), 25.0);
  EXPECT_EQ(ValueOf("1 000"), 1000.0);  // spaces are skipped
  EXPECT_EQ(ValueOf("a=12"), 12.0);     // only what follows the last non-number character
  EXPECT_EQ(ValueOf("1E-40"), 0.0);     // below the machine's smallest number
  EXPECT_EQ(ValueOf("x"), std::nullopt);
  EXPECT_EQ(ValueOf("."), std::nullopt);
  EXPECT_EQ(ValueOf("1E"), std::nullopt);
  NumberText binary;
  binary.StartBinary();
  for (const char c : std::string("101")) binary.Add(c);
  EXPECT_EQ(binary.Value(), 5.0);
}

TEST(BasicNumber, OrdinaryNumbersRaiseNoFalseAlarm) {
  // Every integer of the small form, and 16 units of the mantissa either side of the nearest
  // five-byte value, more than the ROM's reader can be off by.
  for (int n = 0; n <= 65535; ++n) ASSERT_FALSE(NumberDiffers(n, ValueOf(std::to_string(n))));
  for (const char* typed : {".33333333", "0.1", "1E38", "3.1415927", "1E-38", "123456789"}) {
    SCOPED_TRACE(typed);
    const double digits = *ValueOf(typed);
    for (int ulps : {-16, 0, 16}) {
      MemoryImage image{};
      const Bytes stored = StoredFloat(digits, ulps);
      std::copy(stored.begin(), stored.end(), image.begin());
      EXPECT_FALSE(NumberDiffers(DecodeStoredNumber(image, kImageBase), digits)) << ulps;
    }
  }
  EXPECT_TRUE(NumberDiffers(5, 0.0));
  EXPECT_TRUE(NumberDiffers(1.0000001, 1.0));
  EXPECT_TRUE(NumberDiffers(0, std::nullopt));  // a hidden number without digits
}

// Line 10 with the given body, listed with differingnumbers (and actualnumber when asked),
// without the line-number field.
std::string Marked(const Bytes& body, bool actual = false) {
  ListingOptions o = Plain();
  o.differingnumbers = 1;
  o.actualnumber = actual ? 1 : 0;
  return ListLine(body, o);
}

constexpr const char* kMark = "\\up3 \\super \\fs18\\b [5]\\plain\\fs24 ";

TEST(DifferingNumbers, OnlyNumbersThatLieAreShownAndMarked) {
  struct Case {
    const char* name;
    Bytes body;
    std::string shown;
  } cases[] = {
      {"10 as small integer", Concat({Text("10"), {14}, SmallInt(10)}), "10|}}|"},
      {"10 in the floating form", Concat({Text("10"), {14}, StoredFloat(10)}), "10|}}|"},
      {"-65535", Concat({Text("-65535"), {14}, SmallInt(65535)}), "-65535|}}|"},
      {"0.1 as the ROM stores it", Concat({Text("0.1"), {14}, {0x7D, 0x4C, 0xCC, 0xCC, 0xCD}}),
       "0.1|}}|"},
      {"BIN 101", Concat({{0xC4}, Text("101"), {14}, SmallInt(5)}), "BIN<A0>101|}}|"},
      {"0 holding 5", Concat({Text("0"), {14}, SmallInt(5)}), std::string("0") + kMark + "|}}|"},
      {"BIN 100 holding 5", Concat({{0xC4}, Text("100"), {14}, SmallInt(5)}),
       std::string("BIN<A0>100") + kMark + "|}}|"},
      {"no digits at all", Concat({{0xF5}, {14}, SmallInt(5)}),
       std::string("PRINT<A0>") + kMark + "|}}|"},
      {"digits split by a colour code", Concat({Text("1"), {16, 2}, Text("0"), {14}, SmallInt(10)}),
       "10|}}|"},
      {"inside a string the machine keeps no numbers",
       Concat({{0xF5, '"'}, Text("0"), {14}, SmallInt(5), {'"'}}), "PRINT<A0>\"0\"|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Marked(c.body), c.shown);
  }
}

// The slots the ROM keeps after DEF FN's parameters hold the last arguments (for a string,
// its address and length), with no digits before them: no number written in the program.
TEST(DifferingNumbers, NoFalseAlarmsForSlotsAndBareBin) {
  const Bytes defFn = {0xCE, 'd', '('};  // DEF FN d(
  const Bytes unmarkedSlot = Concat({{14}, SmallInt(2749)});
  struct Case {
    const char* name;
    Bytes body;
    bool marked;
  } cases[] = {
      {"DEF FN d(a,b)=a+b",
       Concat({defFn, {'a'}, unmarkedSlot, {','}, {'b'}, {14}, SmallInt(10), Text(")=a+b")}),
       false},
      {"DEF FN a$(x$)=x$", Concat({{0xCE}, Text("a$(x$"), {14, 0, 0, 0x5C, 0x5D, 3}, Text(")=x$")}),
       false},
      {"a spaced list", Concat({defFn, Text(" e "), unmarkedSlot, Text(" )=e")}), false},
      {"a lying number in the expression",
       Concat({defFn, {'a'}, unmarkedSlot, Text(")=a+0"), {14}, SmallInt(5)}), true},
      {"a slot after the list", Concat({defFn, {'a'}, unmarkedSlot, Text(")="), {14}, SmallInt(5)}),
       true},
      {"a later statement's bare number",
       Concat({defFn, {'a'}, unmarkedSlot, Text(")=a:"), {0xF5}, {14}, SmallInt(5)}), true},
      {"DEF FN in a string", Concat({{0xF5, '"', 0xCE, '"', ';', '('}, {14}, SmallInt(5)}), true},
      {"FLASH BIN", {0xDB, 0xC4, 14, 0, 0, 0, 0, 0}, false},
      {"FLASH BIN holding 1", Concat({{0xDB, 0xC4}, {14}, SmallInt(1)}), true},
      {"BIN 0", Concat({{0xC4}, Text(" 0"), {14}, SmallInt(0)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = Marked(c.body);
    EXPECT_EQ(shown.find("\\b [") != std::string::npos, c.marked) << shown;
  }
  // Show Actual Numbers still shows what a slot holds.
  EXPECT_EQ(Marked(Concat({defFn, {'a'}, unmarkedSlot, Text(")=a")}), true),
            "DEF<A0>FN<A0>d(a\\up3 \\super \\fs18[2749]\\plain\\fs24 )=a|}}|");
}

TEST(DifferingNumbers, WithActualNumbersAllShowAndTheLiarsStandOut) {
  EXPECT_EQ(
      Marked(Concat({Text("10"), {14}, SmallInt(10), {'+'}, Text("0"), {14}, SmallInt(5)}), true),
      std::string("10\\up3 \\super \\fs18[10]\\plain\\fs24 +0") + kMark + "|}}|");
}

// A mark shows the value as PRINT would, with more digits where PRINT's eight would read the
// same as the digits beside it; Show Actual Numbers keeps its six decimals.
TEST(DifferingNumbers, AMarkReadsOtherwiseThanItsDigits) {
  struct Case {
    const char* name;
    Bytes body;
    const char* mark;
  } cases[] = {
      {"a tiny value behind 0", Concat({Text("0"), {14}, StoredFloat(1e-20)}), "[1E-20]"},
      {"a third behind 1", Concat({Text("1"), {14}, StoredFloat(1.0 / 3)}), "[0.33333333]"},
      {"a negative behind 0", Concat({Text("0"), {14}, SmallInt(-5)}), "[-5]"},
      {"nine digits before the point", Concat({Text("0"), {14}, StoredFloat(123456789)}),
       "[1.2345679E+8]"},
      {"eight digits read the same", Concat({Text("1.23456784"), {14}, StoredFloat(1.23456776)}),
       "[1.23456776]"},
      {"no digits at all", Concat({{0xF5}, {14}, StoredFloat(0.1)}), "[0.1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = Marked(c.body);
    const std::size_t at = shown.find("\\b [");
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(at + 3, shown.find(']', at) + 1 - (at + 3)), c.mark);
  }
  // Side by side with Show Actual Numbers: the unmarked one in its own format.
  EXPECT_EQ(Marked(Concat({Text(".33333333"),
                           {14},
                           StoredFloat(1.0 / 3),
                           {'+'},
                           Text("0"),
                           {14},
                           StoredFloat(1e-20)}),
                   true),
            ".33333333\\up3 \\super \\fs18[0.333333]\\plain\\fs24 "
            "+0\\up3 \\super \\fs18\\b [1E-20]\\plain\\fs24 |}}|");
}

TEST(DifferingNumbers, OwnColourInTheTableOnlyWhenAsked) {
  SpectrumProgram p;
  p.Line(10, Concat({Text("0"), {14}, SmallInt(5)}));
  ListingOptions o;  // in colour
  o.padlines = 0;
  const std::string plain = RenderSpectrum(p, o);
  o.differingnumbers = 1;
  const std::string marked = RenderSpectrum(p, o);
  EXPECT_EQ(plain.find("\\red254\\green0\\blue0;\r\n}"), std::string::npos);
  EXPECT_NE(marked.find("\\red254\\green254\\blue254;\r\n\\red254\\green0\\blue0;\r\n}"),
            std::string::npos);
  EXPECT_NE(marked.find("\\fs18\\cf17 \\b [5]\\plain"), std::string::npos);

  Zx81Program z;
  z.Line(10, Concat({{28}, {126}, StoredFloat(5)}));  // "0" holding 5
  const std::string zx81 = RenderZx81(z, o);
  EXPECT_NE(zx81.find("\\red254\\green254\\blue254;\r\n\\red254\\green0\\blue0;\r\n}"),
            std::string::npos);
  EXPECT_NE(zx81.find("\\fs18\\cf3 \\b [5]\\plain"), std::string::npos);
}

TEST(DifferingNumbers, Zx81) {
  ListingOptions o = Plain();
  o.differingnumbers = 1;
  struct Case {
    const char* name;
    Bytes body;
    bool marked;
  } cases[] = {
      {"10", Concat({{29, 28}, {126}, StoredFloat(10)}), false},
      {".5", Concat({{27, 33}, {126}, StoredFloat(0.5)}), false},
      {"1E3", Concat({{29, 42, 31}, {126}, StoredFloat(1000)}), false},
      {"0 holding 5", Concat({{28}, {126}, StoredFloat(5)}), true},
      {"in a REM", Concat({{234, 28}, {126}, StoredFloat(5)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zx81Program p;
    p.Line(10, c.body);
    EXPECT_EQ(RenderZx81(p, o).find("\\up3 ") != std::string::npos, c.marked);
  }
  Zx81Program large;  // "0" holding 123456789, which the ZX81 prints without E
  large.Line(10, Concat({{28}, {126}, StoredFloat(123456789)}));
  EXPECT_NE(RenderZx81(large, o).find("\\b [123456790]"), std::string::npos);
}

}  // namespace
}  // namespace listorama::test
