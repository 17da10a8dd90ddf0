#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Printing.h"

namespace listorama {
namespace {

using test::FakePrintDialog;
using test::FakePrinter;
using test::FakeRichPrinter;

TEST(PrinterColumnCountTest, WorkedExamplesAndMargins) {
  const struct {
    const char* name;
    double left, right;
    LengthUnit unit;
    int width120;
    std::int32_t expected;
  } cases[] = {
      // 40 mm at 600 ppi = 944.88 px; (4800 - 944.88 - 3) / 100 = 38.52
      {"worked example", 25, 15, LengthUnit::Millimetres, 12000, 38},
      {"wider margins", 35, 25, LengthUnit::Millimetres, 12000, 33},
      {"no room for one", 100, 100, LengthUnit::Millimetres, 12000, 0},
      {"less than none", 150, 100, LengthUnit::Millimetres, 12000, -11},  // toward zero
      {"inches", 1.0, 0.5, LengthUnit::Inches, 12000, 38},                // (4800 - 900 - 3) / 100
      {"fractional width", 25, 15, LengthUnit::Millimetres, 9000, 51},    // w = 75
      {"font measures nothing", 25, 15, LengthUnit::Millimetres, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter printer;
    printer.width120 = c.width120;
    std::vector<std::string> log;
    ListingOptions options;
    FakeRichPrinter rich(log, options);
    rich.left = c.left;
    rich.right = c.right;
    rich.unit = c.unit;
    EXPECT_EQ(PrinterColumnCount(printer, rich, 1), c.expected);
    EXPECT_EQ(printer.fonts, std::vector<std::string>{"ZX Spectrum 12"});
  }
}

TEST(PrinterColumnCountTest, FontSizeFollowsTheFontOption) {
  std::vector<std::string> log;
  ListingOptions options;
  FakeRichPrinter rich(log, options);
  FakePrinter printer;
  for (std::int32_t font : {0, 1, 2}) PrinterColumnCount(printer, rich, font);
  EXPECT_EQ(printer.fonts,
            (std::vector<std::string>{"ZX Spectrum 6", "ZX Spectrum 12", "ZX Spectrum 18"}));
}

// A listing whose one line says the column count it was made at ("screen" for the options'
// own), so that what reaches the printer tells which listing it was.
ListingDocument ListingSaying(const std::string& text) {
  ListingDocument document;
  document.paragraphs.push_back(Paragraph{0, {Line{{Run{text, RunStyle{}}}}}});
  return document;
}

class PrintCommandsTest : public ::testing::Test {
 protected:
  PrintCommandsTest() {
    options.column32 = 50;
    options.font = 1;
  }
  PrintCommands Commands() {
    return PrintCommands(options, printer, rich, dialog,
                         [this](std::optional<std::int32_t> columns) {
                           const std::string at = columns ? std::to_string(*columns) : "screen";
                           log.push_back("listing at " + at);
                           return ListingSaying(at);
                         });
  }
  // The one line of the listing the printer was last given.
  std::string Printed() const {
    const std::vector<std::string> lines = rich.printed.LineTexts();
    return lines.size() == 1 ? lines[0] : "";
  }

  std::vector<std::string> log;
  ListingOptions options;
  FakePrinter printer;
  FakeRichPrinter rich{log, options};
  FakePrintDialog dialog;
};

// The options stay the screen's (50 columns) all along: the printed listing is made apart,
// and the viewer is neither loaded with it nor refreshed after it.
TEST_F(PrintCommandsTest, PrintInVariableModeListsAtThePrinterWidth) {
  options.resizemode = 1;
  Commands().OnPrint();
  EXPECT_EQ(log, (std::vector<std::string>{"listing at 38", "print 1 at 50"}));
  EXPECT_EQ(Printed(), "38");
  EXPECT_EQ(options.column32, 50);
}

TEST_F(PrintCommandsTest, PrintInFixedModeUsesTheScreenListing) {
  options.resizemode = 0;
  Commands().OnPrint();
  EXPECT_EQ(log, (std::vector<std::string>{"listing at screen", "print 1 at 50"}));
  EXPECT_EQ(Printed(), "screen");
  EXPECT_EQ(options.column32, 50);
}

TEST_F(PrintCommandsTest, CancelledPrintDialogChangesNothing) {
  dialog.accept = false;
  for (std::int32_t mode : {0, 1}) {
    options.resizemode = mode;
    const ListingOptions before = options;
    Commands().OnPrint();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(options, before);
    EXPECT_TRUE(printer.fonts.empty());
    EXPECT_TRUE(rich.printed.paragraphs.empty());
  }
}

// The preview shows the listing Print prints: at the printer's width in variable column
// mode, the screen's listing in fixed column mode (it reflowed to the page, 24 pages shown
// against 37 printed).
TEST_F(PrintCommandsTest, PreviewListsAsPrintDoes) {
  const struct {
    std::int32_t mode;
    std::vector<std::string> preview, print;
    const char* listed;
  } cases[] = {
      {1, {"listing at 38", "preview at 50"}, {"listing at 38", "print 1 at 50"}, "38"},
      {0, {"listing at screen", "preview at 50"}, {"listing at screen", "print 1 at 50"}, "screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    log.clear();
    options.resizemode = c.mode;
    Commands().OnPrintPreview();
    EXPECT_EQ(log, c.preview);
    EXPECT_EQ(Printed(), c.listed);
    EXPECT_EQ(options.column32, 50);
    log.clear();
    rich.printed = {};
    Commands().OnPrint();
    EXPECT_EQ(log, c.print);
    EXPECT_EQ(Printed(), c.listed);
  }
}

TEST_F(PrintCommandsTest, PageSetupRegeneratesNothingAndNarrowerMarginsGiveMoreColumns) {
  PrintCommands commands = Commands();
  commands.OnPageSetup();
  EXPECT_EQ(log, std::vector<std::string>{"page setup"});
  log.clear();
  commands.OnPrintPreview();
  // 20 mm: (4800 - 472.44 - 3) / 100 = 43.2
  EXPECT_EQ(log, (std::vector<std::string>{"listing at 43", "preview at 50"}));
}

TEST_F(PrintCommandsTest, CountWithoutRoomIsPassedOnUnchanged) {
  rich.left = 150;
  rich.right = 100;
  options.resizemode = 1;
  Commands().OnPrint();
  EXPECT_EQ(log, (std::vector<std::string>{"listing at -11", "print 1 at 50"}));
}

}  // namespace
}  // namespace listorama
