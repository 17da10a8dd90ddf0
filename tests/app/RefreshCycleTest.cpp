// The refresh cycle against a fake viewer: which BASIC line stays at the top, how the
// column count follows the viewer, and how often the listing is loaded and scrolled.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "AppTestSupport.h"
#include "app/RefreshCycle.h"

namespace listorama::test {
namespace {

// PRINT "A": PRINT "B": PRINT "C"
Bytes ThreeStatements() {
  return {0xF5, '"', 'A', '"', ':', 0xF5, '"', 'B', '"', ':', 0xF5, '"', 'C', '"'};
}

class RefreshCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeListingFileName(*state));
    cycle.MeasureScreenFont(false);
  }
  void TearDown() override { std::remove(state->listingFile.c_str()); }

  void Open(const std::vector<BasicLine>& lines) {
    state->machineKind = MachineKind::Spectrum;
    state->memoryImage = SpectrumImage(lines);
    cycle.RefreshListing(RefreshKind::NewFile);
  }

  std::unique_ptr<ListingState> state = std::make_unique<ListingState>();
  FakeViewer viewer;
  FakeSurface surface;
  RefreshCycle cycle{*state, viewer, surface};
};

TEST_F(RefreshCycleTest, MeasuresTheListingFontAtTheChosenSize) {
  const struct {
    int font;
    bool bold;
    int points;
    float charWidth;
  } cases[] = {{0, false, 6, 8.0f}, {1, false, 12, 8.0f}, {2, true, 18, 9.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    state->options.font = c.font;
    cycle.MeasureScreenFont(c.bold);
    EXPECT_EQ(surface.family, "ZX Spectrum");
    EXPECT_EQ(surface.pointSize, c.points);
    EXPECT_EQ(surface.bold, c.bold);
    EXPECT_EQ(cycle.charWidth, c.charWidth);
  }
}

TEST_F(RefreshCycleTest, ColumnCountFollowsTheViewerWidthOnlyInVariableMode) {
  Open(RemLines(10, 10, 3, 10));
  EXPECT_EQ(cycle.columnCount, (400 - 3) / 8);
  EXPECT_EQ(state->options.column32, (400 - 3) / 8);

  state->options.resizemode = 0;
  state->options.column32 = 20;
  viewer.width = 200;
  cycle.RefreshListing(RefreshKind::KeepView);
  EXPECT_EQ(state->options.column32, 20);
  EXPECT_EQ(viewer.LineText(0).size(), 20u);  // padded to the fixed count
}

TEST_F(RefreshCycleTest, OptionChangeKeepsTheTopBasicLineAtTheSameOffset) {
  Open(RemLines(10, 10, 30, 120));  // three view lines per BASIC line
  ASSERT_TRUE(viewer.scrollBar);
  viewer.ScrollTo(viewer.StartOf(120) + 1);

  state->options.separatelines = 1;  // indented continuation lines: more view lines each
  cycle.RefreshListing(RefreshKind::KeepView);

  EXPECT_EQ(cycle.topLineNumber, 120);
  EXPECT_EQ(cycle.topLineOffset, 1);
  ASSERT_GT(viewer.StartOf(120), 0);
  EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(120) + 1);
  EXPECT_EQ(viewer.scrolls, 1);
}

TEST_F(RefreshCycleTest, NarrowingHalvesTheOffsetRoundingUp) {
  const struct {
    int newWidth;
    int offset;
    int expected;
  } cases[] = {{300, 3, 2}, {300, 1, 1}, {300, 4, 2}, {300, 0, 0}, {500, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.newWidth << " offset " << c.offset);
    viewer.width = 400;
    Open(RemLines(10, 10, 30, 200));  // five or more view lines per BASIC line
    viewer.ScrollTo(viewer.StartOf(120) + c.offset);

    viewer.width = c.newWidth;
    cycle.RefreshListing(RefreshKind::KeepView);

    EXPECT_EQ(cycle.topLineNumber, 120);
    EXPECT_EQ(cycle.topLineOffset, c.expected);
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(120) + c.expected);
  }
}

