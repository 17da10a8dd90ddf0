// The one table of output formats that the converter and the desktop's Export commands read:
// each format's name, its ending, and the format an output name's ending asks for.
#include <gtest/gtest.h>

#include "document/ListingOutputs.h"

namespace listorama {
namespace {

TEST(OutputFormat, NamesEndingsAndWhatAFileNameAsksFor) {
  const struct {
    OutputFormat format;
    const char* name;
    const char* ending;
    bool drawn;
  } cases[] = {
      {OutputFormat::Rtf, "rtf", ".rtf", false},    {OutputFormat::Text, "text", ".txt", false},
      {OutputFormat::Html, "html", ".html", false}, {OutputFormat::Bas, "bas", ".bas", false},
      {OutputFormat::Pdf, "pdf", ".pdf", true},     {OutputFormat::Png, "png", ".png", true},
      {OutputFormat::Svg, "svg", ".svg", true},     {OutputFormat::Ansi, "ansi", ".ansi", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatName(c.format), c.name);
    EXPECT_EQ(FormatNamed(c.name), c.format);
    EXPECT_STREQ(FormatEnding(c.format), c.ending);
    EXPECT_EQ(FormatFromName(std::string("out/game") + c.ending), c.format);
    EXPECT_EQ(IsDrawnFormat(c.format), c.drawn);
  }
}

TEST(OutputFormat, FileNamesInAnyCaseAndTheirOddEndings) {
  const struct {
    const char* path;
    std::optional<OutputFormat> expected;
  } cases[] = {
      {"GAME.SVG", OutputFormat::Svg},
      {"game.Htm", OutputFormat::Html},
      {"game.txt.png", OutputFormat::Png},
      {"game.z80", std::nullopt},
      {"game", std::nullopt},
      {"txt", std::nullopt},
      {"game.rtf.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFromName(c.path), c.expected) << c.path;
  EXPECT_EQ(FormatNamed("json"), std::nullopt);  // --list's, not a listing's
  EXPECT_EQ(FormatNamed("RTF"), std::nullopt);
}

}  // namespace
}  // namespace listorama
