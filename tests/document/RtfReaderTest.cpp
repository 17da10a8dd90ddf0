// The reader against hand-written documents in the exact form the listing writer emits.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DocumentPrinters.h"
#include "document/RtfReader.h"

namespace listorama {
namespace {

// Inside a TEST body plain "Run" names the fixture's member function.
using TextRun = listorama::Run;

constexpr const char* kEnd = "}}\r\n";

// The fixed frame up to and including the newline after the font size, for a Spectrum
// listing with a small made-up palette of 16 entries (entry n = n, 2n, 3n).
std::string Header(bool separateLines = false, int fontSize = 24) {
  std::string h =
      "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang2057\\deflangfe2057"
      "{\\fonttbl\\f0\\fnil\\fcharset0\\fprq2 ZX Spectrum;}"
      "{\\colortbl;\r\n";
  for (int n = 1; n <= 16; ++n) {
    h += "\\red" + std::to_string(n) + "\\green" + std::to_string(2 * n) + "\\blue" +
         std::to_string(3 * n) + ";\r\n";
  }
  h += "}\r\n{\\up4 \\super \\fs12 \\plain \\chshdng0 \\chcfpat0 \\f0\\fs" +
       std::to_string(fontSize) + " ";
  if (separateLines) h += "\\sa120 ";
  h += "\r\n";
  return h;
}

ListingDocument Read(const std::string& body, bool separateLines = false) {
  return ReadListingRtf(Header(separateLines) + body + kEnd);
}

TEST(RtfReader, HeaderGivesFontAndColourTable) {
  const ListingDocument doc = ReadListingRtf(Header() + kEnd);
  EXPECT_EQ(doc.fontName, "ZX Spectrum");
  ASSERT_EQ(doc.colours.size(), 17u);
  EXPECT_TRUE(doc.colours[0].automatic);
  EXPECT_FALSE(doc.Colour(0).has_value());
  EXPECT_EQ(doc.colours[16], (ColourEntry{false, 16, 32, 48}));
  ASSERT_TRUE(doc.Colour(5).has_value());
  EXPECT_EQ(*doc.Colour(5), (ColourEntry{false, 5, 10, 15}));
  EXPECT_FALSE(doc.Colour(17).has_value());
  EXPECT_FALSE(doc.Colour(-1).has_value());
  EXPECT_TRUE(doc.paragraphs.empty());
}

TEST(RtfReader, ZX81ColourTableOnOneLineAndCustomFontSize) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang2057\\deflangfe2057"
      "{\\fonttbl\\f0\\fnil\\fcharset0\\fprq2 ZX Spectrum;}{\\colortbl;\r\n"
      "\\red0\\green0\\blue0;\\red255\\green255\\blue255;\r\n}\r\n"
      "{\\up4 \\super \\fs12 \\plain \\chshdng0 \\chcfpat0 \\f0\\fs48 \r\n"
      "\\cf1 \\highlight2 AB\r\n}}\r\n";
  const ListingDocument doc = ReadListingRtf(rtf);
  ASSERT_EQ(doc.colours.size(), 3u);
  EXPECT_EQ(doc.colours[2], (ColourEntry{false, 255, 255, 255}));
  ASSERT_EQ(doc.LineCount(), 1u);
  const TextRun& run = doc.paragraphs[0].lines[0].runs.at(0);
  EXPECT_EQ(run.text, "AB");
  RunStyle expected = Style(1, 2);
  expected.fontSize = 48;
  EXPECT_EQ(run.style, expected);
}

// A listing with no BASIC lines: one output line of colour words only, nothing to show.
TEST(RtfReader, ControlWordsOnlyGiveNoParagraph) {
  EXPECT_TRUE(Read("\\cf1 \\highlight8 \r\n").paragraphs.empty());
  EXPECT_TRUE(Read("\\cf1 \\highlight8 \\b \\b0 \r\n", true).paragraphs.empty());
}

TEST(RtfReader, WriterExampleLine) {
  // Non-breaking spaces come as raw bytes from the writer; as escapes they read the same.
  for (const std::string body : {"\\cf1 \\highlight8 \xA0\xA0"
                                 "10\\'afPRINT\xA0"
                                 "A\r\n",
                                 "\\cf1 \\highlight8 \\'a0\\'a010\\'afPRINT\\'a0A\r\n"}) {
    SCOPED_TRACE(body);
    const ListingDocument doc = Read(body);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    ASSERT_EQ(doc.paragraphs[0].lines.size(), 1u);
    const Line& line = doc.paragraphs[0].lines[0];
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_EQ(line.runs[0].text,
              "\xA0\xA0"
              "10\xAFPRINT\xA0"
              "A");
    EXPECT_EQ(line.runs[0].style, Style(1, 8));
    EXPECT_EQ(line.Length(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(line.Text()[4]), 0xAFu);
    EXPECT_EQ(doc.paragraphs[0].spaceAfter, 0);
  }
}

TEST(RtfReader, SeparatorsMakeParagraphsAndLines) {
  struct Case {
    const char* name;
    bool separateLines;
    std::string body;
    std::vector<std::vector<std::string>> paragraphs;  // line texts per paragraph
    std::vector<int> spaceAfter;
  };
  const Case cases[] = {
      {"par",
       false,
       "\\cf1 \\highlight8 A\r\n\\par B\r\n\\par C\r\n",
       {{"A"}, {"B"}, {"C"}},
       {0, 0, 0}},
      {"line",
       false,
       "\\cf1 \\highlight8 A\r\n\\line B\r\n\\par C\r\n",
       {{"A", "B"}, {"C"}},
       {0, 0}},
      {"separate lines",
       true,
       "\\cf1 \\highlight8 A\r\n\\sa0\\line \xA0\xA0\xA0\xA0\xA0"
       "B\r\n\\sa120\\par C\r\n",
       {{"A",
         "\xA0\xA0\xA0\xA0\xA0"
         "B"},
        {"C"}},
       {120, 120}},
      // A line of control words only after \line is still a line the viewer shows.
      {"empty continuation",
       false,
       "A\r\n\\line \\cf2 \r\n\\par B\r\n",
       {{"A", ""}, {"B"}},
       {0, 0}},
      {"empty paragraph", false, "A\\par \\par B", {{"A"}, {""}, {"B"}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingDocument doc = Read(c.body, c.separateLines);
    ASSERT_EQ(doc.paragraphs.size(), c.paragraphs.size());
    std::vector<std::string> all;
    for (std::size_t p = 0; p < c.paragraphs.size(); ++p) {
      const Paragraph& paragraph = doc.paragraphs[p];
      EXPECT_EQ(paragraph.spaceAfter, c.spaceAfter[p]) << "paragraph " << p;
      ASSERT_EQ(paragraph.lines.size(), c.paragraphs[p].size()) << "paragraph " << p;
      for (std::size_t l = 0; l < paragraph.lines.size(); ++l) {
        EXPECT_EQ(paragraph.lines[l].Text(), c.paragraphs[p][l]);
        all.push_back(c.paragraphs[p][l]);
      }
    }
    EXPECT_EQ(doc.LineTexts(), all);
    EXPECT_EQ(doc.LineCount(), all.size());
  }
}

// \sa in force when the paragraph ends counts, not the one at its start.
TEST(RtfReader, SpaceAfterIsTheValueAtTheParagraphEnd) {
  const ListingDocument doc = Read("A\\sa0\\line B\\sa240\\par C\\sa0 ");
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].spaceAfter, 240);
  // The last paragraph has no \par: what held at its last text.
  EXPECT_EQ(doc.paragraphs[1].spaceAfter, 240);
}

TEST(RtfReader, StylesSplitAndMergeRuns) {
  const ListingDocument doc = Read(
      "\\cf1 \\highlight8 10\\b PRINT\\b0 \\cf3 A\\cf3 B\\cf1 \\i C\\i0 \\highlight5 D"
      "\\b \\b0 E\\highlight12 \\cf12 \\highlight5 \\cf1 F");
  ASSERT_EQ(doc.LineCount(), 1u);
  const std::vector<TextRun>& runs = doc.paragraphs[0].lines[0].runs;
  RunStyle bold = Style(1, 8);
  bold.bold = true;
  RunStyle italic = Style(1, 8);
  italic.italic = true;
  const std::vector<TextRun> expected = {
      {"10", Style(1, 8)}, {"PRINT", bold},      {"AB", Style(3, 8)},
      {"C", italic},       {"DEF", Style(1, 5)},
  };
  EXPECT_EQ(runs, expected);
}

TEST(RtfReader, NumberAnnotation) {
  // "\up3 \super \fs18" then the text, then "\plain" and the font size again.
  const ListingDocument doc =
      Read("\\cf1 \\highlight8 \\b 1\\up3 \\super \\fs18[10]\\plain\\fs24 \xA0X");
  ASSERT_EQ(doc.LineCount(), 1u);
  const std::vector<TextRun>& runs = doc.paragraphs[0].lines[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  RunStyle number = Style(1, 8);
  number.bold = true;
  EXPECT_EQ(runs[0], (TextRun{"1", number}));
  RunStyle annotation = number;
  annotation.superscript = true;
  annotation.up = 3;
  annotation.fontSize = 18;
  EXPECT_EQ(runs[1], (TextRun{"[10]", annotation}));
  // \plain forgets bold and colours; the writer does not send them again.
  EXPECT_EQ(runs[2], (TextRun{"\xA0X", RunStyle{}}));
}

TEST(RtfReader, PlainResetsTheHeaderGroupsFormatting) {
  // Item 7 sets \up4 \super \fs12 and cancels them with \plain before any text.
  const ListingDocument doc = ReadListingRtf(Header(false, 36) + "A" + kEnd);
  RunStyle expected;
  expected.fontSize = 36;
  EXPECT_EQ(doc.paragraphs.at(0).lines.at(0).runs.at(0).style, expected);
  const ListingDocument sized = Read("\\up \\super \\nosupersub A\\fs B");
  const std::vector<TextRun>& runs = sized.paragraphs.at(0).lines.at(0).runs;
  ASSERT_EQ(runs.size(), 1u);  // \fs alone is the default 24 again: same style
  EXPECT_EQ(runs[0].style.up, 6);
  EXPECT_FALSE(runs[0].style.superscript);
}

TEST(RtfReader, EscapesAndControlSymbols) {
  struct Case {
    const char* name;
    std::string body;
    std::string text;
  };
  const Case cases[] = {
      {"escaped specials", "\\\\\\{\\}", "\\{}"},
      {"hex lower and upper", "\\'e0\\'EF\\'c0\\'ff\\'00", std::string("\xE0\xEF\xC0\xFF\0", 5)},
      {"hex then digits", "\\'af10",
       "\xAF"
       "10"},
      {"bad hex is dropped", "\\'zzA\\'", "zzA"},
      {"raw high bytes", "\xA3\xA9\xB3", "\xA3\xA9\xB3"},
      {"CR LF is not text", "AB\r\nCD\rE\nF", "ABCDEF"},
      {"one delimiter space", "\\b  X\\b0 Y", " XY"},
      {"unknown words and params", "\\foo123 A\\bar-5 B\\baz-C\\chshdng0 \\f0D", "AB-CD"},
      {"ignorable group", "A{\\*\\generator junk \\par text}B", "AB"},
      {"nested group restores style", "{\\b A}B", "AB"},
      {"non-breaking space symbol", "A\\~B\\-C",
       "A\xA0"
       "BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingDocument doc = Read(c.body);
    ASSERT_EQ(doc.LineCount(), 1u);
    EXPECT_EQ(doc.paragraphs[0].lines[0].Text(), c.text);
  }
}

TEST(RtfReader, GroupsRestoreFormatting) {
  const ListingDocument doc = Read("\\cf2 {\\b \\cf4 A{\\i B}C}D");
  const std::vector<TextRun>& runs = doc.paragraphs.at(0).lines.at(0).runs;
  RunStyle a = Style(4, 0);
  a.bold = true;
  RunStyle b = a;
  b.italic = true;
  const std::vector<TextRun> expected = {{"A", a}, {"B", b}, {"C", a}, {"D", Style(2, 0)}};
  EXPECT_EQ(runs, expected);
}

TEST(RtfReader, ColourIndexesOutsideTheTableAreAutomatic) {
  const ListingDocument doc = Read("\\cf17 \\highlight0 A\\cf-1 B\\cf99999999999999 C\\cf16 D");
  const std::vector<TextRun>& runs = doc.paragraphs.at(0).lines.at(0).runs;
  const std::vector<TextRun> expected = {{"ABC", Style(0, 0)}, {"D", Style(16, 0)}};
  EXPECT_EQ(runs, expected);
}

// Inputs that are not what the writer emits: each must parse, and where the result is
// clear, give it.
TEST(RtfReader, MalformedInputs) {
  struct Case {
    const char* name;
    std::string rtf;
    std::vector<std::string> lines;
  };
  const std::string deep(100000, '{');
  const Case cases[] = {
      {"empty", "", {}},
      {"lone brace", "{", {}},
      {"closing braces only", "}}}}", {}},
      {"lone backslash", "\\", {}},
      {"backslash at end of text", "{A\\", {"A"}},
      {"cut hex escape", "{A\\'", {"A"}},
      {"cut hex escape one digit", "{A\\'a", {"Aa"}},
      {"truncated header", "{\\rtf1\\ansi{\\fonttbl\\f0 ZX Spec", {}},
      {"truncated body", Header() + "\\cf1 \\highlight8 10\\'afPR", {"10\xAFPR"}},
      {"truncated control word", Header() + "AB\\highl", {"AB"}},
      {"truncated number", Header() + "AB\\cf1234", {"AB"}},
      {"stray closing brace first", "}A{B", {"AB"}},
      {"text after the document", "{A}B\\par C", {"A"}},
      {"text before any group", "A\\par B", {"A", "B"}},
      {"huge numbers", "{\\fs99999999999999999999 \\up-9999999999 \\sa99999999999 A}", {"A"}},
      {"minus without digits", "{\\cf- A}", {"- A"}},
      {"deep nesting", deep + "A", {"A"}},
      {"NUL bytes", std::string("{A\0B}", 5), {std::string("A\0B", 3)}},
      {"backslash line end is a paragraph", "{A\\\r\nB}", {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingDocument doc = ReadListingRtf(c.rtf);
    EXPECT_EQ(doc.LineTexts(), c.lines);
  }
}

// The visitor's calls, put together the plain way, give the document's paragraphs, and
// keep the promises they make.
class Rebuilder final : public ListingVisitor {
 public:
  void OnRun(std::string_view text, const RunStyle& style) override {
    std::vector<TextRun>& runs = open_.lines.back().runs;
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(runs.empty() || !(runs.back().style == style));
    runs.push_back(TextRun{std::string(text), style});
  }
  void OnLineEnd() override { open_.lines.emplace_back(); }
  void OnParagraphEnd(int spaceAfter) override {
    open_.spaceAfter = spaceAfter;
    paragraphs.push_back(open_);
    open_ = Paragraph{0, {Line{}}};
  }
  // No call is left over for a paragraph that ReadListingRtf would drop.
  bool NothingOpen() const { return open_ == Paragraph{0, {Line{}}}; }

  std::vector<Paragraph> paragraphs;

 private:
  Paragraph open_{0, {Line{}}};
};

TEST(RtfReader, TheVisitorSeesTheDocumentsParagraphs) {
  const std::string inputs[] = {
      Header(true) + "\\cf1 \\highlight8 10\\'afPRINT\\cf2 \"A\\'e1\"\r\n\\par 20\\'af\\line B" +
          kEnd,
      Header() + "A{\\b B}{\\b0 A}\\cf1 \\cf0 A\\'41\\line \\line \\par \\par C{\\sa90 }" + kEnd,
      Header() + "\\sa40 A\\sa80 " + kEnd,          // the spacing at the text, not at the end
      Header() + "\\line " + kEnd,                  // a last paragraph of one break
      "{\\cf1 A{\\colortbl;\\red1;}\\cf1 B\\par}",  // a colour that comes after text
      "{A\\par\\par}",
      "",
      "}A{B\\'",
  };
  for (const std::string& rtf : inputs) {
    SCOPED_TRACE(rtf);
    const ListingDocument doc = ReadListingRtf(rtf);
    Rebuilder rebuilt;
    const ListingDocument header = ReadListingRtf(rtf, rebuilt);
    EXPECT_EQ(rebuilt.paragraphs, doc.paragraphs);
    EXPECT_TRUE(rebuilt.NothingOpen());
    EXPECT_EQ(header.fontName, doc.fontName);
    EXPECT_EQ(header.colours, doc.colours);
    EXPECT_TRUE(header.paragraphs.empty());
  }
}

TEST(RtfReader, NumbersAreClamped) {
  const ListingDocument doc = ReadListingRtf(
      "{{\\colortbl;\\red999\\green-4\\blue12;\\red1;}"
      "\\fs99999999999999999999 \\up-9999999999 \\sa99999999999 A\\fs-3 B}");
  ASSERT_EQ(doc.colours.size(), 3u);
  EXPECT_EQ(doc.colours[1], (ColourEntry{false, 255, 0, 12}));
  EXPECT_EQ(doc.colours[2], (ColourEntry{false, 1, 0, 0}));
  const std::vector<TextRun>& runs = doc.paragraphs.at(0).lines.at(0).runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style.fontSize, 3276);
  EXPECT_EQ(runs[0].style.up, -3276);
  EXPECT_EQ(runs[1].style.fontSize, 24);
  EXPECT_EQ(doc.paragraphs[0].spaceAfter, 32767);
}

TEST(RtfReader, ReadsAFileOrSaysWhyNot) {
  const std::string missing = std::string(LISTORAMA_BINARY_DIR) + "/no-such-listing.rtf";
  const Result<ListingDocument> none = ReadListingRtfFile(missing);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Message(), "cannot open " + missing + ": No such file or directory");
  // A folder opens but is no file to read.
  const Result<ListingDocument> folder = ReadListingRtfFile(LISTORAMA_BINARY_DIR);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().Message(),
            std::string("cannot read ") + LISTORAMA_BINARY_DIR + ": not a regular file");

  const std::string path = std::string(LISTORAMA_BINARY_DIR) + "/document-reader-test.rtf";
  {
    std::ofstream out(path, std::ios::binary);
    out << Header()
        << "\\cf1 \\highlight8 \xA0\xA0"
           "10\\'afPRINT\r\n"
        << kEnd;
  }
  const Result<ListingDocument> doc = ReadListingRtfFile(path);
  ASSERT_TRUE(doc) << doc.error().Message();
  EXPECT_EQ(doc->fontName, "ZX Spectrum");
  EXPECT_EQ(doc->LineTexts(), std::vector<std::string>{"\xA0\xA0"
                                                       "10\xAFPRINT"});
  std::remove(path.c_str());
}

}  // namespace
}  // namespace listorama