// The viewer re-wraps the old text as soon as it is narrowed or its wrapping changes; the
// place is taken from the lines the user saw, not from the re-wrapped ones.
TEST_F(RefreshCycleTest, ReWrappingKeepsTheTopLineDeepInTheProgram) {
  const struct {
    const char* name;
    bool fixedFirst;
    std::function<void(RefreshCycle&, FakeViewer&, ListingOptions&)> change;
    int offset;  // expected view lines into line 470 afterwards
  } cases[] = {
      {"narrowing", false,
       [](RefreshCycle& c, FakeViewer& v, ListingOptions&) {
         v.Resize(300);
         c.FormResize(640);
       },
       1},  // halved rounding up: the column count shrank
      {"fixed to variable", true,
       [](RefreshCycle& c, FakeViewer& v, ListingOptions& o) {
         o.column32 = 0;  // what the columns dialog's OK sets for "Variable"
         o.resizemode = 1;
         o.varcols = 1;
         v.SetScrollBars(true);
         c.RefreshListing(RefreshKind::KeepView);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewer.width = 400;
    viewer.SetScrollBars(!c.fixedFirst);
    state->options.resizemode = c.fixedFirst ? 0 : 1;
    state->options.column32 = c.fixedFirst ? 64 : 0;
    Open(RemLines(10, 10, 100, 200));
    viewer.ScrollTo(viewer.StartOf(470) + 1);

    c.change(cycle, viewer, state->options);

    EXPECT_EQ(cycle.topLineNumber, 470);
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(470) + c.offset);
  }
}

TEST_F(RefreshCycleTest, LoadThatShowsOrHidesTheScrollBarConvertsTwiceAndScrollsOnce) {
  viewer.visibleLines = 12;
  std::vector<BasicLine> lines;
  for (unsigned n = 10; n <= 100; n += 10) lines.push_back({n, ThreeStatements()});
  Open(lines);
  ASSERT_FALSE(viewer.scrollBar);
  const int wideColumns = cycle.columnCount;

  for (const int split : {1, 0}) {
    SCOPED_TRACE(split);
    viewer.ScrollTo(viewer.StartOf(40));
    const bool hadScrollBar = viewer.scrollBar;
    const int loads = viewer.loads;
    const int scrolls = viewer.scrolls;

    state->options.splitlines = split;  // three view lines per BASIC line, or one
    cycle.RefreshListing(RefreshKind::KeepView);

    EXPECT_NE(viewer.scrollBar, hadScrollBar);
    EXPECT_EQ(viewer.loads - loads, 2);
    EXPECT_EQ(viewer.scrolls - scrolls, 1);
    EXPECT_EQ(viewer.FirstVisibleLine(), viewer.StartOf(40));
    EXPECT_EQ(cycle.columnCount, (viewer.ClientWidth() - 3) / 8);
    EXPECT_EQ(cycle.previousColumnCount, cycle.columnCount);
  }
  EXPECT_EQ(cycle.columnCount, wideColumns);
}

TEST_F(RefreshCycleTest, NewFileShowsFromTheTop) {
  Open(RemLines(10, 10, 30, 120));
  viewer.ScrollTo(viewer.StartOf(120));
  cycle.RefreshListing(RefreshKind::KeepView);
  ASSERT_EQ(cycle.topLineNumber, 120);
  const int scrolls = viewer.scrolls;

  Open(RemLines(100, 10, 30, 120));  // line 120 exists in the new program too
  EXPECT_EQ(viewer.FirstVisibleLine(), 0);
  EXPECT_EQ(viewer.scrolls, scrolls);
}

TEST_F(RefreshCycleTest, LineZeroAndTheVeryTopAreNeverKept) {
  std::vector<BasicLine> lines = {{5, Rem(3)}, {0, Rem(3)}};
  for (const BasicLine& l : RemLines(10, 10, 20, 3)) lines.push_back(l);
  Open(lines);
  ASSERT_EQ(viewer.StartOf(0), 1);

  viewer.ScrollTo(1);
  state->options.bandw = 1;
  cycle.RefreshListing(RefreshKind::KeepView);
  EXPECT_EQ(cycle.topLineNumber, 0);
  EXPECT_EQ(viewer.FirstVisibleLine(), 0);
  EXPECT_EQ(viewer.scrolls, 0);

  viewer.ScrollTo(0);  // line 5 at the top: view line 0 is not examined
  state->options.bandw = 0;
  cycle.RefreshListing(RefreshKind::KeepView);
  EXPECT_EQ(cycle.topLineNumber, -1);
  EXPECT_EQ(viewer.scrolls, 0);
}

// At four columns the writer wraps the separator after the number onto the next row: the
// BASIC line still starts at the number's row.
TEST_F(RefreshCycleTest, SeparatorWrappedOntoTheNextRowStillMarksTheLine) {
  state->options.resizemode = 0;
  state->options.column32 = 4;
  Open({{12, Rem(3)}, {34, Rem(3)}});
  ASSERT_EQ(viewer.LineText(0),
            "\xA0\xA0"
            "12");
  ASSERT_EQ(viewer.LineText(1).substr(0, 1), "\xAF");
  const int start34 = viewer.FirstLineOf(1);
  ASSERT_GT(start34, 1);
  EXPECT_EQ(cycle.BasicLineStartedAt(0), 12);
  EXPECT_EQ(cycle.BasicLineStartedAt(1), std::nullopt);
  EXPECT_EQ(cycle.BasicLineStartedAt(start34), 34);
  viewer.ScrollTo(start34 + 2);
  cycle.CaptureTopLine(false);
  EXPECT_EQ(cycle.topLineNumber, 34);
  EXPECT_EQ(cycle.topLineOffset, 2);
}

TEST_F(RefreshCycleTest, WindowRefusesToListFewerThanSixColumns) {
  viewer.visibleLines = 1000;  // no scroll bar to narrow the view further
  Open(RemLines(10, 10, 3, 10));
  ASSERT_EQ(cycle.columnCount, 49);
  const int loads = viewer.loads;

  viewer.width = 40;  // room for four columns
  const std::optional<int> wider = cycle.FormResize(60);
  ASSERT_TRUE(wider.has_value());
  EXPECT_EQ(*wider, 6 * 8 + 3 + 60 - 40);
  EXPECT_EQ(viewer.loads, loads);
  EXPECT_EQ(state->options.column32, 49);

  viewer.width = 40 + (*wider - 60);  // the window grew by that much
  EXPECT_FALSE(cycle.FormResize(*wider).has_value());
  EXPECT_EQ(cycle.columnCount, 6);
  EXPECT_EQ(viewer.loads, loads + 1);

  EXPECT_FALSE(cycle.FormResize(*wider).has_value());  // same count: nothing to do
  EXPECT_EQ(viewer.loads, loads + 1);

  state->options.resizemode = 0;
  viewer.width = 20;
  EXPECT_FALSE(cycle.FormResize(40).has_value());
  EXPECT_EQ(viewer.loads, loads + 1);
}

TEST_F(RefreshCycleTest, OptionChangeWithNothingLoadedLeavesTheViewerEmpty) {
  state->options.bandw = 1;
  cycle.RefreshListing(RefreshKind::KeepView);
  EXPECT_EQ(viewer.loads, 1);
  EXPECT_EQ(viewer.LineCount(), 1);
  EXPECT_EQ(viewer.LineText(0), "");
  EXPECT_FALSE(viewer.modified);
  EXPECT_EQ(viewer.background, PackColour(160, 160, 160));
}

// Go to Line: the view starts at the BASIC line asked for, or at the next one there is;
// past the last line nothing moves.
TEST_F(RefreshCycleTest, ShowBasicLineScrollsToTheLineOrTheNextOne) {
  Open(RemLines(10, 10, 300, 60));  // lines 10 to 3000, two view lines each
  ASSERT_TRUE(viewer.scrollBar);
  const struct {
    std::int32_t asked;
    unsigned shown;  // 0: not found
  } cases[] = {{1500, 1500}, {10, 10},     {1, 10},   {1505, 1510},
               {2990, 2990}, {3000, 3000}, {3001, 0}, {-5, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    viewer.ScrollTo(viewer.StartOf(200));
    EXPECT_EQ(cycle.ShowBasicLine(c.asked), c.shown != 0);
    if (c.shown == 0)
      EXPECT_EQ(viewer.first, viewer.StartOf(200));
    else
      EXPECT_EQ(viewer.first, viewer.StartOf(c.shown));
  }
}

}  // namespace
}  // namespace listorama::test
