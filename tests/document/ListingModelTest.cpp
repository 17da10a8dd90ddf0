// The listing model made while the engine writes (ListingModel) against the RTF read back,
// the oracle: for the example programs, a table of programs with every option the listing
// has, and random images, the two documents are equal and the RTF is the one written alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../engine/EngineTestSupport.h"
#include "document/ListingModel.h"
#include "document/ListingOutputs.h"
#include "document/RtfReader.h"
#include "import/Catalogue.h"

namespace listorama {
namespace {

using test::Bytes;

// The option sets of the listings compared: the defaults, each option alone and mixed ones.
std::vector<ListingOptions> OptionSets() {
  std::vector<ListingOptions> sets;
  const auto add = [&sets](auto change) {
    ListingOptions o;
    change(o);
    sets.push_back(o);
  };
  add([](ListingOptions&) {});
  add([](ListingOptions& o) { o.column32 = 0; });
  add([](ListingOptions& o) { o.column32 = 1; });
  add([](ListingOptions& o) { o.column32 = 6; });
  add([](ListingOptions& o) { o.column32 = 64; });
  add([](ListingOptions& o) { o.padlines = 0; });
  add([](ListingOptions& o) { o.bandw = 1; });
  add([](ListingOptions& o) { o.actualnumber = 1; });
  add([](ListingOptions& o) { o.differingnumbers = 1; });
  add([](ListingOptions& o) { o.colourcodes = 1; });
  add([](ListingOptions& o) { o.allcodes = 1; });
  add([](ListingOptions& o) { o.keywordhighlight = 1; });
  add([](ListingOptions& o) { o.inteol = 0; });
  add([](ListingOptions& o) { o.font = 0; });
  add([](ListingOptions& o) { o.font = 2; });
  add([](ListingOptions& o) { o.variables = 1; });
  add([](ListingOptions& o) { o.alllines = 1; });
  add([](ListingOptions& o) { o.keywords128 = 1; });
  add([](ListingOptions& o) {
    o.column32 = 20;
    o.wordwrap = 1;
  });
  add([](ListingOptions& o) {
    o.column32 = 12;
    o.separatelines = 1;
    o.splitlines = 1;
  });
  add([](ListingOptions& o) {
    o.column32 = 24;
    o.actualnumber = 1;
    o.differingnumbers = 1;
    o.keywordhighlight = 1;
    o.wordwrap = 1;
    o.separatelines = 1;
    o.splitlines = 1;
    o.variables = 1;
  });
  add([](ListingOptions& o) {
    o.column32 = 3;
    o.bandw = 1;
    o.allcodes = 1;
    o.separatelines = 1;
    o.actualnumber = 1;
  });
  return sets;
}

// The model of `state`'s listing equals the RTF read back, with and without inverse video
// marked for text; the RTF is the same either way it is made.
void ExpectModelIsRtfReadBack(ListingState& state) {
  for (const InverseStyle marking : {InverseStyle::None, InverseStyle::Percent}) {
    SCOPED_TRACE(marking == InverseStyle::None ? "unmarked" : "inverse marked");
    const std::string alone = RenderMarkedListing(state, marking);
    std::string rtf;
    const ListingDocument model = ListingModel(state, marking, &rtf);
    ASSERT_EQ(rtf, alone);
    ASSERT_EQ(model, ReadListingRtf(alone));
    EXPECT_EQ(state.writerState.sink, nullptr);
  }
}

constexpr std::uint8_t kPrint = 245, kRem = 234, kNumber = 14;

// Spectrum lines that reach every path of the writer: colours, inverse, bright, flash,
// italic and bold words, glyphs, bytes the RTF escapes, hidden numbers (one that differs from
// its digits), DELETE taking back what was stored, a line cut by an end of line inside it,
// long lines, one numbered above 9999.
test::SpectrumProgram SpectrumCases() {
  test::SpectrumProgram p;
  p.Line(1, test::Concat({{kPrint, 16, 2, 17, 6, '"', 'A', 19, 1, 'B', 20, 1, 'C', 18, 1},
                          test::Text("D{}\\"),
                          {20, 0, 19, 0, 18, 0, 16, 9, 17, 7, 144, 145, 128, 143, 127, '"'}}));
  p.Line(20, test::Concat({{kPrint},
                           test::Text("12"),
                           {kNumber},
                           test::SmallInt(13),
                           {';'},
                           test::Text("1.5"),
                           {kNumber},
                           test::StoredFloat(1.5, 3)}));
  p.Line(30, test::Concat({{kRem},
                           test::Text("abc"),
                           {12, 12, 20, 1, 12, '}', 12, 'x', 13},
                           test::Text("rest"),
                           {6, 22, 1, 2, 23, 3, 0, 21, 1, 5, 0x0A, 8}}));
  p.Line(40, test::Concat({{kPrint, 0xF1},
                           test::Text("long line with words of some length"),
                           {':', 0xEF, '"', '"', ':', 0xE1, 0xFA, 'a', '=', '1', 0xCB, 0xF0},
                           test::Text("x: NEXT a")}));
  p.Line(9999, {0xEA, 0x1F, 0xFF, 0xA5, 0xA3, 0xC6, 0xC5});
  p.Line(12679, {kPrint, '1'});
  return p;
}

// ZX81 lines: inverse characters and spaces, graphics, a hidden number, bytes without glyphs.
test::Zx81Program Zx81Cases() {
  test::Zx81Program p;
  p.Line(10, {234, 38 + 128, 128, 39 + 128, 0, 128, 129, 136, 11 + 128, 12});
  p.Line(20, {245, 11, 38 + 128, 11, 25, 29, 28, 126, 0x84, 0x20, 0, 0, 0});
  p.Line(30, {245, 67, 100, 127, 192, 193, 64, 118, 245, 61});
  return p;
}

TEST(ListingModel, EqualsTheRtfReadBackForEveryOption) {
  for (const ListingOptions& options : OptionSets()) {
    for (const MachineKind kind : {MachineKind::Spectrum, MachineKind::ZX81}) {
      SCOPED_TRACE(testing::Message() << "machine " << static_cast<int>(kind) << ", columns "
                                      << options.column32 << ", wrap " << options.wordwrap);
      ListingState state;
      state.machineKind = kind;
      state.options = options;
      if (kind == MachineKind::ZX81)
        Zx81Cases().Store(state.memoryImage);
      else
        SpectrumCases().Store(state.memoryImage);
      ExpectModelIsRtfReadBack(state);
    }
  }
}

// The converter's text and HTML from the model, against the same rendered from the RTF read
// back: each marking of inverse video, and pages in one pass and in two (UDG shapes, the
// second reading the RTF the first kept).
TEST(ListingModel, TextAndHtmlAreThoseOfTheRtfReadBack) {
  UdgShapes shapes{};
  for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i].fill(static_cast<std::uint8_t>(i));
  for (const ListingOptions& options : OptionSets()) {
    for (const MachineKind kind : {MachineKind::Spectrum, MachineKind::ZX81}) {
      SCOPED_TRACE(testing::Message() << "machine " << static_cast<int>(kind) << ", columns "
                                      << options.column32 << ", font " << options.font);
      ListingState state;
      state.machineKind = kind;
      state.options = options;
      if (kind == MachineKind::ZX81)
        Zx81Cases().Store(state.memoryImage);
      else
        SpectrumCases().Store(state.memoryImage);
      for (const InverseStyle marking : {InverseStyle::None, InverseStyle::Percent,
                                         InverseStyle::Brackets, InverseStyle::LowerCase}) {
        TextWriter text(marking);
        ListingDocument header;
        RenderListingModel(state, marking, text, header);
        EXPECT_EQ(text.Take(),
                  RenderText(ReadListingRtf(RenderMarkedListing(state, marking)), marking));
      }
      const std::string rtf = RenderListing(state);
      for (const bool udgs : {false, true}) {
        HtmlPage page{"model", std::nullopt, {}};
        if (udgs) page.udgShapes = shapes;
        std::string kept;
        int calls = 0;
        const ListingSource model = ListingModelSource(state, kept);
        const ListingSource counted = [&](ListingVisitor& visitor) {
          ++calls;
          return model(visitor);
        };
        EXPECT_EQ(RenderHtmlFrom(counted, page, 0), RenderHtml(ReadListingRtf(rtf), page))
            << (udgs ? "with UDG shapes" : "");
        EXPECT_EQ(kept, rtf);
        EXPECT_EQ(calls, udgs ? 2 : 1);
      }
    }
  }
}

TEST(ListingModel, EqualsTheRtfReadBackForRandomImages) {
  // Random program and variables bytes behind sound system variables: any byte anywhere.
  std::mt19937 engine(28);
  const auto random = [&engine] { return static_cast<int>(engine() % 65536); };
  const std::vector<ListingOptions> sets = OptionSets();
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    ListingState state;
    const bool zx81 = round % 3 == 2;
    state.machineKind = zx81 ? MachineKind::ZX81 : MachineKind::Spectrum;
    state.options = sets[static_cast<std::size_t>(random()) % sets.size()];
    state.options.column32 = random() % 40;
    const int start = zx81 ? 16509 : 23755;
    const int programSize = random() % 600, varsSize = random() % 200;
    for (int at = start; at < start + programSize + varsSize; ++at)
      state.memoryImage[static_cast<std::size_t>(at - kImageBase)] =
          static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 32 : random());
    // Lines of sound headers here and there, so that more than the first is listed.
    for (int at = start; at + 4 < start + programSize; at += 5 + random() % 40) {
      state.memoryImage[static_cast<std::size_t>(at - kImageBase)] = 0;
      state.memoryImage[static_cast<std::size_t>(at + 2 - kImageBase)] =
          static_cast<std::uint8_t>(random() % 40);
      state.memoryImage[static_cast<std::size_t>(at + 3 - kImageBase)] = 0;
    }
    const auto end = static_cast<unsigned>(start + programSize);
    if (zx81) {
      test::PokeWord(state.memoryImage, 16396, end);                                    // D_FILE
      test::PokeWord(state.memoryImage, 16400, end);                                    // VARS
      test::PokeWord(state.memoryImage, 16404, end + static_cast<unsigned>(varsSize));  // E_LINE
    } else {
      test::PokeWord(state.memoryImage, 23635, static_cast<unsigned>(start));           // PROG
      test::PokeWord(state.memoryImage, 23627, end);                                    // VARS
      test::PokeWord(state.memoryImage, 23641, end + static_cast<unsigned>(varsSize));  // E_LINE
    }
    ExpectModelIsRtfReadBack(state);
  }
}

TEST(ListingModel, EqualsTheRtfReadBackForTheExamples) {
  for (const char* name : {"colours.z80", "inverse.p"}) {
    SCOPED_TRACE(name);
    ListingState loaded;
    const Result<OpenedFile> opened =
        OpenProgramFile(std::string(LISTORAMA_SOURCE_DIR "/examples/") + name, loaded.memoryImage,
                        loaded.machineKind, CatalogueRequest::One(1));
    ASSERT_TRUE(opened) << opened.error().Message();
    if (!opened->placed) {
      ASSERT_FALSE(opened->list.programs.empty());
      PlaceProgram(opened->list.programs.front(), loaded.memoryImage, loaded.machineKind);
    }
    for (const ListingOptions& options : OptionSets()) {
      ListingState state = loaded;
      state.options = options;
      ExpectModelIsRtfReadBack(state);
    }
  }
}

}  // namespace
}  // namespace listorama
