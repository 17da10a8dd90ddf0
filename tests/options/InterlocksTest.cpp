// The option interlocks as one function: what each code view forces, what it gives back,
// and the command line's flags agreeing with the menu.
#include <gtest/gtest.h>

#include "options/Interlocks.h"

namespace listorama {
namespace {

OptionInterlockState Menu(bool blackWhite, bool colourCodes, bool eol, bool blackWhiteEnabled) {
  OptionInterlockState s;
  s.options.bandw = blackWhite;
  s.options.colourcodes = colourCodes;
  s.options.inteol = eol;
  s.blackWhite = {blackWhite, blackWhiteEnabled};
  s.colourCodes = {colourCodes, true};
  s.interpretEol = {eol, true};
  return s;
}

TEST(InterlocksTest, ShowAllCodesForcesThreeItemsAndGivesTheirMarksBack) {
  for (int bits = 0; bits < 16; ++bits) {
    const bool bw = bits & 1, cc = bits & 2, eol = bits & 4, bwEnabled = bits & 8;
    SCOPED_TRACE(bits);
    const OptionInterlockState before = Menu(bw, cc, eol, bwEnabled);
    const OptionInterlockState on = SwitchCodeView(CodeView::AllCodes, true, before);
    EXPECT_EQ(on.options.allcodes, 1);
    EXPECT_EQ(on.options.colourcodes, 1);
    EXPECT_EQ(on.options.bandw, 1);
    EXPECT_EQ(on.options.inteol, 0);
    EXPECT_EQ(on.blackWhite, (MenuItemState{true, false}));
    EXPECT_EQ(on.colourCodes, (MenuItemState{true, false}));
    EXPECT_EQ(on.interpretEol, (MenuItemState{false, false}));

    const OptionInterlockState off = SwitchCodeView(CodeView::AllCodes, false, on);
    EXPECT_EQ(off.options, before.options);
    EXPECT_EQ(off.blackWhite, (MenuItemState{bw, !cc}));  // follows Show Colour Codes
    EXPECT_EQ(off.colourCodes, (MenuItemState{cc, true}));
    EXPECT_EQ(off.interpretEol, (MenuItemState{eol, true}));
  }
}

TEST(InterlocksTest, ShowColourCodesGivesBackTheRememberedMarkNotTheOption) {
  for (const bool bw : {false, true}) {
    SCOPED_TRACE(bw);
    OptionInterlockState before = Menu(bw, false, true, true);
    before.options.bandw = !bw;  // a settings file may disagree with the check mark
    const OptionInterlockState on = SwitchCodeView(CodeView::ColourCodes, true, before);
    EXPECT_EQ(on.options.colourcodes, 1);
    EXPECT_EQ(on.options.bandw, 1);
    EXPECT_EQ(on.blackWhite, (MenuItemState{true, false}));
    EXPECT_EQ(on.interpretEol, before.interpretEol);

    const OptionInterlockState off = SwitchCodeView(CodeView::ColourCodes, false, on);
    EXPECT_EQ(off.options.colourcodes, 0);
    EXPECT_EQ(off.options.bandw, bw ? 1 : 0);
    EXPECT_EQ(off.blackWhite, (MenuItemState{bw, true}));
  }
}

TEST(InterlocksTest, CommandLineCodeViewsSetWhatTheMenuSets) {
  ListingOptions options;
  options.inteol = 1;
  options.actualnumber = 1;
  ListingOptions colour = options;
  colour.colourcodes = 1;
  colour.bandw = 1;
  EXPECT_EQ(WithCodeView(CodeView::ColourCodes, options), colour);
  ListingOptions all = colour;
  all.allcodes = 1;
  all.inteol = 0;
  EXPECT_EQ(WithCodeView(CodeView::AllCodes, options), all);
  EXPECT_EQ(WithCodeView(CodeView::AllCodes, WithCodeView(CodeView::ColourCodes, options)), all);
}

}  // namespace
}  // namespace listorama
