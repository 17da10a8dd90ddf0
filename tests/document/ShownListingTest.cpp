// What the desktop program makes of the listing model before it shows or prints it: each
// paragraph's BASIC line, and rows that keep a number's annotation whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ShownListing.h"

namespace listorama {
namespace {

// The writer's styles: text at 12 points, an annotation raised at 9, an indent written in
// the raised style it falls into (plain colours, ink 1 on paper 8).
RunStyle Text() {
  RunStyle s;
  s.foreground = 1;
  s.highlight = 8;
  return s;
}
RunStyle Raised() {
  RunStyle s = Text();
  s.superscript = true;
  s.up = 3;
  s.fontSize = 18;
  return s;
}
Run T(const std::string& text) {
  return Run{text, Text()};
}
Run R(const std::string& text) {
  return Run{text, Raised()};
}

const std::string kIndent(5, '\xA0');  // Separate Lines' indent of a wrapped row
const std::string kPad(8, '\xA0');

// A row as text, raised characters in braces.
std::string Marked(const Line& line) {
  std::string out;
  for (const Run& run : line.runs) out += run.style.superscript ? "{" + run.text + "}" : run.text;
  return out;
}
std::vector<std::string> Rows(const Paragraph& paragraph) {
  std::vector<std::string> rows;
  for (const Line& line : paragraph.lines) rows.push_back(Marked(line));
  return rows;
}

TEST(KeepAnnotationsWhole, ContinuationGoesBackToTheRowWhereTheAnnotationStarts) {
  const struct {
    const char* name;
    std::vector<Line> rows;
    std::vector<std::string> shown;
  } cases[] = {
      {"end of the line: the padded row left is dropped",
       {Line{{T("PRINT 180"), R("[18")}}, Line{{R("0]"), T(kPad)}}},
       {"PRINT 180{[180]}"}},
      {"text after it stays on its row",
       {Line{{T("LET a=180"), R("[18")}}, Line{{R("0]"), T(":PRINT")}}},
       {"LET a=180{[180]}", ":PRINT"}},
      {"Separate Lines' indent stays, the row dropped when nothing else is left",
       {Line{{T("PRINT 180"), R("[18")}}, Line{{R(kIndent + "0]"), T(kPad)}}},
       {"PRINT 180{[180]}"}},
      {"over three rows",
       {Line{{T("PRINT 1"), R("[12")}}, Line{{R(kIndent + "345")}},
        Line{{R(kIndent + "67]"), T(":STOP")}}},
       {"PRINT 1{[1234567]}", kIndent + ":STOP"}},
      {"an annotation that ends the row",
       {Line{{T("PRINT 1"), R("[1]")}}, Line{{T("+2"), R("[2]")}}},
       {"PRINT 1{[1]}", "+2{[2]}"}},
      {"digits that end the row, the annotation wholly on the next",
       {Line{{T("PRINT 180")}}, Line{{R("[180]"), T(kPad)}}},
       {"PRINT 180", "{[180]}" + kPad}},
      {"two annotations on a row, the second cut",
       {Line{{T("1"), R("[1]"), T("+23"), R("[2")}}, Line{{R("3]")}}},
       {"1{[1]}+23{[23]}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListingDocument document;
    document.paragraphs = {Paragraph{120, c.rows}, Paragraph{0, {Line{{T("  20"), R("[2")}}}}};
    // The same listing with its text marked as inverse video, as copies take it: its rows
    // must come out as the shown ones, position for position.
    ListingDocument marked = document;
    for (Paragraph& paragraph : marked.paragraphs)
      for (Line& line : paragraph.lines)
        for (listorama::Run& run : line.runs) run.style.underline = !run.style.superscript;
    KeepAnnotationsWhole(marked);
    const bool changed = c.shown != Rows(document.paragraphs[0]);
    EXPECT_EQ(KeepAnnotationsWhole(document), changed);
    EXPECT_EQ(Rows(document.paragraphs[0]), c.shown);
    EXPECT_EQ(document.paragraphs[0].spaceAfter, 120);
    EXPECT_EQ(marked.LineTexts(), document.LineTexts());
    // A last row has no continuation to take.
    EXPECT_EQ(Rows(document.paragraphs[1]), std::vector<std::string>{"  20{[2}"});
  }
}

// The indent left at a row's start is set at the text's size, as an indent outside an
// annotation is, in its own plain colours; the characters moved keep their style.
TEST(KeepAnnotationsWhole, IndentLeftTakesTheTextSize) {
  RunStyle marked = Raised();
  marked.bold = true;
  marked.foreground = 11;
  ListingDocument document;
  document.paragraphs = {Paragraph{0,
                                   {Line{{T("PRINT 180"), listorama::Run{"[18", marked}}},
                                    Line{{R(kIndent), listorama::Run{"0]", marked}, T(":")}}}}};
  ASSERT_TRUE(KeepAnnotationsWhole(document));
  const std::vector<Line>& rows = document.paragraphs[0].lines;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].runs,
            (std::vector<listorama::Run>{T("PRINT 180"), listorama::Run{"[180]", marked}}));
  EXPECT_EQ(rows[1].runs, (std::vector<listorama::Run>{T(kIndent + ":")}));
}

TEST(BasicLineOf, TheNumberBeforeTheSeparator) {
  const struct {
    const char* name;
    std::vector<Line> rows;
    std::optional<std::int32_t> number;
  } cases[] = {
      {"a line",
       {Line{{T("\xA0\xA0"
                "10\xAFREM")}}},
       10},
      {"four digits", {Line{{T("9999\xAFSTOP")}}}, 9999},
      {"line 0",
       {Line{{T("\xA0\xA0\xA0"
                "0\xAFREM")}}},
       0},
      {"the separator wrapped over",
       {Line{{T("\xA0\xA0"
                "12")}},
        Line{{T("\xAFREM")}}},
       12},
      {"runs of their own", {Line{{T("\xA0\xA0"), R("3"), T("4\xAF")}}}, 34},
      {"a variable", {Line{{T("a = 1")}}}, std::nullopt},
      {"an empty row", {Line{}}, std::nullopt},
      {"the separator elsewhere",
       {Line{{T("\xA0"
                "10\xAFREM")}}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BasicLineOf(Paragraph{0, c.rows}), c.number);
  }
  EXPECT_EQ(BasicLineOf(Paragraph{}), std::nullopt);
}

}  // namespace
}  // namespace listorama
