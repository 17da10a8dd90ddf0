// Parts of a listing document, as a copy from the viewer takes them.
#include <gtest/gtest.h>

#include "engine/ListingDocument.h"

namespace listorama {
namespace {

using Paragraphs = std::vector<std::vector<std::string>>;  // each paragraph's line texts

Paragraphs TextsOf(const ListingDocument& document) {
  Paragraphs texts;
  for (const Paragraph& paragraph : document.paragraphs) {
    texts.emplace_back();
    for (const Line& line : paragraph.lines) texts.back().push_back(line.Text());
  }
  return texts;
}

TEST(SliceDocument, PartsCutRunsLinesAndParagraphs) {
  RunStyle bold;
  bold.bold = true;
  ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  doc.colours = {ColourEntry{}};
  // Paragraph 0: "AB" (A plain, B bold) and "CD" (offsets 0-1, 2 the line end, 3-4);
  // paragraph 1: "EF", with space after it.
  doc.paragraphs = {Paragraph{0,
                              {Line{{listorama::Run{"A", {}}, listorama::Run{"B", bold}}},
                               Line{{listorama::Run{"CD", {}}}}}},
                    Paragraph{120, {Line{{listorama::Run{"EF", {}}}}}}};
  constexpr std::size_t kFar = 99;
  const struct {
    const char* name;
    TextPosition from, to;
    Paragraphs expected;
  } cases[] = {
      {"everything", {0, 0}, {kFar, 0}, {{"AB", "CD"}, {"EF"}}},
      {"across a line end", {0, 1}, {0, 4}, {{"B", "C"}}},
      {"from a line end", {0, 2}, {0, 4}, {{"", "C"}}},
      {"up to the next paragraph's start", {0, 3}, {1, 0}, {{"CD"}}},
      {"into the next paragraph", {0, 4}, {1, 1}, {{"D"}, {"E"}}},
      {"nothing", {0, 1}, {0, 1}, {}},
      {"backwards", {1, 1}, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingDocument part = SliceDocument(doc, c.from, c.to);
    EXPECT_EQ(TextsOf(part), c.expected);
    EXPECT_EQ(part.fontName, doc.fontName);
    EXPECT_EQ(part.colours, doc.colours);
  }
  // Styles and spacing go with the text.
  EXPECT_EQ(SliceDocument(doc, {0, 0}, {kFar, 0}), doc);
  const ListingDocument b = SliceDocument(doc, {0, 1}, {0, 2});
  ASSERT_EQ(b.paragraphs.size(), 1u);
  EXPECT_EQ(b.paragraphs[0].lines[0].runs,
            (std::vector<listorama::Run>{listorama::Run{"B", bold}}));
  EXPECT_EQ(SliceDocument(doc, {1, 0}, {1, 1}).paragraphs[0].spaceAfter, 120);
  EXPECT_TRUE(SliceDocument(ListingDocument{}, {0, 0}, {kFar, 0}).paragraphs.empty());
}

// The listing on no paper: highlights of the paper's colour dropped, equal runs joined,
// every other colour kept.
TEST(WithoutPaper, DropsOnlyThePapersHighlight) {
  const ColourEntry grey{false, 160, 160, 160}, yellow{false, 160, 160, 0};
  ListingDocument doc;
  doc.colours = {ColourEntry{}, grey, yellow, ColourEntry{false, 0, 0, 160}};
  RunStyle onGrey, onYellow, blueOnGrey;
  onGrey.highlight = 1;
  onYellow.highlight = 2;
  blueOnGrey.highlight = 1;
  blueOnGrey.foreground = 3;
  RunStyle blue;
  blue.foreground = 3;
  doc.paragraphs = {
      Paragraph{0,
                {Line{{listorama::Run{"10 ", onGrey}, listorama::Run{"AB", {}},
                       listorama::Run{"CD", onYellow}, listorama::Run{"EF", blueOnGrey}}},
                 Line{{listorama::Run{"GH", onGrey}}}}}};
  const ListingDocument bare = WithoutPaper(doc, grey);
  EXPECT_EQ(bare.colours, doc.colours);
  ASSERT_EQ(bare.paragraphs.size(), 1u);
  const std::vector<Line> expected = {
      Line{{listorama::Run{"10 AB", {}}, listorama::Run{"CD", onYellow},
            listorama::Run{"EF", blue}}},
      Line{{listorama::Run{"GH", {}}}}};
  EXPECT_EQ(bare.paragraphs[0].lines, expected);
  // A paper of another colour leaves everything as it was.
  EXPECT_EQ(WithoutPaper(doc, ColourEntry{false, 1, 2, 3}), doc);
}

}  // namespace
}  // namespace listorama
