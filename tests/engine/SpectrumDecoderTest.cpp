#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Decode.h"

namespace listorama::test {
namespace {

TEST(SpectrumDecoder, InvalidSystemVariables) {
  struct Case {
    const char* name;
    int prog, vars;
  } cases[] = {{"no program", 23755, 23755},
               {"prog below RAM", 16383, 23755},
               {"prog above vars", 30000, 23755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImage image{};
    PokeWord(image, 23635, static_cast<unsigned>(c.prog));  // PROG
    PokeWord(image, 23627, static_cast<unsigned>(c.vars));  // VARS
    EXPECT_EQ(Show(Body(Render(MachineKind::Spectrum, image, Plain()))),
              "Sorry,<A0>Program<A0>could<A0>not<A0>be<A0>opened<A0>due<A0>to<A0>Invalid<A0>"
              "system<A0>variables|}}|");
  }
}

TEST(SpectrumDecoder, LineAbove9999EndsTheListing) {
  SpectrumProgram p;
  p.Line(1, Text("a")).Line(2, Text("b")).Line(10000, Text("c")).Line(3, Text("d"));
  EXPECT_EQ(Show(Body(RenderSpectrum(p, Plain()))),
            "<A0><A0><A0>1\\'afa|\\par <A0><A0><A0>2\\'afb|}}|");
  SpectrumProgram first;
  first.Line(10000, Text("c"));
  EXPECT_EQ(Show(Body(RenderSpectrum(first, Plain()))), "}}|");
}

TEST(SpectrumDecoder, LineNumberIsBigEndianAndLengthLittleEndian) {
  SpectrumProgram p;
  p.Raw({0x0A, 0x0B, 0x02, 0x00, 'x', 13});
  EXPECT_EQ(Show(Body(RenderSpectrum(p, Plain()))), "2571\\'afx|}}|");
  MemoryImage image{};
  image[0] = 0x0A;
  image[1] = 0x0B;
  EXPECT_EQ(PeekWord(image, 0x4000), 2826u);
  EXPECT_EQ(PeekWordBE(image, 0x4000), 2571u);
}

TEST(SpectrumDecoder, ControlCodesAndEnter) {
  ListingOptions inteolOff = Plain();
  inteolOff.inteol = 0;
  ListingOptions all = Plain();
  all.allcodes = 1;
  ListingOptions colour = Plain();
  colour.colourcodes = 1;
  struct Case {
    const char* name;
    Bytes body;
    ListingOptions options;
    const char* shown;
  } cases[] = {
      {"embedded enter ends the line", {'a', 13, 'b'}, Plain(), "a|}}|"},
      {"embedded enter as question mark", {'a', 13, 'b'}, inteolOff, "a?b|}}|"},
      {"all codes show enter", {'a', 13, 'b'}, all, "a\\'cdb\\'cd|}}|"},
      {"unknown codes", {1, 7, 15, 24, 31}, Plain(), "?????|}}|"},
      {"comma control prints nothing", {'a', 6, 'b'}, Plain(), "ab|}}|"},
      {"delete takes back a byte", {'a', 'b', 12, 'c'}, Plain(), "ac|}}|"},
      {"colour codes shown", {16, 2, 'x'}, colour, "\\'d0\\'c2x|}}|"},
      {"over changes nothing", {21, 1, 'x'}, Plain(), "x|}}|"},
      {"all codes: parameter decoded as ordinary byte", {16, 'A'}, all, "\\'d0A\\'cd|}}|"},
      {"AT takes two bytes", {22, 16, 3, 'x'}, colour, "x|}}|"},
      {"TAB takes two bytes", {23, 19, 1, 'x'}, Plain(), "x|}}|"},
      {"all codes show AT's bytes", {22, 1, 2}, all, "\\'d6\\'c1\\'c2\\'cd|}}|"},
      {"graphics and signs",
       {96, 127, 128, 143, 144, 156, 164},
       Plain(),
       "\\'a3\\'a9\\'e0\\'ef\\'f6\\'b3\\'bf|}}|"},
      {"braces escaped", {'{', '\\', '}'}, Plain(), "\\{\\\\\\}|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListLine(c.body, c.options), c.shown);
  }
}

TEST(SpectrumDecoder, InkStaysInForceAcrossLines) {
  SpectrumProgram p;
  p.Line(10, {'a', 16, 2, 'b'}).Line(20, {'c'});
  ListingOptions o;
  o.padlines = 0;
  EXPECT_EQ(Show(Body(RenderSpectrum(p, o))),
            "\\cf1 \\highlight8 <A0><A0>10\\'afa\\cf3 b|\\par <A0><A0>20\\'afc|}}|");
}

TEST(SpectrumDecoder, AttributeParameters) {
  struct Case {
    const char* name;
    Bytes body;
    const char* shown;
  } cases[] = {
      {"ink 9 masks to 1", {16, 9}, "\\cf2 "},
      {"paper 5", {17, 5}, "\\highlight6 "},
      {"flash", {18, 1, 18, 0}, "\\i \\i0 "},
      {"bright on then 8 off", {19, 1, 19, 8}, "\\cf9 \\highlight16 \\cf1 \\highlight8 "},
      {"inverse", {20, 1}, "\\cf8 \\highlight1 "},
      // A hidden number's marker is no parameter: the byte after its five bytes is.
      {"ink over a hidden number", {16, 14, 0, 0, 5, 0, 0, 3}, "\\cf4 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingOptions o;
    o.padlines = 0;
    EXPECT_EQ(ListLine(Concat({{'x'}, c.body}), o), std::string("x") + c.shown + "|}}|");
  }
}

TEST(SpectrumDecoder, PendingParameterSwallowsFirstByteOfNextLine) {
  SpectrumProgram p;
  p.Line(10, {'a', 16}).Line(20, {'b', 'c'});
  EXPECT_EQ(Show(Body(RenderSpectrum(p, Plain()))), "<A0><A0>10\\'afa|\\par <A0><A0>20\\'afc|}}|");
}

TEST(SpectrumDecoder, KeywordSpacing) {
  struct Case {
    const char* name;
    Bytes body;
    const char* shown;
  } cases[] = {
      {"IF a THEN PRINT b", {0xFA, 'a', 0xCB, 0xF5, 'b'}, "IF<A0>a<A0>THEN<A0>PRINT<A0>b|}}|"},
      {"PI OR keeps the space", {0xA7, 0xC5, '1'}, "PI<A0>OR<A0>1|}}|"},
      {"INPUT LINE a$", {0xEE, 0xCA, 'a', '$'}, "INPUT<A0>LINE<A0>a$|}}|"},
      {"FN before AND", {0xA8, 'f', 0xC6}, "FN<A0>f<A0>AND<A0>|}}|"},
      {"CODE then TO", {0xAF, 0xCC, '1'}, "CODE<A0>TO<A0>1|}}|"},
      {"GO TO keeps inner space", {0xEC, '1', '0'}, "GO<A0>TO<A0>10|}}|"},
      {"parameter of 168 counts as keyword", {16, 200, 0xCC}, "TO<A0>|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListLine(c.body), c.shown);
  }
}

// The space a line number takes from the keyword after it is for that keyword only: a
// character or glyph written first keeps it from both the statement after it and the next
// line's number. Codes that write nothing leave it for the keyword.
TEST(SpectrumDecoder, LineStartingWithACharacterKeepsTheSpaces) {
  ListingOptions slow = Plain();  // the bytes one by one, as for marks
  slow.differingnumbers = 1;
  struct Case {
    const char* name;
    Bytes first;  // what lines 10 and 20 start with
    const char* shown;
  } cases[] = {
      {"a letter", {'x'}, "x"},
      {"a UDG", {144}, "\\'f6"},
      {"a block graphic", {129}, "\\'e1"},
  };
  for (const ListingOptions& o : {Plain(), slow}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SpectrumProgram p;
      p.Line(10, Concat({c.first, {':', 0xF5, 'a'}}))  // a keyword after it
          .Line(20, Concat({c.first, Text("=1")}))     // none: the flag meets line 30
          .Line(30, {0xF5, 'a'});
      const std::vector<std::string> expected = {std::string("  10\\'af") + c.shown + ": PRINT a",
                                                 std::string("  20\\'af") + c.shown + "=1",
                                                 "  30\\'afPRINT a"};
      EXPECT_EQ(OutputLines(RenderSpectrum(p, o)), expected);
    }
  }
  SpectrumProgram colour;  // INK 2 writes nothing in black and white: PRINT drops its space
  colour.Line(10, {16, 2, 0xF5, 'a'}).Line(20, {0xF5, 'a'});
  EXPECT_EQ(OutputLines(RenderSpectrum(colour, Plain())),
            (std::vector<std::string>{"  10\\'afPRINT a", "  20\\'afPRINT a"}));
}

TEST(SpectrumDecoder, KeywordsInBold) {
  ListingOptions o = Plain();
  o.keywordhighlight = 1;
  EXPECT_EQ(ListLine({0xF5, '1'}, o), "\\b PRINT<A0>\\b0 1|}}|");
}

TEST(SpectrumDecoder, SplitLinesAtStatementKeywords) {
  ListingOptions o = Plain();
  o.splitlines = 1;
  EXPECT_EQ(ListLine({0xF5, 'a', ':', 0xEC, '1', '0'}, o),
            "PRINT<A0>a|\\line :<A0>GO<A0>TO<A0>10|}}|");
  EXPECT_EQ(ListLine({0xF5, 'a', ':', 0xC5}, o), "PRINT<A0>a:<A0>OR<A0>|}}|");
}

TEST(SpectrumDecoder, HiddenNumbers) {
  ListingOptions on = Plain();
  on.actualnumber = 1;
  struct Case {
    const char* name;
    Bytes five;
    const char* annotation;
  } cases[] = {
      {"3.5", {0x82, 0x60, 0, 0, 0}, "[3.5]"},
      {"small 10", {0, 0, 10, 0, 0}, "[10]"},
      {"minus one", {0, 255, 255, 255, 0}, "[-1]"},
      {"0.1", {125, 76, 204, 204, 205}, "[0.1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = Concat({{'1', 14}, c.five, {'x'}});
    EXPECT_EQ(ListLine(body, on),
              std::string("1\\up3 \\super \\fs18") + c.annotation + "\\plain\\fs24 x|}}|");
    EXPECT_EQ(ListLine(body), "1x|}}|");
  }
}

TEST(SpectrumDecoder, StoredNumberValues) {
  struct Case {
    Bytes five;
    double value;
  } cases[] = {{{0, 0, 0, 0, 0}, 0.0},
               {{0, 0, 0xFF, 0xFF, 7}, 65535.0},
               {{0, 0xFF, 0xFE, 0xFF, 0}, -2.0},
               {{0x81, 0, 0, 0, 0}, 1.0},
               {{0x81, 0x80, 0, 0, 0}, -1.0},
               {{0x80, 0x40, 0, 0, 0}, 0.75},
               {{0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, std::ldexp(1.0 - std::ldexp(1.0, -32), 127)}};
  for (const Case& c : cases) {
    MemoryImage image{};
    for (std::size_t i = 0; i < 5; ++i) image[100 + i] = c.five[i];
    EXPECT_DOUBLE_EQ(DecodeStoredNumber(image, 0x4000 + 100), c.value);
  }
}

TEST(SpectrumDecoder, HiddenNumberPastTheBodyContinuesAfterItsBytes) {
  // Line 10's counted body is 3 bytes ('1', 14, 0) but the number takes 5 more: the next
  // line is read right after those five bytes.
  SpectrumProgram p;
  p.Raw({0, 10, 3, 0, '1', 14, 0, 0, 5, 0, 0});
  p.Line(20, {'z'});
  ListingOptions o = Plain();
  o.actualnumber = 1;
  EXPECT_EQ(Show(Body(RenderSpectrum(p, o))),
            "<A0><A0>10\\'af1\\up3 \\super \\fs18[5]\\plain\\fs24 |\\par <A0><A0>20\\'afz|}}|");
}

TEST(SpectrumDecoder, BodyCutAtVars) {
  SpectrumProgram p;
  p.Raw({0, 10, 50, 0, 'a', 'b'});  // claims 50 bytes, VARS follows after 2
  EXPECT_EQ(Show(Body(RenderSpectrum(p, Plain()))), "<A0><A0>10\\'afab|}}|");
}

TEST(SpectrumDecoder, SameImageTwiceGivesSameDocument) {
  SpectrumProgram p;
  p.Line(10, {16});  // leaves a parameter pending and skipLeadingSpace set
  ListingState state;
  state.machineKind = MachineKind::Spectrum;
  p.Store(state.memoryImage);
  const std::string first = RenderListing(state);
  EXPECT_EQ(RenderListing(state), first);
}

}  // namespace
}  // namespace listorama::test
