// Lines numbered 10000 to 16383: the ROM lists them, the default listing stops at the first,
// and says where through the decoder's state; "alllines" lists them as the ROM writes them.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Decode.h"
#include "engine/SystemVariables.h"

namespace listorama::test {
namespace {

struct Listed {
  std::vector<std::string> lines;
  std::optional<unsigned> goesOnAt;
};

Listed ListSpectrum(const SpectrumProgram& p, bool allLines) {
  ListingState state;
  p.Store(state.memoryImage);
  state.machineKind = MachineKind::Spectrum;
  state.options = Plain();
  state.options.alllines = allLines ? 1 : 0;
  Listed listed;
  listed.lines = OutputLines(RenderListing(state));
  listed.goesOnAt = state.decoderState.goesOnAt;
  return listed;
}

TEST(LinesAbove9999, DefaultStopsAndSaysWhereAllLinesListsThemAsTheRom) {
  struct Case {
    const char* name;
    std::vector<unsigned> numbers;  // each line's body is REM x
    bool allLines;
    std::vector<std::string> lines;
    std::optional<unsigned> goesOnAt;
  } cases[] = {
      {"every line below 10000",
       {10, 9999},
       false,
       {"  10\\'afREM x", "9999\\'afREM x"},
       std::nullopt},
      {"stops at 10000 and says so", {10, 10000, 20}, false, {"  10\\'afREM x"}, 10000u},
      {"a whole program above 9999 lists as nothing, but not silently",
       {12679, 16383},
       false,
       {},
       12679u},
      {"a number of 16384 or more ends the program for the ROM too: nothing to say",
       {10, 16384, 20},
       false,
       {"  10\\'afREM x"},
       std::nullopt},
      {"the thousands as one character, '0' plus their count",
       {10, 10000, 12679, 16383},
       true,
       {"  10\\'afREM x", ":000\\'afREM x", "<679\\'afREM x", "@383\\'afREM x"},
       std::nullopt},
      {"still out of order, as the ROM keeps them",
       {16383, 5},
       true,
       {"@383\\'afREM x", "   5\\'afREM x"},
       std::nullopt},
      {"16384 ends it here too", {11000, 16384, 20}, true, {";000\\'afREM x"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumProgram p;
    for (const unsigned n : c.numbers) p.Line(n, {0xEA, 'x'});
    const Listed listed = ListSpectrum(p, c.allLines);
    EXPECT_EQ(listed.lines, c.lines);
    EXPECT_EQ(listed.goesOnAt, c.goesOnAt);
    // What the catalogue reckons from the bytes alone agrees with what the listing found.
    MemoryImage image{};
    p.Store(image);
    const int prog = static_cast<int>(PeekWord(image, kProg));
    const int vars = static_cast<int>(PeekWord(image, kVars));
    const std::span<const std::uint8_t> bytes(image.data() + (prog - kImageBase),
                                              static_cast<std::size_t>(vars - prog));
    if (!c.allLines) {
      EXPECT_EQ(FirstLineAbove9999(bytes), c.goesOnAt);
    }
  }
}

TEST(LinesAbove9999, AReusedStateForgetsTheLastProgramsStop) {
  ListingState state;
  state.machineKind = MachineKind::Spectrum;
  SpectrumProgram high;
  high.Line(10, Text("x")).Line(12679, Text("y"));
  high.Store(state.memoryImage);
  RenderListing(state);
  EXPECT_EQ(state.decoderState.goesOnAt, 12679u);
  SpectrumProgram plain;
  plain.Line(10, Text("x"));
  state.memoryImage = MemoryImage{};
  plain.Store(state.memoryImage);
  RenderListing(state);
  EXPECT_EQ(state.decoderState.goesOnAt, std::nullopt);
}

TEST(LinesAbove9999, FirstLineAbove9999WalksTheFramesOnly) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<unsigned> found;
  } cases[] = {
      {"empty", {}, std::nullopt},
      {"half a number", {0x31}, std::nullopt},
      {"a number without its length still stops the listing", {0x31, 0x87, 2}, 12679u},
      // 10 (length 2: x ENTER), then 12679 = 0x3187.
      {"after a line", {0, 10, 2, 0, 'x', 13, 0x31, 0x87, 2, 0, 'y', 13}, 12679u},
      // A length that claims 0x3187 within the body is not a line's start.
      {"inside a body it is not a line", {0, 10, 4, 0, 0x31, 0x87, 2, 13}, std::nullopt},
      {"16384 ends it", {0x40, 0, 2, 0, 'x', 13, 0x31, 0x87, 2, 0, 'y', 13}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstLineAbove9999(c.bytes), c.found);
  }
}

TEST(LinesAbove9999, Zx81IsLeftAsItWas) {
  // No reliable account of the ZX81 ROM's numbers above 9999 is at hand: its listing stops
  // at the first one, with the option or without, and is not said to go on.
  Zx81Program p;
  p.Line(10, {0x3D}).Line(12679, {0x3D});
  ListingOptions o = Plain();
  o.alllines = 1;
  MemoryImage image{};
  p.Store(image);
  ListingState state;
  state.memoryImage = image;
  state.machineKind = MachineKind::ZX81;
  state.options = o;
  EXPECT_EQ(OutputLines(RenderListing(state)).size(), 1u);
  EXPECT_EQ(state.decoderState.goesOnAt, std::nullopt);
}

}  // namespace
}  // namespace listorama::test
