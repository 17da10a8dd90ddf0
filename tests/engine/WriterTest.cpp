#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ListingWriter.h"

namespace listorama::test {
namespace {

// A writer over its own state, for driving the operations one by one.
struct WriterRig {
  WriterState state;
  ListingOptions options;
  OutputPalette palette = StandardPalette();
  MachineKind machine = MachineKind::Spectrum;
  std::string doc;
  ListingWriter w{state, options, palette, machine, doc};
};

const char kSpectrumHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang2057\\deflangfe2057{\\fonttbl"
    "\\f0\\fnil\\fcharset0\\fprq2 ZX Spectrum;}{\\colortbl;\r\n"
    "\\red0\\green0\\blue0;\r\n\\red0\\green0\\blue160;\r\n\\red160\\green0\\blue0;\r\n"
    "\\red160\\green0\\blue160;\r\n\\red0\\green160\\blue0;\r\n\\red0\\green160\\blue160;\r\n"
    "\\red160\\green160\\blue0;\r\n\\red160\\green160\\blue160;\r\n"
    "\\red0\\green0\\blue0;\r\n\\red0\\green0\\blue254;\r\n\\red254\\green0\\blue0;\r\n"
    "\\red254\\green0\\blue254;\r\n\\red0\\green254\\blue0;\r\n\\red0\\green254\\blue254;\r\n"
    "\\red254\\green254\\blue0;\r\n\\red254\\green254\\blue254;\r\n"
    "}\r\n{\\up4 \\super \\fs12 \\plain \\chshdng0 \\chcfpat0 \\f0\\fs24 \r\n";

// The worked example: line 10 PRINT A.
std::string PrintA(ListingOptions options) {
  SpectrumProgram p;
  p.Line(10, {0xF5, 'A'});
  return RenderSpectrum(p, options);
}

TEST(Writer, WorkedExampleWithoutColumnLimit) {
  ListingOptions o;
  o.column32 = 0;
  EXPECT_EQ(PrintA(o), std::string(kSpectrumHeader) +
                           "\\cf1 \\highlight8 \xA0\xA0"
                           "10\\'afPRINT\xA0"
                           "A\r\n}}\r\n");
}

TEST(Writer, WorkedExampleWrappedAndPaddedAtEightColumns) {
  ListingOptions o;
  o.column32 = 8;
  o.padlines = 1;
  EXPECT_EQ(PrintA(o), std::string(kSpectrumHeader) +
                           "\\cf1 \\highlight8 \xA0\xA0"
                           "10\\'afPRI\r\n"
                           "\\line NT\xA0"
                           "A\xA0\xA0\xA0\xA0\r\n}}\r\n");
}

TEST(Writer, HeaderFollowsMachineFontAndSeparateLines) {
  ListingOptions o;
  o.font = 3;
  o.separatelines = 1;
  WriterRig rig;
  rig.options = o;
  rig.machine = MachineKind::ZX81;
  rig.palette[16] = {1, 2, 3};
  ListingWriter w(rig.state, rig.options, rig.palette, rig.machine, rig.doc);
  w.BeginListing();
  EXPECT_NE(rig.doc.find("{\\colortbl;\r\n\\red1\\green2\\blue3;\\red254\\green254\\blue254;\r\n}"),
            std::string::npos);
  EXPECT_NE(rig.doc.find("\\f0\\fs48 \\sa120 \r\n"), std::string::npos);
  // After an annotation a font outside 0-2 gives the medium size.
  w.PutNumberAnnotation(1);
  EXPECT_NE(rig.state.lineBuffer.view().find("\\plain\\fs24 "), std::string::npos);
}

TEST(Writer, EmptyListing) {
  struct Case {
    const char* name;
    int bandw, column32, padlines;
    const char* body;
  } cases[] = {
      {"colours", 0, 0, 1, "\\cf1 \\highlight8 |}}|"},
      {"padded", 0, 3, 1, "\\cf1 \\highlight8 <A0><A0><A0>|}}|"},
      {"black and white", 1, 3, 1, "}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingOptions o;
    o.bandw = c.bandw;
    o.column32 = c.column32;
    o.padlines = c.padlines;
    MemoryImage image{};
    SpectrumProgram p;
    p.Line(10000, {});  // ends the listing before anything is written
    p.Store(image);
    EXPECT_EQ(Show(Body(Render(MachineKind::Spectrum, image, o))), c.body);
  }
}

TEST(Writer, EveryCodeThroughPutCode) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    WriterRig rig;
    rig.options.bandw = 1;
    rig.w.BeginListing();
    rig.w.PutCode(code);
    std::string expected;
    auto hex = [](int v) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\'%02x", v);
      return std::string(buf);
    };
    if (code <= 31)
      expected = hex(code + 0xC0);
    else if (code >= 81 && code <= 86)
      expected = hex(code + 0x9F);
    else if (code == 96)
      expected = hex(0xA3);
    else if (code == 127)
      expected = hex(0xA9);
    else if (code >= 128 && code <= 143)
      expected = hex(code + 0x60);
    else if (code >= 144 && code <= 153)
      expected = hex(code + 0x66);
    else if (code == 154)
      expected = hex(0xB5);
    else if (code == 155)
      expected = hex(0xB6);
    else if (code == 156)
      expected = hex(0xB3);
    else if (code >= 157 && code <= 164)
      expected = hex(code + 0x1B);
    else if (code == 175)
      expected = hex(0xAF);
    else if (code == '\\' || code == '{' || code == '}')
      expected = std::string("\\") + char(code);
    else
      expected = std::string(1, static_cast<char>(code));  // even a space stays a space
    EXPECT_EQ(rig.state.lineBuffer.view(), expected);
    // One column, whatever the bytes.
    EXPECT_EQ(rig.state.lineLength() - rig.state.lineLimit, 1u);
  }
}

TEST(Writer, SpecialCharactersAndSpaces) {
  struct Case {
    const char* name;
    int wordwrap;
    bool raw;
    char ch;
    const char* stored;
  } cases[] = {
      {"backslash escaped", 0, false, '\\', "\\\\"},
      {"brace escaped", 0, false, '{', "\\{"},
      {"raw brace alone", 0, true, '}', "}"},
      {"space becomes nbsp", 0, false, ' ', "\xA0"},
      {"space kept with word wrap", 1, false, ' ', " "},
      {"raw space kept", 0, true, ' ', " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRig rig;
    rig.options.bandw = 1;
    rig.options.wordwrap = c.wordwrap;
    rig.w.BeginListing();
    rig.w.PutChar(static_cast<std::uint8_t>(c.ch), c.raw);
    EXPECT_EQ(rig.state.lineBuffer.view(), c.stored);
  }
}

TEST(Writer, WordWrapDropsTrailingSpaceThatWouldOverrun) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.options.wordwrap = 1;
  rig.options.padlines = 0;
  rig.options.column32 = 10;
  rig.w.BeginListing();
  rig.w.PutText("abcd");
  rig.w.PutText(" PRINT ");  // 4 + 7 = 11: only the trailing space overruns
  EXPECT_EQ(rig.state.lineBuffer.view(), "abcd PRINT");
  rig.w.PutText("X");  // the line is full now
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)), "abcd PRINT|\\line X|}}|");
}

