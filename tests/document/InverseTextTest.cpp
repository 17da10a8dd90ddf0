// Inverse video in text: ZX81 inverse characters and Spectrum INVERSE 1 stretches, marked by
// the writer for the text renderer, in each style; the marks move no line break and never
// take in a number value.
#include <gtest/gtest.h>

#include <vector>

#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/ListingState.h"

namespace listorama {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Line 10 holding `body` (its end-of-line byte added) as the only line of a program.
ListingState Program(MachineKind kind, Bytes body, const ListingOptions& options) {
  ListingState state;
  state.machineKind = kind;
  state.options = options;
  body.push_back(kind == MachineKind::ZX81 ? 118 : 0x0D);
  Bytes line = {0, 10, static_cast<std::uint8_t>(body.size()), 0};
  line.insert(line.end(), body.begin(), body.end());
  const int start = kind == MachineKind::ZX81 ? 16509 : 23755;
  std::copy(line.begin(), line.end(), state.memoryImage.begin() + (start - kImageBase));
  const int end = start + static_cast<int>(line.size());
  auto poke = [&state](int address, int value) {
    state.memoryImage[static_cast<std::size_t>(address - kImageBase)] =
        static_cast<std::uint8_t>(value & 0xFF);
    state.memoryImage[static_cast<std::size_t>(address + 1 - kImageBase)] =
        static_cast<std::uint8_t>(value >> 8);
  };
  if (kind == MachineKind::ZX81) {
    poke(16396, end);  // D_FILE
  } else {
    poke(23635, start);  // PROG
    poke(23627, end);    // VARS
  }
  return state;
}

std::string Text(ListingState& state, bool mark, InverseStyle style) {
  state.writerState = WriterState{};
  state.writerState.markInverse = mark;
  return RenderText(ReadListingRtf(RenderListing(state)), style);
}

struct Case {
  const char* name;
  MachineKind kind;
  Bytes body;
  const char* percent;
  const char* brackets;
  const char* lowercase;
  const char* none;
  ListingOptions options = {};
};

ListingOptions Numbers() {
  ListingOptions o;
  o.actualnumber = 1;
  return o;
}
ListingOptions Columns(int n) {
  ListingOptions o;
  o.column32 = n;
  o.padlines = 0;
  return o;
}

constexpr MachineKind kZx81 = MachineKind::ZX81, kSpectrum = MachineKind::Spectrum;
constexpr std::uint8_t kRem81 = 234, kPrint81 = 245, kQuote81 = 11, kInv = 128;
constexpr std::uint8_t kPrint = 245, kInverse = 20;

const Case kCases[] = {
    {"inverse letters at the start of a REM",
     kZx81,
     {kRem81, 38 + kInv, 39 + kInv, 0, 40},
     "  10 REM %A%B C",
     "  10 REM [A][B] C",
     "  10 REM ab C",
     "  10 REM AB C"},
    {"inverse digits and punctuation at the end of a string",
     kZx81,
     {kPrint81, kQuote81, 61, 29 + kInv, 13 + kInv, 27 + kInv, 17 + kInv},
     "  10 PRINT \"X%1%$%.%)",
     "  10 PRINT \"X[1][$][.][)]",
     "  10 PRINT \"X\\1\\$\\.\\)",
     "  10 PRINT \"X1$.)"},
    {"an inverse space between inverse letters; code 128 elsewhere is the full block",
     kZx81,
     {kRem81, 38 + kInv, 128, 128, 39 + kInv, 0, 128},
     "  10 REM %A% % %B █",
     "  10 REM [A]██[B] █",
     "  10 REM a\\ \\ b █",
     "  10 REM A  B █"},
    {"inverse graphics are glyphs of their own; an inverse quote and pound are marked",
     kZx81,
     {kRem81, 129, 136, 138, kQuote81 + kInv, 12 + kInv, 12},
     "  10 REM ▟🮐🮒%\"%££",
     "  10 REM ▟🮐🮒[\"][£]£",
     "  10 REM ▟🮐🮒\\\"\\££",
     "  10 REM ▟🮐🮒\"££"},
    {"an inverse run next to a number value",
     kZx81,
     {kPrint81, kQuote81, 38 + kInv, kQuote81, 25, 29, 28, 126, 0x84, 0x20, 0, 0, 0},
     "  10 PRINT \"%A\";10[10]",
     "  10 PRINT \"[A]\";10[=10]",
     "  10 PRINT \"a\";10[10]",
     "  10 PRINT \"A\";10[10]",
     Numbers()},
    {"an inverse run broken over two lines by the column limit",
     kZx81,
     {kRem81, 38 + kInv, 39 + kInv, 40 + kInv, 41 + kInv, 42 + kInv, 43 + kInv},
     "  10 REM %A\n%B%C%D%E%F",
     "  10 REM [A]\n[B][C][D][E][F]",
     "  10 REM a\nbcdef",
     "  10 REM A\nBCDEF",
     Columns(10)},
    {"INVERSE 1 in a Spectrum string, off again before its end",
     kSpectrum,
     {kPrint, '"', kInverse, 1, 'A', 'b', ' ', kInverse, 0, 'c', '"'},
     "  10 PRINT \"%A%b% c\"",
     "  10 PRINT \"[A][b]█c\"",
     "  10 PRINT \"a\\b\\ c\"",
     "  10 PRINT \"Ab c\""},
    {"Spectrum characters that are marks elsewhere: full-width where they stand unmarked",
     kSpectrum,
     {kPrint, '"', '%', '[', ']', '\\', kInverse, 1, '%', '[', '"'},
     "  10 PRINT \"％[]\\%%%[%\"",
     "  10 PRINT \"%［］\\[%][[][\"]",
     "  10 PRINT \"%[]＼\\%\\[\\\"",
     "  10 PRINT \"%[]\\%[\""},
    {"INVERSE 1 that stays on past a number value",
     kSpectrum,
     {kPrint, '"', kInverse, 1, '"', ';', '5', 14, 0, 0, 5, 0, 0, ';', 'x'},
     "  10 PRINT \"%\"%;%5[5]%;%x",
     "  10 PRINT \"[\"][;][5][=5][;][x]",
     "  10 PRINT \"\\\"\\;\\5[5]\\;\\x",
     "  10 PRINT \"\";5[5];x",
     Numbers()},
};

TEST(InverseText, EachStyleMarksTheFixtures) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ListingState state = Program(c.kind, c.body, c.options);
    EXPECT_EQ(Text(state, true, InverseStyle::Percent), std::string(c.percent) + "\n");
    EXPECT_EQ(Text(state, true, InverseStyle::Brackets), std::string(c.brackets) + "\n");
    EXPECT_EQ(Text(state, true, InverseStyle::LowerCase), std::string(c.lowercase) + "\n");
    EXPECT_EQ(Text(state, true, InverseStyle::None), std::string(c.none) + "\n");
    // The marks change no line and no character of the unmarked text.
    EXPECT_EQ(Text(state, false, InverseStyle::None), std::string(c.none) + "\n");
  }
}

// The listing document itself never carries the marks.
TEST(InverseText, ListingDocumentIsUnmarked) {
  ListingState state = Program(kZx81, {kRem81, 38 + kInv}, {});
  const std::string plain = RenderListing(state);
  EXPECT_EQ(plain.find("\\ul"), std::string::npos);
  state.writerState.markInverse = true;
  EXPECT_NE(RenderListing(state).find("\\ul "), std::string::npos);
}

}  // namespace
}  // namespace listorama
