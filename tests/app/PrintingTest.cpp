#include <gtest/gtest.h>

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
    TMeasureUnit unit;
    int width120;
    std::int32_t expected;
  } cases[] = {
      // 40 mm at 600 ppi = 944.88 px; (4800 - 944.88 - 3) / 100 = 38.52
      {"worked example", 25, 15, TMeasureUnit::muMillimeters, 12000, 38},
      {"wider margins", 35, 25, TMeasureUnit::muMillimeters, 12000, 33},
      {"no room for one", 100, 100, TMeasureUnit::muMillimeters, 12000, 0},
      {"less than none", 150, 100, TMeasureUnit::muMillimeters, 12000, -11},  // toward zero
      {"inches", 1.0, 0.5, TMeasureUnit::muInches, 12000, 38},  // (4800 - 900 - 3) / 100
      {"fractional width", 25, 15, TMeasureUnit::muMillimeters, 9000, 51},  // w = 75
      {"font measures nothing", 25, 15, TMeasureUnit::muMillimeters, 0, 0},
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

class PrintCommandsTest : public ::testing::Test {
 protected:
  PrintCommandsTest() {
    options.column32 = 50;
    options.font = 1;
  }
  PrintCommands Commands() {
    return PrintCommands(
        options, printer, rich, dialog,
        [this] {
          log.push_back("convert at " + std::to_string(options.column32));
          return converted;
        },
        [this] {
          log.push_back("refresh");
          return Status();
        });
  }

  std::vector<std::string> log;
  ListingOptions options;
  FakePrinter printer;
  FakeRichPrinter rich{log, options};
  FakePrintDialog dialog;
  Status converted;  // what the conversion before printing gives
};

TEST_F(PrintCommandsTest, PrintInVariableModeListsAtThePrinterWidth) {
  options.resizemode = 1;
  EXPECT_TRUE(Commands().Print1Click().ok());
  EXPECT_EQ(log, (std::vector<std::string>{"convert at 38", "print 1 at 38", "refresh"}));
  EXPECT_EQ(options.column32, 38);  // until the refresh that follows sets the screen's count
}

TEST_F(PrintCommandsTest, PrintInFixedModeUsesTheScreenListing) {
  options.resizemode = 0;
  EXPECT_TRUE(Commands().Print1Click().ok());
  EXPECT_EQ(log, (std::vector<std::string>{"print 1 at 50", "refresh"}));
  EXPECT_EQ(options.column32, 50);
}

TEST_F(PrintCommandsTest, CancelledPrintDialogChangesNothing) {
  dialog.accept = false;
  for (std::int32_t mode : {0, 1}) {
    options.resizemode = mode;
    const ListingOptions before = options;
    EXPECT_TRUE(Commands().Print1Click().ok());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(options, before);
    EXPECT_TRUE(printer.fonts.empty());
  }
}

// The preview shows the listing Print prints: at the printer's width in variable column
// mode, the screen's listing in fixed column mode (it reflowed to the page, 24 pages shown
// against 37 printed). The screen's count is given back either way.
TEST_F(PrintCommandsTest, PreviewListsAsPrintDoesAndRestoresColumns) {
  const struct {
    std::int32_t mode;
    std::vector<std::string> preview, print;
  } cases[] = {
      {1,
       {"convert at 38", "preview at 50", "refresh"},
       {"convert at 38", "print 1 at 38", "refresh"}},
      {0, {"preview at 50", "refresh"}, {"print 1 at 50", "refresh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    log.clear();
    options.resizemode = c.mode;
    options.column32 = 50;
    EXPECT_TRUE(Commands().PrintPreview1Click().ok());
    EXPECT_EQ(log, c.preview);
    EXPECT_EQ(options.column32, 50);
    log.clear();
    EXPECT_TRUE(Commands().Print1Click().ok());
    EXPECT_EQ(log, c.print);
  }
}

TEST_F(PrintCommandsTest, PageSetupRegeneratesNothingAndNarrowerMarginsGiveMoreColumns) {
  PrintCommands commands = Commands();
  commands.PageSetup1Click();
  EXPECT_EQ(log, std::vector<std::string>{"page setup"});
  log.clear();
  EXPECT_TRUE(commands.PrintPreview1Click().ok());
  // 20 mm: (4800 - 472.44 - 3) / 100 = 43.2
  EXPECT_EQ(log, (std::vector<std::string>{"convert at 43", "preview at 50", "refresh"}));
}

TEST_F(PrintCommandsTest, CountWithoutRoomIsPassedOnUnchanged) {
  rich.left = 150;
  rich.right = 100;
  options.resizemode = 1;
  EXPECT_TRUE(Commands().Print1Click().ok());
  EXPECT_EQ(log, (std::vector<std::string>{"convert at -11", "print 1 at -11", "refresh"}));
}

TEST_F(PrintCommandsTest, ListingThatCannotBeMadeIsNeitherPrintedNorPreviewed) {
  converted = Error{"cannot write the listing", "/tmp/lrma1", "No space left on device"};
  options.resizemode = 1;
  const Status printed = Commands().Print1Click();
  ASSERT_FALSE(printed.ok());
  EXPECT_EQ(printed.error(), converted.error());
  options.column32 = 50;
  const Status previewed = Commands().PrintPreview1Click();
  ASSERT_FALSE(previewed.ok());
  EXPECT_EQ(log, (std::vector<std::string>{"convert at 38", "convert at 38"}));
  EXPECT_EQ(options.column32, 50);  // the preview gives the screen's count back all the same
}

}  // namespace
}  // namespace listorama