TEST(Writer, WordWrapMovesWordToNextLine) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.options.wordwrap = 1;
  rig.options.padlines = 0;
  rig.options.column32 = 8;
  rig.w.BeginListing();
  rig.w.PutText("abcdef");
  rig.w.PutText(" GO TO ");  // leading space dropped on the new line
  rig.w.PutText("this-is-too-long");
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)), "abcdef|\\line GO TO |\\line this-is-|\\line too-long|}}|");
}

TEST(Writer, LineThatFitsExactlyHasNoEmptyContinuation) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.options.column32 = 4;
  rig.w.BeginListing();
  rig.w.PutText("abcd");
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.PutText("e");
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)), "abcd|\\par e<A0><A0><A0>|}}|");
}

TEST(Writer, BlackAndWhiteWritesNoColourOrItalic) {
  SpectrumProgram p;
  // INK 2, PAPER 5, FLASH 1, BRIGHT 1, INVERSE 1 inside a PRINT string.
  p.Line(10, Concat({{0xF5, '"', 16, 2, 17, 5, 18, 1, 19, 1, 20, 1}, Text("X\"")}));
  ListingOptions o;
  o.bandw = 1;
  o.keywordhighlight = 1;
  const std::string doc = RenderSpectrum(p, o);
  EXPECT_EQ(doc.find("\\cf"), std::string::npos);
  EXPECT_EQ(doc.find("\\highlight"), std::string::npos);
  EXPECT_EQ(doc.find("\\i"), std::string::npos);
  EXPECT_NE(doc.find("\\b PRINT"), std::string::npos);
  EXPECT_NE(doc.find("\\b0 "), std::string::npos);
}

TEST(Writer, ColourWordsFollowBrightAndInverse) {
  WriterRig rig;
  rig.w.BeginListing();
  const std::size_t start = rig.state.lineBuffer.size();
  rig.w.SetBright(true);   // 1/8 -> 9/16
  rig.w.SetInk(3);         // normalised with bright: 11
  rig.w.SetInverse(true);  // swap: fg 16, hl 11
  rig.w.SetPaper(2);       // inverse: paper goes to the foreground, 10
  rig.w.SetBright(false);  // 10 -> 2, 11 -> 3
  EXPECT_EQ(rig.state.lineBuffer.view().substr(start),
            "\\cf9 \\highlight16 \\cf11 \\cf16 \\highlight11 \\cf10 \\cf2 \\highlight3 ");
  EXPECT_EQ(rig.state.lineLength(), rig.state.lineLimit);  // control text takes no column
}

