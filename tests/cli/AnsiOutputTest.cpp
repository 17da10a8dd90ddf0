// --format ansi as a terminal shows it: the examples' golden ansi files decoded back into
// cells and held against their RTF, and the run's palette and options in the colours.
#include <gtest/gtest.h>

#include "../document/AnsiCells.h"
#include "CliTestSupport.h"
#include "cli/CliOptions.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"

namespace listorama {
namespace {

using testing::Cell;
using testing::DecodeAnsi;
using testing::Rgb24;

std::optional<Rgb24> Rgb(const std::optional<ColourEntry>& c) {
  if (!c) return std::nullopt;
  return Rgb24{c->red, c->green, c->blue};
}

// Every cell of the golden ansi listing is the glyph of the golden RTF at the same place, in
// its run's ink, paper and weight.
TEST(AnsiOutput, GoldenFilesShowTheRtfCellByCell) {
  bool any = false;
  for (const char* example : {"colours", "inverse"}) {
    const std::string rtfPath =
        std::string(LISTORAMA_SOURCE_DIR) + "/examples/" + example + ".expected.rtf";
    if (!testing::Exists(rtfPath)) continue;
    any = true;
    SCOPED_TRACE(example);
    const ListingDocument document = ReadListingRtf(testing::ReadFile(rtfPath));
    const auto decoded = DecodeAnsi(testing::ReadFile(std::string(LISTORAMA_SOURCE_DIR) +
                                                      "/examples/" + example + ".expected.ansi"));
    ASSERT_EQ(decoded.error, "");
    std::size_t row = 0, coloured = 0;
    for (const Paragraph& paragraph : document.paragraphs) {
      for (const Line& line : paragraph.lines) {
        ASSERT_LT(row, decoded.lines.size());
        const std::vector<Cell>& cells = decoded.lines[row++];
        std::size_t column = 0;
        for (const listorama::Run& run : line.runs) {
          for (const char c : run.text) {
            ASSERT_LT(column, cells.size()) << "line " << row;
            const Cell& cell = cells[column++];
            EXPECT_EQ(cell.character, GlyphToUtf8(static_cast<std::uint8_t>(c))) << "line " << row;
            EXPECT_EQ(cell.ink, Rgb(document.Colour(run.style.foreground))) << "line " << row;
            EXPECT_EQ(cell.paper, Rgb(document.Colour(run.style.highlight))) << "line " << row;
            EXPECT_EQ(cell.bold, run.style.bold) << "line " << row;
            coloured += cell.ink.has_value();
          }
        }
        EXPECT_EQ(column, cells.size()) << "line " << row;
      }
    }
    EXPECT_EQ(row, decoded.lines.size());
    EXPECT_GT(coloured, 0u);  // a listing in colour, not one that lost it
  }
  if (!any) GTEST_SKIP() << "the examples' golden files are missing";
}

class AnsiCliTest : public testing::CliFixture {
 protected:
  // The decoded cells of the example `name` listed with `flags` as ansi.
  std::vector<std::vector<Cell>> Listed(const char* name, std::vector<std::string> flags) {
    const std::string file = testing::ExamplePath(name);
    if (file.empty()) return {};
    flags.insert(flags.end(), {"--format", "ansi", file});
    EXPECT_EQ(Run(flags), kExitOk) << err_.str();
    const auto decoded = DecodeAnsi(out_.str());
    EXPECT_EQ(decoded.error, "");
    return decoded.lines;
  }
};

// The settings file's colours are those of the escapes: ink 0 made green.
TEST_F(AnsiCliTest, ThePaletteOfTheRunColoursTheCells) {
  testing::WriteFile(Path("green.ini"), "outputcol 0 0 200 0\r\n");
  const auto standard = Listed("colours.z80", {});
  const auto green = Listed("colours.z80", {"--settings", Path("green.ini")});
  ASSERT_FALSE(standard.empty());
  ASSERT_FALSE(green.empty());
  EXPECT_EQ(standard[0][2].ink, (Rgb24{0, 0, 0}));
  EXPECT_EQ(green[0][2].ink, (Rgb24{0, 200, 0}));
}

TEST_F(AnsiCliTest, BlackAndWhiteIsPlainTextWithBoldOnly) {
  const auto lines = Listed("colours.z80", {"--black-and-white", "--bold-keywords"});
  ASSERT_FALSE(lines.empty());
  std::size_t bold = 0;
  for (const auto& line : lines)
    for (const Cell& cell : line) {
      EXPECT_FALSE(cell.ink || cell.paper || cell.dim || cell.blink);
      bold += cell.bold;
    }
  EXPECT_GT(bold, 0u);
}

// The ZX81's inverse video shows as reverse video where no colour shows it.
TEST_F(AnsiCliTest, Zx81InverseIsReverseVideoInBlackAndWhite) {
  const auto lines = Listed("inverse.p", {"--black-and-white"});
  ASSERT_FALSE(lines.empty());
  std::string reversed;
  for (const Cell& cell : lines[0])
    if (cell.reverse) reversed += cell.character;
  EXPECT_EQ(reversed, "LISTORAMA");
}

// FLASH blinks, except on terminals known not to blink, where it is reverse video.
TEST_F(AnsiCliTest, FlashBlinksWhereTheTerminalCan) {
  const std::string file = testing::ExamplePath("colours.z80");
  if (file.empty()) return;
  struct Case {
    const char* term;
    bool blink;
  };
  for (const Case c : {Case{"xterm-256color", true}, Case{"xterm-kitty", false},
                       Case{"alacritty", false}, Case{"", true}}) {
    SCOPED_TRACE(c.term);
    CliEnvironment env;
    env.term = c.term;
    ASSERT_EQ(Run({"--format", "ansi", file}, env), kExitOk) << err_.str();
    const auto decoded = DecodeAnsi(out_.str());
    ASSERT_EQ(decoded.error, "");
    std::string blinking, reversed;
    for (const auto& line : decoded.lines)
      for (const Cell& cell : line) {
        if (cell.blink) blinking += cell.character;
        if (cell.reverse) reversed += cell.character;
      }
    EXPECT_EQ(c.blink ? blinking : reversed, "flashing");
    EXPECT_EQ(c.blink ? reversed : blinking, "");
  }
}

TEST_F(AnsiCliTest, NumberAnnotationsAreDim) {
  const auto lines = Listed("colours.z80", {"--numbers"});
  ASSERT_FALSE(lines.empty());
  std::size_t dim = 0;
  for (const auto& line : lines)
    for (const Cell& cell : line) dim += cell.dim;
  EXPECT_GT(dim, 0u);
}

}  // namespace
}  // namespace listorama
