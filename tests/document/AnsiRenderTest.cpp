// The terminal output: what each run style shows as, read back through a decoder of the
// escapes (AnsiCells.h), not as bytes.
#include <gtest/gtest.h>

#include "AnsiCells.h"
#include "document/AnsiRender.h"
#include "document/TextRender.h"

namespace listorama {
namespace {

using testing::Cell;
using testing::DecodeAnsi;
using testing::Rgb24;

// A colour table of black, white and red, as the writer's entries 1..3.
ListingDocument Document(std::vector<Paragraph> paragraphs) {
  ListingDocument d;
  d.colours = {ColourEntry{}, ColourEntry{false, 0, 0, 0}, ColourEntry{false, 255, 255, 255},
               ColourEntry{false, 255, 0, 0}};
  d.paragraphs = std::move(paragraphs);
  return d;
}

Paragraph OneLine(std::vector<Run> runs, int spaceAfter = 0) {
  return Paragraph{spaceAfter, {Line{std::move(runs)}}};
}

RunStyle Style(int ink, int paper) {
  RunStyle s;
  s.foreground = ink;
  s.highlight = paper;
  return s;
}

std::vector<std::vector<Cell>> Cells(const ListingDocument& document, AnsiSettings settings = {}) {
  const auto decoded = DecodeAnsi(RenderAnsi(document, settings));
  EXPECT_EQ(decoded.error, "");
  return decoded.lines;
}

constexpr Rgb24 kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

// A cell; `flags` has b for bold, d dim, f blink (flash), r reverse.
Cell C(const char* character, std::optional<Rgb24> ink = {}, std::optional<Rgb24> paper = {},
       std::string_view flags = "") {
  Cell cell;
  cell.character = character;
  cell.ink = ink;
  cell.paper = paper;
  cell.bold = flags.find('b') != flags.npos;
  cell.dim = flags.find('d') != flags.npos;
  cell.blink = flags.find('f') != flags.npos;
  cell.reverse = flags.find('r') != flags.npos;
  return cell;
}

TEST(AnsiRender, EachStyleAsTheTerminalShowsIt) {
  RunStyle bold = Style(1, 2), annotation = Style(1, 2), marked = Style(3, 2), flash = Style(2, 1),
           inverse = Style(0, 0);
  bold.bold = true;
  annotation.superscript = true;
  marked.superscript = marked.bold = true;
  flash.italic = true;
  inverse.underline = true;
  const ListingDocument d = Document({OneLine({{"A", Style(1, 2)},
                                               {"B", bold},
                                               {"1", annotation},
                                               {"2", marked},
                                               {"F", flash},
                                               {"I", inverse},
                                               {"\x90", Style(0, 0)}})});
  struct Case {
    const char* name;
    AnsiSettings settings;
    std::vector<Cell> cells;
  };
  const Cell a = C("A", kBlack, kWhite), b = C("B", kBlack, kWhite, "b"),
             one = C("1", kBlack, kWhite, "d"), two = C("2", kRed, kWhite, "b"),
             i = C("I", {}, {}, "r"), udg = C(GlyphToUtf8(0x90).c_str());
  const Case cases[] = {
      {"colour", {}, {a, b, one, two, C("F", kWhite, kBlack, "f"), i, udg}},
      {"flash as reverse", {true, false}, {a, b, one, two, C("F", kWhite, kBlack, "r"), i, udg}},
      {"black and white: bold and inverse only",
       {false, true},
       {C("A"), C("B", {}, {}, "b"), C("1"), C("2", {}, {}, "b"), C("F"), i, udg}},
  };
  for (const Case& c : cases) {
    const auto lines = Cells(d, c.settings);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.cells) << c.name;
  }
}

// Inverse video already shown by swapped colours is not reversed again.
TEST(AnsiRender, MarkedInverseWithColoursIsNotReversedTwice) {
  RunStyle swapped = Style(2, 1);
  swapped.underline = true;
  const auto lines = Cells(Document({OneLine({{"X", swapped}})}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::vector<Cell>{C("X", kWhite, kBlack)});
}

// Lines and blank lines are those of the text output, and no line carries attributes into
// the next (the decoder fails on that).
TEST(AnsiRender, LinesAreThoseOfTheTextOutput) {
  Paragraph two{120,
                {Line{{{"10 ", Style(1, 2)}, {"REM", Style(3, 2)}}}, Line{{{"  x", Style(1, 2)}}}}};
  const ListingDocument d =
      Document({two, OneLine({{"20", Style(0, 0)}}), OneLine({}), OneLine({{"30", Style(3, 1)}})});
  const std::string ansi = RenderAnsi(d);
  const auto decoded = DecodeAnsi(ansi);
  ASSERT_EQ(decoded.error, "");
  std::string text;
  for (const auto& line : decoded.lines) {
    for (const Cell& cell : line) text += cell.character;
    text += '\n';
  }
  EXPECT_EQ(text, RenderText(d));
  // A plain line is written without any escape.
  EXPECT_NE(ansi.find("\n20\n"), std::string::npos);
}

TEST(AnsiRender, DecoderRefusesAnAttributeLeftAtTheLineEnd) {
  EXPECT_NE(DecodeAnsi("\x1b[1mA\nB\n").error, "");
  EXPECT_NE(DecodeAnsi("\x1b[4mA\x1b[0m\n").error, "");
  EXPECT_EQ(DecodeAnsi("\x1b[0;1;38;2;1;2;3mA\x1b[0m\n").error, "");
}

}  // namespace
}  // namespace listorama