TEST(Writer, SaveAttributesWhileBrightWritesNineThenOne) {
  WriterRig rig;
  rig.w.BeginListing();
  rig.w.SetBright(true);
  rig.state.lineBuffer.clear();
  rig.w.SaveAttributes();
  EXPECT_EQ(rig.state.lineBuffer.view(), "\\cf9 \\highlight16 \\cf1 \\highlight8 ");
  rig.state.lineBuffer.clear();
  rig.w.RestoreAttributes();
  EXPECT_EQ(rig.state.lineBuffer.view(), "\\cf9 \\highlight16 \\cf9 \\highlight16 ");
}

TEST(Writer, SeparateLinesIndentsContinuations) {
  WriterRig rig;
  rig.options.separatelines = 1;
  rig.options.column32 = 8;
  rig.options.padlines = 0;
  rig.w.BeginListing();
  rig.w.SetInk(3);
  rig.w.PutText("abcdefghij");
  rig.w.NewLine(BreakKind::StatementSplit);
  rig.w.PutText(":X");
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)),
            "\\cf1 \\highlight8 \\cf3 abcdefgh|"
            "\\sa0\\line \\cf1 \\highlight8 <A0><A0><A0><A0><A0>\\cf3 \\highlight8 ij|"
            "\\sa0\\line \\cf1 \\highlight8 <A0><A0><A0>\\cf3 \\highlight8 :X|}}|");
}

TEST(Writer, SeparateLinesWithColumnLimitNoWiderThanIndent) {
  struct Case {
    int column32;
    const char* text;
    const char* body;
  } cases[] = {
      {1, "abc", "a|\\line b|\\line c|}}|"},  // no room for an indent at all
      {3, "abcd", "abc|\\line <A0><A0>d|}}|"},
      {5, "abcdef", "abcde|\\line <A0><A0><A0><A0>f|}}|"},
      {6, "abcdef", "abcdef|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column32);
    WriterRig rig;
    rig.options.bandw = 1;
    rig.options.separatelines = 1;
    rig.options.padlines = 0;
    rig.options.column32 = c.column32;
    rig.w.BeginListing();
    rig.w.PutText(c.text);
    rig.w.EndListing();
    std::string body = Show(Body(rig.doc));
    // \sa0 precedes each \line with separate lines.
    std::string expected = c.body;
    for (std::size_t at = 0; (at = expected.find("\\line", at)) != std::string::npos; at += 9)
      expected.insert(at, "\\sa0");
    EXPECT_EQ(body, expected);
  }
}

TEST(Writer, NegativeColumnLimitMeansNoLimit) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.options.column32 = -5;
  rig.w.BeginListing();
  rig.w.PutText("abcdefgh");
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)), "abcdefgh|}}|");
}

// Settings files and command lines once brought any number here: a column limit of 2^31
// padded every line to gigabytes, a font number overflowed its size.
TEST(Writer, ExtremeOptionsStayBounded) {
  ListingOptions o = Plain();
  o.column32 = INT32_MAX;
  o.padlines = 1;
  // Line 10 PRINT A padded to the widest limit: 1024 columns, the separator's escape 4 bytes.
  EXPECT_EQ(Body(PrintA(o)).find("\r\n"), std::size_t{kMaxColumn32} + 3);

  o = Plain();
  o.font = INT32_MAX;
  EXPECT_NE(PrintA(o).find("\\fs25769803776 \r\n"), std::string::npos);
}

TEST(Writer, DocumentStopsGrowingPastItsSizeLimit) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.w.BeginListing();
  const std::string line(std::size_t{1} << 20, 'x');
  for (std::size_t n = 0; n <= (kMaxListingSize >> 20) + 8; ++n) {
    rig.state.lineBuffer = line;  // a whole line at once, without a million PutChar calls
    rig.w.NewLine(BreakKind::LineEnd);
  }
  rig.w.EndListing();
  EXPECT_GT(rig.doc.size(), kMaxListingSize);
  EXPECT_LT(rig.doc.size(), kMaxListingSize + 2 * line.size());
  EXPECT_EQ(rig.doc.substr(rig.doc.size() - 4), "}}\r\n");
}

