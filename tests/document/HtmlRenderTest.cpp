// The HTML page: a self-contained, well-formed page with the font, colours and styles of
// the document. Checked by structure; the rendering was looked at in a browser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "document/HtmlRender.h"
#include "document/RtfReader.h"

namespace listorama {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::vector<std::uint8_t> DecodeBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    const std::size_t v = digits.find(c);
    if (v == std::string::npos) return {};
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    if ((count += 6) >= 8) out.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
  }
  return out;
}

TEST(HtmlRender, Base64KnownValues) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(Base64(Bytes(plain)), encoded);
    EXPECT_EQ(DecodeBase64(encoded), Bytes(plain));
  }
}

TEST(HtmlRender, AnEmptyParagraphKeepsItsLine) {
  // "a", an empty paragraph (the blank line before the variables), "b".
  const std::string rtf =
      "{\\rtf1{\\fonttbl\\f0 ZX Spectrum;}\\fs24 \r\na\r\n\\par \r\n\\par b\r\n}}";
  const std::string page = RenderHtml(ReadListingRtf(rtf), {"t", std::nullopt, {}});
  EXPECT_NE(
      page.find("class=\"par\">a</span><span\nclass=\"par\"><br></span><span\nclass=\"par\">b"),
      std::string::npos)
      << page;
}

TEST(HtmlRender, TheProgramsUdgShapesKeepTheirLetters) {
  // UDG A (0xF6), UDG U (0xBF) and UDG A again in ink 1 on paper 2.
  const std::string rtf =
      "{\\rtf1{\\fonttbl\\f0 ZX Spectrum;}{\\colortbl;\\red0\\green0\\blue0;"
      "\\red254\\green254\\blue254;}\\fs24 \r\n\\cf1 \\highlight2 \\'f6\\'bf\\'f6\r\n}}";
  const ListingDocument document = ReadListingRtf(rtf);
  UdgShapes shapes{};
  shapes[0] = {0x80, 0x00, 0xFF, 0x3C, 0, 0, 0, 0x01};
  HtmlPage page{"udg.z80", std::nullopt, {}};
  const std::string lettered = RenderHtml(document, page);
  EXPECT_EQ(lettered.find("udg"), lettered.find("udg.z80"));          // only in the title
  EXPECT_NE(lettered.find("\u00F6\u00BF\u00F6"), std::string::npos);  // the font's cells

  page.udgShapes = shapes;
  const std::string drawn = RenderHtml(document, page);
  EXPECT_NE(drawn.find("<span class=\"udg u0\" role=\"img\" aria-label=\"A\">A</span>"
                       "<span class=\"udg u20\" role=\"img\" aria-label=\"U\">U</span>"
                       "<span class=\"udg u0\" role=\"img\" aria-label=\"A\">A</span>"),
            std::string::npos);
  // One mask rule per UDG used, none for the others.
  const std::string rule = ".u0 { -webkit-mask-image: url(data:image/svg+xml;base64,";
  const std::size_t at = drawn.find(rule);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(drawn.find(".u20 {"), std::string::npos);
  EXPECT_EQ(drawn.find(".u1 {"), std::string::npos);
  const std::size_t start = at + rule.size();
  const auto svg = DecodeBase64(drawn.substr(start, drawn.find(')', start) - start));
  const std::string text(svg.begin(), svg.end());
  EXPECT_NE(text.find("d='M0 0h1v1h-1zM0 2h8v1h-8zM2 3h4v1h-4zM7 7h1v1h-1z'"), std::string::npos)
      << text;
}

