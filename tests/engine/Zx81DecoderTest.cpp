#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Decode81.h"

namespace listorama::test {
namespace {

TEST(Zx81Decoder, ProgramBounds) {
  Zx81Program none;
  EXPECT_EQ(Show(Body(RenderZx81(none, Plain()))), "}}|");
  EXPECT_EQ(Show(Body(RenderZx81(none, {}))), "\\cf1 \\highlight8 \\cf1 \\highlight2 |}}|");
  Zx81Program p;
  p.Line(10, {38}).Line(10000, {39}).Line(30, {40});
  EXPECT_EQ(Show(Body(RenderZx81(p, Plain()))), "<A0><A0>10\\'afA|}}|");
}

TEST(Zx81Decoder, InverseVideoAndInverseSpaces) {
  struct Case {
    const char* name;
    Bytes body;
    const char* shown;
  } cases[] = {
      {"inverse space inside inverse text",
       {166, 128, 167},
       "\\cf2 \\highlight1 A\\cf1 \\highlight2 \\cf2 \\highlight1 <A0>B\\cf1 \\highlight2 "},
      {"run of inverse spaces",
       {166, 128, 128, 167},
       "\\cf2 \\highlight1 A\\cf1 \\highlight2 \\cf2 \\highlight1 <A0>\\cf1 \\highlight2 "
       "\\cf2 \\highlight1 <A0>B\\cf1 \\highlight2 "},
      {"whole-cell block between plain letters", {38, 128, 39}, "A\\'efB"},
      {"block after inverse, before plain",
       {166, 128, 39},
       "\\cf2 \\highlight1 A\\cf1 \\highlight2 \\'efB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zx81Program p;
    p.Line(10, c.body);
    ListingOptions o;
    o.padlines = 0;
    EXPECT_EQ(
        Show(Body(RenderZx81(p, o))),
        std::string("\\cf1 \\highlight8 \\cf1 \\highlight2 <A0><A0>10\\'af") + c.shown + "|}}|");
  }
}

TEST(Zx81Decoder, InverseSpaceScanStopsAtTheEndsOfMemory) {
  // A run of 128s up to the top of memory: the end counts as "not inverse".
  MemoryImage image{};
  const int start = 0xFFF0;
  const unsigned length = 0x10;
  image[start - 0x4000] = 0;
  image[start - 0x4000 + 1] = 10;
  image[start - 0x4000 + 2] = static_cast<std::uint8_t>(length);
  image[start - 0x4000 + 3] = 0;
  image[start - 0x4000 + 4] = 166;
  for (int a = start + 5; a <= 0xFFFF; ++a) image[a - 0x4000] = 128;
  ListingState state;
  state.machineKind = MachineKind::ZX81;
  state.memoryImage = image;
  state.options = Plain();
  std::string document;
  ListingWriter writer(state.writerState, state.options, state.outputPalette, state.machineKind,
                       document);
  DecodeContext cx{state.memoryImage, state.options, state.decoderState, writer};
  cx.out.BeginListing();
  cx.state.PreviousByte = -1;
  EXPECT_EQ(DecodeZx81Line(cx, start), start + 4 + static_cast<int>(length));
  // Inverse A, then whole-cell blocks: the run meets no inverse character at its far end.
  std::string expected = "<A0><A0>10\\'afA";
  for (int i = 0; i < 11; ++i) expected += "\\'ef";
  expected += "<A0><A0><A0><A0>|";  // past the top of memory everything reads as 0
  EXPECT_EQ(Show(Body(document)), expected);
}

TEST(Zx81Decoder, CharacterSet) {
  ListingOptions bold = Plain();
  bold.keywordhighlight = 1;
  struct Case {
    const char* name;
    Bytes body;
    ListingOptions options;
    const char* shown;
  } cases[] = {
      {"pound and quote", {12, 11}, Plain(), "\\'a3\""},
      {"quote image keyword", {192}, Plain(), "\"\""},
      {"195 in keyword style", {195}, bold, "\\b ?\\b0 "},
      {"no printable meaning", {67, 100, 127}, Plain(), "???"},
      {"digits letters signs", {29, 28, 13, 14, 27, 63}, Plain(), "10$:.Z"},
      {"greys", {8, 9, 10, 136, 137, 138}, Plain(), "\\'f0\\'f1\\'f2\\'f3\\'f4\\'f5"},
      {"IF A THEN GOTO 10", {250, 38, 222, 236, 29, 28}, Plain(), "IF<A0>A<A0>THEN<A0>GOTO<A0>10"},
      {"function keyword keeps next space", {196, 217, 29}, Plain(), "CODE<A0><A0>OR<A0>1"},
      {"RND INKEY$ PI", {64, 65, 66}, Plain(), "RNDINKEY$PI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zx81Program p;
    p.Line(10, c.body);
    EXPECT_EQ(Show(Body(RenderZx81(p, c.options))),
              std::string("<A0><A0>10\\'af") + c.shown + "|}}|");
  }
}

TEST(Zx81Decoder, LineStartingWithACharacterKeepsTheNextNumbersSpaces) {
  Zx81Program p;
  p.Line(10, {38}).Line(20, {245, 38});  // A, then PRINT A
  EXPECT_EQ(Show(Body(RenderZx81(p, Plain()))),
            "<A0><A0>10\\'afA|\\par <A0><A0>20\\'afPRINT<A0>A|}}|");
}

TEST(Zx81Decoder, BlockGraphicsKeepTheirQuadrants) {
  // ZX81 graphics 1-7: bit 0 top-left, bit 1 top-right, bit 2 bottom-left; 128-135 inverse
  // (and 128 the whole cell). Block codes 128-143: 1 top-right, 2 top-left, 4 bottom-right,
  // 8 bottom-left.
  auto blockFor = [](int quadrants /* tl tr bl br as bits 0-3 */) {
    return 128 + ((quadrants & 1) ? 2 : 0) + ((quadrants & 2) ? 1 : 0) + ((quadrants & 4) ? 8 : 0) +
           ((quadrants & 8) ? 4 : 0);
  };
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Zx81GraphicCode(c), blockFor(c));
    EXPECT_EQ(Zx81GraphicCode(128 + c), blockFor(~c & 15));
  }
  EXPECT_EQ(Zx81GraphicCode(128), 143);
}

TEST(Zx81Decoder, EmbeddedNewline) {
  // Line 10 counts 8 bytes: A, NEWLINE, then what looks like line 20 holding B.
  const Bytes bytes = {0, 10, 8, 0, 38, 118, 0, 20, 2, 0, 39, 118};
  Zx81Program p;
  p.Raw(bytes);
  ListingOptions off = Plain();
  off.inteol = 0;
  EXPECT_EQ(Show(Body(RenderZx81(p, Plain()))), "<A0><A0>10\\'afA|\\par <A0><A0>20\\'afB|}}|");
  EXPECT_EQ(Show(Body(RenderZx81(p, off))), "<A0><A0>10\\'afA?<A0>=\\'e1<A0>B|}}|");
  Zx81Program twice;
  twice.Raw({0, 10, 4, 0, 38, 118, 118, 118}).Line(20, {39});
  EXPECT_EQ(Show(Body(RenderZx81(twice, Plain()))), "<A0><A0>10\\'afA|}}|");
}

TEST(Zx81Decoder, HiddenNumbers) {
  ListingOptions on = Plain();
  on.actualnumber = 1;
  Zx81Program p;
  p.Line(10, {29, 28, 126, 132, 32, 0, 0, 0, 28, 126, 0, 0, 0, 0, 0});
  EXPECT_EQ(Show(Body(RenderZx81(p, on))),
            "<A0><A0>10\\'af10\\up3 \\super \\fs18[10]\\plain\\fs24 "
            "0\\up3 \\super \\fs18[0]\\plain\\fs24 |}}|");
  EXPECT_EQ(Show(Body(RenderZx81(p, Plain()))), "<A0><A0>10\\'af100|}}|");
}

TEST(Zx81Decoder, SpectrumOptionsChangeNothing) {
  Zx81Program p;
  p.Line(10, {245, 38, 14, 236, 29});  // PRINT A: GOTO 1
  ListingOptions other = Plain();
  other.allcodes = 1;
  other.colourcodes = 1;
  other.splitlines = 1;
  EXPECT_EQ(RenderZx81(p, other), RenderZx81(p, Plain()));
}

}  // namespace
}  // namespace listorama::test