TEST(Writer, SkipLeadingSpaceIsForTheKeywordRightAfterTheNumber) {
  struct Case {
    const char* name;
    void (*between)(ListingWriter&);  // what is written after line 10's number
    const char* shown;
  } cases[] = {
      {"nothing", [](ListingWriter&) {}, "<A0><A0>10\\'afPRINT<A0>|"},
      {"control text", [](ListingWriter& w) { w.PutControl("\\b "); },
       "<A0><A0>10\\'af\\b PRINT<A0>|"},
      {"a character", [](ListingWriter& w) { w.PutChar('A', false); },
       "<A0><A0>10\\'afA<A0>PRINT<A0>|"},
      {"a brace", [](ListingWriter& w) { w.PutChar('{', false); },
       "<A0><A0>10\\'af\\{<A0>PRINT<A0>|"},
      {"characters", [](ListingWriter& w) { w.PutChars("ab"); }, "<A0><A0>10\\'afab<A0>PRINT<A0>|"},
      {"a glyph", [](ListingWriter& w) { w.PutCode(144); }, "<A0><A0>10\\'af\\'f6<A0>PRINT<A0>|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRig rig;
    rig.options.bandw = 1;
    rig.w.BeginListing();
    rig.w.PutLineNumber(10);
    c.between(rig.w);
    rig.w.PutText(" PRINT ");
    rig.w.EndListing();
    EXPECT_EQ(Show(Body(rig.doc)), std::string(c.shown) + "}}|");
  }
  // Left set by a line of nothing but codes, it still takes a column from the next number.
  WriterRig rig;
  rig.options.bandw = 1;
  rig.w.BeginListing();
  rig.w.PutLineNumber(10);
  rig.w.PutChar('A', false);
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.PutLineNumber(20);
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.PutLineNumber(30);
  rig.w.EndListing();
  EXPECT_EQ(Show(Body(rig.doc)), "<A0><A0>10\\'afA|\\par <A0><A0>20\\'af|\\par <A0>30\\'af|}}|");
}

TEST(Writer, EraseLastRemovesOneByteWhateverItWas) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.w.BeginListing();
  rig.w.PutCode(144);
  rig.w.EraseLast();
  EXPECT_EQ(rig.state.lineBuffer.view(), "\\'f");
  rig.state.lineBuffer.clear();
  rig.w.EraseLast();  // nothing to take back
  EXPECT_EQ(rig.state.lineBuffer.view(), "");
}

TEST(Writer, NumberAnnotationText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{10, "[10]"},
               {0.5, "[0.5]"},
               {-3.25, "[-3.25]"},
               {3.14159265, "[3.141593]"},
               {1e-7, "[0]"},
               {-1e-7, "[-0]"},
               {0, "[0]"},
               {65535, "[65535]"},
               {2.5e-6, "[0.000003]"},
               {1e12, "[1000000000000]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumberAnnotation(c.value), c.text);
  }
}

// What the annotation is defined as: "%lf" in brackets, trailing zeros and point dropped.
std::string AnnotationByPrintf(double value) {
  char buf[400];
  std::string text(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%lf", value)));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return "[" + text + "]";
}

TEST(Writer, NumberAnnotationAgreesWithPrintf) {
  // Whole numbers, numbers of few binary places (each side of where they stop being exact in
  // millionths) and values of every magnitude a five-byte number can hold.
  std::vector<double> values = {1e15 - 1,  1e15,       1e15 + 2,           -1e15, 999999999.984375,
                                1e9,       1e9 + 0.5,  4503599627370495.5, 1e300, -1e-300,
                                0.0078125, -0.0078125, 0.015625,           1e-6,  5e-7,
                                1.5e-6};
  for (int n = -70000; n <= 70000; n += 7) values.push_back(n);
  for (int n = -5000; n <= 5000; ++n) values.push_back(n / 64.0);
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = 0.5 + static_cast<double>(random() >> 12) / 9007199254740992.0;
    const int exponent = static_cast<int>(random() % 260) - 130;
    values.push_back(std::ldexp(i % 2 ? -mantissa : mantissa, exponent));
    // A value of k binary places, k up to 8, of up to about 2^40.
    values.push_back(std::ldexp(static_cast<double>(random() >> 16), -static_cast<int>(i % 9)) /
                     4096.0 * (i % 3 ? 1 : -1));
  }
  for (const double v : values) {
    SCOPED_TRACE(v);
    ASSERT_EQ(FormatNumberAnnotation(v), AnnotationByPrintf(v));
  }
}

TEST(Writer, NumberAnnotationControlWords) {
  WriterRig rig;
  rig.options.bandw = 1;
  rig.options.font = 2;
  rig.w.BeginListing();
  rig.w.PutNumberAnnotation(0.5);
  EXPECT_EQ(rig.state.lineBuffer.view(), "\\up3 \\super \\fs18[0.5]\\plain\\fs36 ");
  EXPECT_EQ(rig.state.lineLength() - rig.state.lineLimit, 5u);
}

}  // namespace
}  // namespace listorama::test
