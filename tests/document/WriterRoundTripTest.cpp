// The reader against documents made by the listing writer itself, so the two cannot drift
// apart: what the writer means by lines, colours and annotations is what the reader sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentPrinters.h"
#include "document/RtfReader.h"
#include "engine/ListingWriter.h"

namespace listorama {
namespace {

// Inside a TEST body plain "Run" names the fixture's member function.
using TextRun = listorama::Run;

struct WriterRig {
  WriterState state;
  ListingOptions options;
  OutputPalette palette = StandardPalette();
  MachineKind machine = MachineKind::Spectrum;
  std::string doc;
  ListingWriter w{state, options, palette, machine, doc};

  ListingDocument Read() const { return ReadListingRtf(doc); }
};

// Line 10 PRINT A, the way the Spectrum decoder hands it over.
void PrintA(ListingWriter& w) {
  w.PutLineNumber(10);
  w.PutText(" PRINT ");
  w.PutChar('A', false);
  w.NewLine(BreakKind::LineEnd);
}

TEST(WriterRoundTrip, TableAndWrappedLine) {
  WriterRig rig;
  rig.options.column32 = 8;
  rig.options.padlines = 1;
  rig.w.BeginListing();
  PrintA(rig.w);
  rig.w.EndListing();
  const ListingDocument doc = rig.Read();

  EXPECT_EQ(doc.fontName, "ZX Spectrum");
  ASSERT_EQ(doc.colours.size(), 17u);
  for (int n = 1; n <= 16; ++n) {
    const PaletteEntry& p = rig.palette[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(doc.Colour(n),
              (ColourEntry{false, static_cast<std::uint8_t>(p.red),
                           static_cast<std::uint8_t>(p.green), static_cast<std::uint8_t>(p.blue)}))
        << "colour " << n;
  }
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.LineTexts(), (std::vector<std::string>{"\xA0\xA0"
                                                       "10\xAFPRI",
                                                       "NT\xA0"
                                                       "A\xA0\xA0\xA0\xA0"}));
  for (const Line& line : doc.paragraphs[0].lines) {
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_EQ(line.runs[0].style, Style(1, 8));
  }
}

TEST(WriterRoundTrip, EmptyListingsShowNothing) {
  for (int bandw : {0, 1}) {
    SCOPED_TRACE(bandw);
    WriterRig rig;
    rig.options.bandw = bandw;
    rig.options.column32 = 0;
    rig.w.BeginListing();
    rig.w.EndListing();
    EXPECT_TRUE(rig.Read().paragraphs.empty());
  }
}

TEST(WriterRoundTrip, SeparateLinesIndentAndAnnotation) {
  WriterRig rig;
  rig.options.column32 = 10;
  rig.options.padlines = 0;
  rig.options.separatelines = 1;
  rig.w.BeginListing();
  rig.w.PutLineNumber(10);
  rig.w.SetInk(3);
  rig.w.PutText(" LET a=1");
  rig.w.PutNumberAnnotation(1);
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.PutLineNumber(20);
  rig.w.PutCode(128);
  rig.w.PutChar('{', false);
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.EndListing();
  const ListingDocument doc = rig.Read();

  ASSERT_EQ(doc.paragraphs.size(), 2u);
  for (const Paragraph& p : doc.paragraphs) EXPECT_EQ(p.spaceAfter, 120);
  EXPECT_EQ(doc.LineTexts(), (std::vector<std::string>{"\xA0\xA0"
                                                       "10\xAFLET\xA0"
                                                       "a",
                                                       "\xA0\xA0\xA0\xA0\xA0=1[1]",
                                                       "\xA0\xA0"
                                                       "20\xAF\xE0{"}));
  const std::vector<TextRun>& wrapped = doc.paragraphs[0].lines[1].runs;
  ASSERT_EQ(wrapped.size(), 3u);
  // The continuation indent is plain black on white; the text after it is ink 3 again.
  EXPECT_EQ(wrapped[0], (TextRun{"\xA0\xA0\xA0\xA0\xA0", Style(1, 8)}));
  EXPECT_EQ(wrapped[1], (TextRun{"=1", Style(3, 8)}));
  RunStyle annotation = Style(3, 8);
  annotation.superscript = true;
  annotation.up = 3;
  annotation.fontSize = 18;
  EXPECT_EQ(wrapped[2], (TextRun{"[1]", annotation}));
  // After \plain the next line starts in automatic colours until the writer changes them.
  EXPECT_EQ(doc.paragraphs[1].lines[0].runs.at(0).style, RunStyle{});
}

TEST(WriterRoundTrip, InverseAndBrightColours) {
  WriterRig rig;
  rig.options.column32 = 0;
  rig.w.BeginListing();
  rig.w.PutLineNumber(1);
  rig.w.SetInk(2);
  rig.w.PutText("A");
  rig.w.SetInverse(true);
  rig.w.PutText("B");
  rig.w.SetBright(true);
  rig.w.PutText("C");
  rig.w.SetBold(true);
  rig.w.PutText("D");
  rig.w.NewLine(BreakKind::LineEnd);
  rig.w.EndListing();
  const ListingDocument doc = rig.Read();
  ASSERT_EQ(doc.LineCount(), 1u);
  const std::vector<TextRun>& runs = doc.paragraphs[0].lines[0].runs;
  RunStyle bold = Style(16, 10);
  bold.bold = true;
  const std::vector<TextRun> expected = {{"\xA0\xA0\xA0"
                                          "1\xAF",
                                          Style(1, 8)},
                                         {"A", Style(2, 8)},
                                         {"B", Style(8, 2)},
                                         {"C", Style(16, 10)},
                                         {"D", bold}};
  EXPECT_EQ(runs, expected);
}

// The writer's operations composed as a model against the same written as RTF and read
// back: operations the decoders reach rarely or only in combination, each script run with
// and without the options that change the line's form.
TEST(WriterRoundTrip, ComposedModelLooksAsTheRtfReadBack) {
  struct Script {
    const char* name;
    void (*write)(ListingWriter&);
  };
  const Script scripts[] = {
      {"a blank line after control words alone",
       [](ListingWriter& w) {
         PrintA(w);
         w.PutBlankLine();
         w.SetInk(4);
         w.SetPaper(2);
         w.NewLine(BreakKind::LineEnd);
         w.SetInk(1);
         w.PutText("after");
         w.NewLine(BreakKind::LineEnd);
       }},
      {"colours past the table, negative and large",
       [](ListingWriter& w) {
         w.PutLineNumber(5);
         w.SetInk(40);
         w.PutChar('x', false);
         w.SetPaper(-20);
         w.PutChar('y', false);
         w.SetBright(true);
         w.SetInk(7);
         w.PutText("z");
         w.NewLine(BreakKind::LineEnd);
       }},
      {"a line suppressed after its start",
       [](ListingWriter& w) {
         w.PutLineNumber(7);
         w.PutText("REM ");
         w.state().suppressed = true;
         w.SetInk(3);
         w.SetBold(true);
         w.PutCode(144);
         w.PutChar('q', false);
         w.NewLine(BreakKind::LineEnd);
         w.state().suppressed = false;
         w.SetBold(false);
         w.PutText("next");
         w.NewLine(BreakKind::LineEnd);
       }},
      {"escaped bytes, glyphs, DELETE of plain bytes",
       [](ListingWriter& w) {
         w.PutLineNumber(12679);
         w.PutChars("a{b}c\\d");
         w.PutCode('{');
         w.PutCode(127);
         w.PutChars("xy");
         w.EraseLast();
         w.PutCode(131);
         w.NewLine(BreakKind::StatementSplit);
         w.PutText(" PRINT ");
         w.NewLine(BreakKind::LineEnd);
       }},
      {"annotations in inverse video, marked and not",
       [](ListingWriter& w) {
         w.PutLineNumber(30);
         w.SetInverse(true);
         w.PutText("12");
         w.PutNumberAnnotation(13);
         w.PutNumberMark("1.5", 1.5);
         w.SetItalic(true);
         w.PutText(" long text that wraps");
         w.SetInverse(false);
         w.NewLine(BreakKind::LineEnd);
       }},
  };
  for (const Script& script : scripts) {
    for (const int variant : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << script.name << ", variant " << variant);
      WriterRig rtf;
      rtf.options.column32 = variant == 0 ? 0 : variant == 1 ? 8 : 14;
      rtf.options.padlines = variant != 2;
      rtf.options.wordwrap = variant == 2;
      rtf.options.separatelines = variant >= 2;
      rtf.options.bandw = variant == 3;
      rtf.options.differingnumbers = variant == 1;
      rtf.state.markInverse = variant % 2 == 1;
      rtf.w.BeginListing();
      script.write(rtf.w);
      rtf.w.EndListing();

      DocumentBuilder builder(0);
      DocumentEncoder encoder(builder, true);
      WriterRig composed;
      composed.options = rtf.options;
      composed.state.markInverse = rtf.state.markInverse;
      composed.state.model = &encoder;
      composed.w.BeginListing();
      script.write(composed.w);
      composed.w.EndListing();
      ASSERT_TRUE(encoder.Exact());
      ListingDocument model = encoder.Header();
      model.paragraphs = builder.Take();
      EXPECT_EQ(LooksOf(model), rtf.Read());
      EXPECT_EQ(encoder.RtfSize(), rtf.doc.size());
    }
  }
}

// DELETE after a control word takes back a byte of the word in RTF: the model says it cannot
// follow, rather than giving another listing.
TEST(WriterRoundTrip, ComposedModelOwnsUpToADeleteInAControlWord) {
  DocumentBuilder builder(0);
  DocumentEncoder encoder(builder, false);
  WriterRig rig;
  rig.state.model = &encoder;
  rig.w.BeginListing();
  rig.w.PutLineNumber(1);
  rig.w.PutChar('a', false);
  rig.w.EraseLast();
  EXPECT_TRUE(encoder.Exact());
  rig.w.SetInk(3);
  rig.w.EraseLast();
  EXPECT_FALSE(encoder.Exact());
  rig.w.EndListing();
}

}  // namespace
}  // namespace listorama