TEST(HtmlRender, StylesEscapesAndCharacters) {
  const std::string rtf =
      "{\\rtf1{\\fonttbl\\f0 ZX "
      "Spectrum;}{\\colortbl;\\red0\\green0\\blue0;\\red160\\green0\\blue0;"
      "\\red0\\green0\\blue254;}\\fs24 \r\n"
      "\\cf1 \\highlight3 \xA0 10\\'afPRINT \"a&b<c>\"\\cf2 \\b RED\\b0 \\i F\\i0 "
      "1\\up3 \\super \\fs18[1]\\plain\\fs24 \\'e5\r\n"
      "\\line \\'a3\r\n}}";
  const std::string page =
      RenderHtml(ReadListingRtf(rtf), {"a&b.z80", ColourEntry{false, 1, 2, 3}, {}});

  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>a&amp;b.z80</title>"), std::string::npos);
  EXPECT_NE(page.find("background: #010203;"), std::string::npos);  // the paper
  EXPECT_EQ(page.find("@font-face"), std::string::npos);            // no font given
  const std::uint8_t bold[] = {1, 2, 3};
  EXPECT_EQ(RenderHtml(ReadListingRtf(rtf), {"a", std::nullopt, {}, bold}).find("@font-face"),
            std::string::npos);  // a Bold face alone is not carried
  EXPECT_NE(page.find("font-family: \"ZX Spectrum\", monospace"), std::string::npos);
  for (const char* css : {".f1 { color: #000000; }", ".f2 { color: #a00000; }",
                          ".h3 { background-color: #0000fe; }", "white-space: pre"})
    EXPECT_NE(page.find(css), std::string::npos) << css;

  // Runs: colours as classes, bold, italic, the raised annotation, escapes, and the font's
  // code points as the same Unicode characters (0xA0 no-break space, 0xAF macron ...).
  EXPECT_NE(
      page.find("<span class=\"f1 h3\">\u00A0 10\u00AFPRINT &quot;a&amp;b&lt;c&gt;&quot;</span>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("<span class=\"f2 h3 b\">RED</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f2 h3 i\">F</span>"), std::string::npos);
  EXPECT_NE(
      page.find(
          "<span class=\"f2 h3 sup\" style=\"font-size:9pt;\">[1]</span>\u00E5\n\u00A3</span>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("font-size: 12pt"), std::string::npos);

  // Well nested: every span closed, one listing, the page closed.
  const auto count = [&page](const std::string& tag) {
    std::size_t n = 0;
    for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1))
      n += std::string_view(" \n>").find(page[at + tag.size()]) != std::string_view::npos;
    return n;
  };
  EXPECT_EQ(count("<span"), count("</span"));
  EXPECT_GT(count("<span"), 4u);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// The page written while the RTF is read is the page of the document read from it, for
// listings and for documents no writer makes.
TEST(HtmlRender, FromRtfIsTheDocumentsPage) {
  const std::string header =
      "{\\rtf1{\\fonttbl\\f0 ZX Spectrum;}{\\colortbl;\\red0\\green0\\blue0;"
      "\\red254\\green0\\blue0;}\\fs24 \r\n";
  const std::string rtfs[] = {
      header + "\\cf1 \\highlight2 \\'f6 10\\'afPRINT \"&<>\"\\b \\'bf\\b0 \r\n\\par \\par" +
          "\\sa30 \\line A\\up3 \\super \\fs12 [1]\\plain\\fs24 \\'80\\'7f}}",
      header + "\\fs30 A\\fs24 B\\fs30 C\\fs24 D}}",  // sizes tied: the smaller is the page's
      header + "\\super \\fs40 AAAA\\nosupersub \\fs18 B\\line }}",
      "{\\cf1 A{\\colortbl;\\red1;}\\cf1 B\\par\\fonttbl}",  // a late colour, no font
      "{\\fonttbl\\f0 A&B \"C\";}\\cf3 \\highlight-1 \\'f7\\'f6 ",
      "",
  };
  const std::uint8_t font[] = {1, 2, 3, 4};
  UdgShapes shapes{};
  shapes[1] = {0xFF, 0x81, 0, 0, 0, 0, 0x81, 0xFF};
  const HtmlPage pages[] = {{"t.z80", std::nullopt, {}},
                            {"t", ColourEntry{false, 9, 8, 7}, font, font, {}, {}, shapes}};
  for (const std::string& rtf : rtfs) {
    for (const HtmlPage& page : pages) {
      SCOPED_TRACE(rtf);
      EXPECT_EQ(RenderHtmlFromRtf(rtf, page), RenderHtml(ReadListingRtf(rtf), page));
    }
  }
  // Of sizes that carry as much text, the smaller is the page's; the other needs a rule.
  const std::string tied = RenderHtmlFromRtf(rtfs[1], pages[0]);
  EXPECT_NE(tied.find("font-size: 12pt;"), std::string::npos);
  EXPECT_NE(tied.find("<span style=\"font-size:15pt;\">C</span>D"), std::string::npos) << tied;
}

// Handed to a sink, the page comes in pieces that join up to the same bytes; a page that
// needs the two passes is started again; a long one is never held whole.
TEST(HtmlRender, PiecesMakeTheSamePage) {
  // Keeps the pieces since the last restart.
  struct Pieces final : PieceSink {
    std::vector<std::string> pieces;
    int restarts = 0;
    void Write(std::string_view bytes) override { pieces.emplace_back(bytes); }
    void Restart() override {
      pieces.clear();
      ++restarts;
    }
    std::string Joined() const {
      std::string all;
      for (const std::string& piece : pieces) all += piece;
      return all;
    }
  };
  const std::string header =
      "{\\rtf1{\\fonttbl\\f0 ZX Spectrum;}{\\colortbl;\\red0\\green0\\blue0;"
      "\\red254\\green0\\blue0;}\\fs24 \r\n";
  std::string longListing = header;
  for (int line = 0; line < 3000; ++line)
    longListing += "\\cf1 \\'a0\\'a010\\'afPRINT \\cf2 \"&<>\"\\par ";
  longListing += "}";
  const struct {
    const char* name;
    std::string rtf;
    int restarts;  // made twice: its head did not fit the first run
  } cases[] = {
      {"one pass", header + "\\cf1 A\\par \\cf2 B}", 0},
      {"a colour after the first paragraph", "{\\cf1 A\\par{\\colortbl;\\red1;}\\cf1 B}", 1},
      {"most text in another size", header + "\\fs30 A\\fs24 BB}", 1},
      {"long", longListing, 0},
      {"empty", "", 0},
  };
  const std::uint8_t font[] = {1, 2, 3, 4};
  const HtmlPage withFonts{"t", std::nullopt, font, font, "AQIDBA==", "AQIDBA=="};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces sink;
    const std::string whole = RenderHtmlFromRtf(c.rtf, withFonts);
    EXPECT_EQ(RenderHtmlFromRtf(c.rtf, withFonts, sink), whole.size());
    EXPECT_EQ(sink.Joined(), whole);
    EXPECT_EQ(sink.restarts, c.restarts);
    if (whole.size() > 200'000) {
      EXPECT_GT(sink.pieces.size(), 2u);
      for (const std::string& piece : sink.pieces) EXPECT_LT(piece.size(), whole.size() / 2);
    }
  }
  // Drawn UDGs need their rules before the body: two passes from the start.
  UdgShapes shapes{};
  HtmlPage drawn = withFonts;
  drawn.udgShapes = shapes;
  Pieces sink;
  EXPECT_EQ(RenderHtmlFromRtf(longListing, drawn, sink),
            RenderHtmlFromRtf(longListing, drawn).size());
  EXPECT_EQ(sink.Joined(), RenderHtmlFromRtf(longListing, drawn));
  EXPECT_EQ(sink.restarts, 0);
}

// A paragraph's spacing in points as printf's %g writes it, for every spacing the reader
// gives and for larger ones a document may hold.
TEST(HtmlRender, MarginsReadAsPrintfWritesThem) {
  ListingDocument document;
  std::vector<int> twips;
  for (int t = -1; t <= 32767; ++t) twips.push_back(t);
  for (const int t : {199'999, 200'000, 200'001, 1'234'567, 2'147'483'647}) twips.push_back(t);
  for (const int t : twips) document.paragraphs.push_back(Paragraph{t, {Line{}}});
  const std::string page = RenderHtml(document, {"m", std::nullopt, {}});
  std::size_t at = 0;
  for (const int t : twips) {
    SCOPED_TRACE(t);
    at = page.find("<span\nclass=\"par\"", at);
    ASSERT_NE(at, std::string::npos);
    at += 17;
    char expected[64] = ">";
    if (t > 0) std::snprintf(expected, sizeof expected, " style=\"margin-bottom:%gpt\">", t / 20.0);
    ASSERT_EQ(page.compare(at, std::strlen(expected), expected), 0) << page.substr(at, 40);
  }
}

}  // namespace
}  // namespace listorama
