// The clipboard's HTML: what word processors and web editors keep of a paste, without the
// listing font: a paragraph per paragraph and <br> per line, the text's Unicode characters,
// runs of spaces kept, the colours inline, inverse video marked as the text marks it.
#include <gtest/gtest.h>

#include <string>

#include "document/ClipboardHtml.h"
#include "engine/ListingFont.h"

namespace listorama {
namespace {

listorama::Run Plain(std::string text) {
  return listorama::Run{std::move(text), RunStyle{}};
}

Paragraph Lines(std::vector<std::vector<Run>> lines, int spaceAfter = 0) {
  Paragraph p;
  p.spaceAfter = spaceAfter;
  for (auto& runs : lines) p.lines.push_back(Line{std::move(runs)});
  return p;
}

// The part between <body> and </body>.
std::string Body(const std::string& html) {
  const auto from = html.find("<body");
  const auto to = html.find("</body>");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  if (from == std::string::npos || to == std::string::npos) return html;
  return html.substr(html.find('>', from) + 1, to - html.find('>', from) - 1);
}

// `html` without its <span> tags: the text and breaks as they read.
std::string Unspanned(std::string html) {
  for (auto at = html.find("<span"); at != std::string::npos; at = html.find("<span"))
    html.erase(at, html.find('>', at) + 1 - at);
  for (auto at = html.find("</span>"); at != std::string::npos; at = html.find("</span>"))
    html.erase(at, 7);
  return html;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ClipboardHtml, EveryLineIsBrokenAndEveryParagraphIsOne) {
  ListingDocument doc;
  doc.paragraphs.push_back(Lines({{Plain("10 PRINT")}, {Plain("   \"A\"")}}));
  doc.paragraphs.push_back(Lines({{Plain("20 STOP")}}));
  const std::string body = Unspanned(Body(RenderClipboardHtml(doc, std::nullopt)));
  EXPECT_EQ(Count(body, "<p "), 2u) << body;
  EXPECT_EQ(Count(body, "</p>"), 2u) << body;
  EXPECT_EQ(Count(body, "<br>"), 1u) << body;
  const auto br = body.find("<br>");
  EXPECT_LT(body.find("10 PRINT"), br) << body;
  // Leading and repeated spaces as no-break spaces, so that an editor keeps them.
  EXPECT_GT(body.find("&nbsp; &nbsp;&quot;A&quot;"), br) << body;
  EXPECT_GT(body.find("20 STOP"), body.find("</p>")) << body;
  // No CSS rule: an editor drops a page's style sheet.
  EXPECT_EQ(body.find("class="), std::string::npos) << body;
}

TEST(ClipboardHtml, AnEmptyLineOrParagraphStillTakesALine) {
  ListingDocument doc;
  doc.paragraphs.push_back(Lines({{Plain("10 REM")}, {}}));
  doc.paragraphs.push_back(Lines({{}}));
  doc.paragraphs.push_back(Lines({{Plain("A=1")}}));
  const std::string body = Unspanned(Body(RenderClipboardHtml(doc, std::nullopt)));
  // The empty last line of the first paragraph and the empty paragraph each end in a <br>
  // that shows them.
  EXPECT_NE(body.find("10 REM<br><br></p>"), std::string::npos) << body;
  EXPECT_EQ(Count(body, "<br></p>"), 2u) << body;
  EXPECT_NE(body.find("A=1</p>"), std::string::npos) << body;
  EXPECT_EQ(Count(body, "<p "), 3u) << body;
}

// Characters as the text output maps them: block graphics and greys as Unicode, UDGs as
// circled letters, control codes as {NN}; never the font's own code points.
TEST(ClipboardHtml, GlyphsAreTheirUnicodeCharacters) {
  struct Case {
    std::uint8_t glyph;
    std::string text;
  };
  const Case cases[] = {
      {BlockGlyph(1), "\u259D"},
      {BlockGlyph(15), "\u2588"},
      {GreyGlyph(0), "\u2592"},
      {kUdgGlyphs[0], "\u24B6"},
      {kUdgGlyphs[12], "\u24C2"},
      {kPoundGlyph, "\u00A3"},
      {kCopyrightGlyph, "\u00A9"},
      {kFirstControlGlyph + 14, "{0E}"},
      {'<', "&lt;"},
      {'&', "&amp;"},
  };
  for (const Case& c : cases) {
    ListingDocument doc;
    doc.paragraphs.push_back(Lines({{Plain(std::string("x") + static_cast<char>(c.glyph) + "x")}}));
    const std::string body = Unspanned(Body(RenderClipboardHtml(doc, std::nullopt)));
    EXPECT_NE(body.find("x" + c.text + "x"), std::string::npos)
        << "glyph " << int{c.glyph} << ": " << body;
  }
  // The separator and the blank read as spaces.
  ListingDocument doc;
  doc.paragraphs.push_back(Lines({{Plain(std::string("10") + static_cast<char>(kSeparatorGlyph) +
                                         "A" + static_cast<char>(kBlankGlyph) + "B")}}));
  EXPECT_NE(Unspanned(Body(RenderClipboardHtml(doc, std::nullopt))).find("10 A B"),
            std::string::npos);
}

TEST(ClipboardHtml, ColoursBoldAndValuesAreInline) {
  ListingDocument doc;
  doc.colours = {ColourEntry{}, ColourEntry{false, 255, 0, 0}, ColourEntry{false, 0, 0, 215}};
  RunStyle coloured;
  coloured.foreground = 1;
  coloured.highlight = 2;
  coloured.bold = true;
  RunStyle value;
  value.superscript = true;
  doc.paragraphs.push_back(
      Lines({{listorama::Run{"RED", coloured}, Plain(" 180"), listorama::Run{"[18]", value}}}));
  const std::string body = Body(RenderClipboardHtml(doc, ColourEntry{false, 160, 160, 160}));
  EXPECT_NE(body.find("color:#ff0000"), std::string::npos) << body;
  EXPECT_NE(body.find("background-color:#0000d7"), std::string::npos) << body;
  // The listing's paper is left out: the text stands on the editor's page.
  const std::string onBlue = Body(RenderClipboardHtml(doc, ColourEntry{false, 0, 0, 215}));
  EXPECT_EQ(onBlue.find("background-color"), std::string::npos) << onBlue;
  EXPECT_NE(body.find("<b>RED</b>"), std::string::npos) << body;
  EXPECT_NE(body.find("<sup>[18]</sup>"), std::string::npos) << body;
}

// Inverse video (the \ul runs of a marked listing) as the chosen text style marks it.
TEST(ClipboardHtml, InverseVideoIsMarkedAsTheTextMarksIt) {
  RunStyle inverse;
  inverse.underline = true;
  ListingDocument doc;
  doc.paragraphs.push_back(
      Lines({{Plain("10 PRINT \""), listorama::Run{"HI", inverse}, Plain("\"")}}));
  const auto body = [&doc](InverseStyle style) {
    return Unspanned(Body(RenderClipboardHtml(doc, std::nullopt, style)));
  };
  EXPECT_NE(body(InverseStyle::Percent).find("&quot;%H%I&quot;"), std::string::npos);
  EXPECT_NE(body(InverseStyle::Brackets).find("&quot;[H][I]&quot;"), std::string::npos);
  const std::string plain = body(InverseStyle::None);
  EXPECT_NE(plain.find("&quot;HI&quot;"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("<u>"), std::string::npos) << plain;
}

}  // namespace
}  // namespace listorama
