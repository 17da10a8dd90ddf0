// The listing model as the engine composes it (ListingModel) against the RTF read back, the
// oracle: for the example programs and their golden listings, a table of programs with every
// option the listing has, and random images, the model looks as the RTF read back, its size
// is the RTF's and the RTF is the one written alone. Then what the model says beyond looks:
// line numbers, annotations, video and colours, UDGs' codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/EngineTestSupport.h"
#include "DocumentPrinters.h"
#include "common/FileUtil.h"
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

// Equal documents, both printed where they differ.
void ExpectSameDocument(const ListingDocument& model, const ListingDocument& read) {
  if (model == read) return;
  std::ostringstream a, b;
  PrintTo(model, &a);
  PrintTo(read, &b);
  ADD_FAILURE() << "model:\n" << a.str() << "\nRTF read back:\n" << b.str();
}

// How many listings were compared composed: the tables below must reach the composition,
// not only the listings that ListingModel reads back for their DELETE codes.
int composedCount = 0;

// The model of `state`'s listing looks as the RTF read back and has its size, with and
// without inverse video marked for text, made whole and handed to a visitor of looks alone;
// the RTF is the same either way it is made.
void ExpectModelIsRtfReadBack(ListingState& state) {
  for (const InverseStyle marking : {InverseStyle::None, InverseStyle::Percent}) {
    SCOPED_TRACE(marking == InverseStyle::None ? "unmarked" : "inverse marked");
    const std::string alone = RenderMarkedListing(state, marking);
    const ListingDocument read = ReadListingRtf(alone);
    std::string rtf;
    const ListingDocument model = ListingModel(state, marking, &rtf);
    ASSERT_EQ(rtf, alone);
    ExpectSameDocument(LooksOf(model), read);
    EXPECT_EQ(ComposeListingModel(state, marking).rtfSize, alone.size());
    // Composed into a visitor of looks alone, with no meanings made, unless DELETE cut an
    // RTF control word.
    DocumentBuilder looks(0);
    ListingDocument header;
    const Composition composed = ComposeListing(state, marking, looks, header);
    EXPECT_EQ(composed.rtfSize, alone.size());
    if (composed.exact) {
      ++composedCount;
      header.paragraphs = looks.Take();
      ExpectSameDocument(header, read);
    }
    EXPECT_EQ(state.writerState.model, nullptr);
    EXPECT_FALSE(state.writerState.markInverse);
  }
}

constexpr std::uint8_t kPrint = 245, kRem = 234, kNumber = 14;

// Spectrum lines that reach every path of the writer: colours, inverse, bright, flash,
// italic and bold words, glyphs, bytes the RTF escapes, hidden numbers (one that differs from
// its digits), DELETE taking back what was stored, a line cut by an end of line inside it,
// long lines, one numbered above 9999.
// Without `deletes`, line 30 has no DELETE codes, which no composition can follow where
// they take back part of an RTF control word: the listing is composed, not read back.
test::SpectrumProgram SpectrumCases(bool deletes = true) {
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
                           deletes ? test::Bytes{12, 12, 20, 1, 12, '}', 12, 'x', 13}
                                   : test::Bytes{20, 1, '}', 'x', 13},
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
  composedCount = 0;
  int listings = 0;
  for (const ListingOptions& options : OptionSets()) {
    for (const MachineKind kind : {MachineKind::Spectrum, MachineKind::None, MachineKind::ZX81}) {
      SCOPED_TRACE(testing::Message() << "machine " << static_cast<int>(kind) << ", columns "
                                      << options.column32 << ", wrap " << options.wordwrap);
      // MachineKind::None stands for the Spectrum program without DELETE codes.
      ListingState state;
      state.machineKind = kind == MachineKind::None ? MachineKind::Spectrum : kind;
      state.options = options;
      if (kind == MachineKind::ZX81)
        Zx81Cases().Store(state.memoryImage);
      else
        SpectrumCases(kind == MachineKind::Spectrum).Store(state.memoryImage);
      ExpectModelIsRtfReadBack(state);
      if (kind != MachineKind::Spectrum) listings += 2;
    }
  }
  // At least every listing without DELETE codes, and not those where one cut a control word,
  // which are read back from the RTF.
  EXPECT_GE(composedCount, listings);
  EXPECT_LT(composedCount, listings * 3 / 2);
}

// The converter's text and HTML from the model, against the same rendered from the RTF read
// back: each marking of inverse video, and pages in one pass and in two (UDG shapes, the
// second composing the listing again).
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
        SpectrumCases(options.column32 % 2 == 0).Store(state.memoryImage);
      for (const InverseStyle marking : {InverseStyle::None, InverseStyle::Percent,
                                         InverseStyle::Brackets, InverseStyle::LowerCase}) {
        const std::string rtf = RenderMarkedListing(state, marking);
        std::size_t size = 0;
        EXPECT_EQ(ListingText(state, marking, size), RenderText(ReadListingRtf(rtf), marking));
        EXPECT_EQ(size, rtf.size());
      }
      const std::string rtf = RenderListing(state);
      for (const bool udgs : {false, true}) {
        HtmlPage page{"model", std::nullopt, {}};
        if (udgs) page.udgShapes = shapes;
        const std::string expected = RenderHtml(ReadListingRtf(rtf), page);
        std::size_t size = 0;
        EXPECT_EQ(ListingHtml(state, page, size), expected) << (udgs ? "with UDG shapes" : "");
        EXPECT_EQ(size, rtf.size());
        // The model source itself, composed once, or twice for the shapes.
        Composition composed;
        int calls = 0;
        const ListingSource model = ListingModelSource(state, composed);
        const ListingSource counted = [&](ListingVisitor& visitor) {
          ++calls;
          return model(visitor);
        };
        const std::string page2 = RenderHtmlFrom(counted, page, 0);
        if (composed.exact) {
          EXPECT_EQ(page2, expected);
        }
        EXPECT_EQ(calls, udgs ? 2 : 1);
      }
    }
  }
}

TEST(ListingModel, EqualsTheRtfReadBackForRandomImages) {
  composedCount = 0;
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
    // The text and the page too, whose writers take runs of looks they do not read as one.
    for (const InverseStyle marking : {InverseStyle::None, InverseStyle::Percent,
                                       InverseStyle::Brackets, InverseStyle::LowerCase}) {
      std::size_t size = 0;
      EXPECT_EQ(ListingText(state, marking, size),
                RenderText(ReadListingRtf(RenderMarkedListing(state, marking)), marking));
    }
    const HtmlPage page{"random", std::nullopt, {}};
    std::size_t size = 0;
    EXPECT_EQ(ListingHtml(state, page, size),
              RenderHtml(ReadListingRtf(RenderListing(state)), page));
  }
  EXPECT_GE(composedCount, 300);
}

// Each golden listing (examples/NAME.expected.rtf, what the CLI writes at its defaults) read
// back is the model of its program composed at the defaults.
TEST(ListingModel, EqualsEachGoldenListingReadBack) {
  const std::filesystem::path examples = LISTORAMA_SOURCE_DIR "/examples";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::string name = entry.path().filename().string();
    const std::size_t dot = name.find('.');
    if (name.substr(dot) != ".expected.rtf") continue;
    for (const auto& program : std::filesystem::directory_iterator(examples)) {
      const std::string programName = program.path().filename().string();
      if (programName.substr(0, dot + 1) != name.substr(0, dot + 1) ||
          programName.find(".expected.") != std::string::npos ||
          program.path().extension() == ".bas")
        continue;
      SCOPED_TRACE(programName);
      ListingState state;
      const Result<OpenedFile> opened = OpenProgramFile(
          program.path().string(), state.memoryImage, state.machineKind, CatalogueRequest::One(1));
      ASSERT_TRUE(opened) << opened.error().Message();
      if (!opened->placed)
        PlaceProgram(opened->list.programs.front(), state.memoryImage, state.machineKind);
      const Result<std::string> golden = ReadWholeFile(entry.path().string());
      ASSERT_TRUE(golden);
      const ComposedModel model = ComposeListingModel(state, InverseStyle::None);
      ExpectSameDocument(LooksOf(model.document), ReadListingRtf(*golden));
      EXPECT_EQ(model.rtfSize, golden->size());
      ++compared;
    }
  }
  EXPECT_GE(compared, 2);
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

// The meanings of a composed listing, on small Spectrum programs.

ListingDocument ComposedSpectrum(const test::SpectrumProgram& program,
                                 void (*options)(ListingOptions&) = nullptr) {
  ListingState state;
  state.machineKind = MachineKind::Spectrum;
  if (options != nullptr) options(state.options);
  program.Store(state.memoryImage);
  return ListingModel(state, InverseStyle::None);
}

// The span of `line` that holds the byte at `offset`.
TextMeaning MeaningAt(const Line& line, std::size_t offset) {
  for (const TextMeaning& span : line.meaning.spans)
    if (span.begin <= offset && offset < span.end) return span;
  ADD_FAILURE() << "no span holds offset " << offset;
  return {};
}

TEST(ListingModelMeaning, EachParagraphHasItsBasicLineAndEachLineItsStatement) {
  test::SpectrumProgram p;
  p.Line(10, {kPrint, '1', ':', kPrint, '2', ':', kPrint, '3'});
  p.Line(20, {kRem});
  p.Line(9999, {kPrint});
  const ListingDocument plain = ComposedSpectrum(p);
  ASSERT_EQ(plain.paragraphs.size(), 3u);
  EXPECT_EQ(plain.paragraphs[0].lineNumber, 10u);
  EXPECT_EQ(plain.paragraphs[1].lineNumber, 20u);
  EXPECT_EQ(plain.paragraphs[2].lineNumber, 9999u);
  EXPECT_EQ(plain.paragraphs[0].lines.front().meaning.statement, 1);

  // Split at each statement and wrapped at 12 columns: a wrapped line keeps its statement.
  const ListingDocument split = ComposedSpectrum(p, [](ListingOptions& o) {
    o.splitlines = 1;
    o.column32 = 12;
  });
  ASSERT_EQ(split.paragraphs.size(), 3u);
  EXPECT_EQ(split.paragraphs[0].lineNumber, 10u);
  std::vector<int> statements;
  for (const Line& line : split.paragraphs[0].lines) statements.push_back(line.meaning.statement);
  EXPECT_EQ(statements, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(split.paragraphs[2].lineNumber, 9999u);

  // Columns too few for the number and its separator: the number's own row, flushed while
  // the number is written, still starts its line's paragraph.
  for (const int columns : {1, 3, 4}) {
    ListingState state;
    state.machineKind = MachineKind::Spectrum;
    state.options.column32 = columns;
    p.Store(state.memoryImage);
    const ListingDocument narrow = ListingModel(state, InverseStyle::None);
    ASSERT_EQ(narrow.paragraphs.size(), 3u) << columns << " columns";
    std::vector<std::optional<unsigned>> numbers;
    for (const Paragraph& paragraph : narrow.paragraphs) numbers.push_back(paragraph.lineNumber);
    EXPECT_EQ(numbers, (std::vector<std::optional<unsigned>>{10u, 20u, 9999u}))
        << columns << " columns";
  }
}

TEST(ListingModelMeaning, AnnotationsCarryTheirValue) {
  // 12 that holds 13, 1.5 that holds 1.5: one differs from its digits, one does not.
  test::SpectrumProgram p;
  p.Line(20, test::Concat({{kPrint},
                           test::Text("12"),
                           {kNumber},
                           test::SmallInt(13),
                           {';'},
                           test::Text("1.5"),
                           {kNumber},
                           test::StoredFloat(1.5)}));
  struct Case {
    const char* name;
    void (*options)(ListingOptions&);
    bool thirteenDiffers;
    bool oneAndAHalfShown;
  };
  const Case cases[] = {
      {"actual numbers", [](ListingOptions& o) { o.actualnumber = 1; }, false, true},
      {"differing numbers", [](ListingOptions& o) { o.differingnumbers = 1; }, true, false},
      {"both",
       [](ListingOptions& o) {
         o.actualnumber = 1;
         o.differingnumbers = 1;
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingDocument d = ComposedSpectrum(p, c.options);
    ASSERT_EQ(d.paragraphs.size(), 1u);
    const Line& line = d.paragraphs[0].lines.front();
    const std::string text = line.Text();
    const std::size_t thirteen = text.find("[13]");
    ASSERT_NE(thirteen, std::string::npos) << text;
    const TextMeaning mark = MeaningAt(line, thirteen + 1);
    EXPECT_TRUE(mark.annotation);
    EXPECT_EQ(mark.differing, c.thirteenDiffers);
    EXPECT_EQ(mark.value, 13);
    EXPECT_EQ(mark.begin, thirteen);
    EXPECT_EQ(mark.end, thirteen + 4);
    EXPECT_FALSE(MeaningAt(line, text.find("12")).annotation);
    const std::size_t half = text.find("[1.5]");
    ASSERT_EQ(half != std::string::npos, c.oneAndAHalfShown) << text;
    if (c.oneAndAHalfShown) {
      EXPECT_TRUE(MeaningAt(line, half).annotation);
      EXPECT_FALSE(MeaningAt(line, half).differing);
      EXPECT_EQ(MeaningAt(line, half).value, 1.5);
    }
  }
}

TEST(ListingModelMeaning, VideoAndColoursAreThoseTheProgramSet) {
  // "A" in inverse video, "B" flashing, "C" in bright ink 2, "D" after them all ended; in
  // black and white too, where RTF shows none of it.
  test::SpectrumProgram p;
  p.Line(1, {kPrint, '"', 20, 1, 'A', 20, 0, 18, 1, 'B', 18, 0,
             19,     1,   16, 2, 'C', 19, 0, 16, 0, 'D', '"'});
  for (const bool bandw : {false, true}) {
    SCOPED_TRACE(bandw ? "black and white" : "colour");
    ListingState state;
    state.machineKind = MachineKind::Spectrum;
    state.options.bandw = bandw;
    p.Store(state.memoryImage);
    const ListingDocument d = ListingModel(state, InverseStyle::None);
    const Line& line = d.paragraphs.at(0).lines.at(0);
    const std::string text = line.Text();
    const TextMeaning a = MeaningAt(line, text.find('A')), b = MeaningAt(line, text.find('B')),
                      c = MeaningAt(line, text.find('C')), e = MeaningAt(line, text.find('D'));
    EXPECT_TRUE(a.inverse);
    EXPECT_FALSE(a.flash);
    EXPECT_EQ(a.ink, 1);  // as set, before inverse swaps ink and paper
    EXPECT_EQ(a.paper, 8);
    EXPECT_TRUE(b.flash);
    EXPECT_FALSE(b.inverse);
    EXPECT_TRUE(c.bright);
    EXPECT_EQ(c.ink, 3 + 8);  // INK 2, the third colour, bright
    EXPECT_FALSE(e.inverse || e.flash || e.bright);
    EXPECT_EQ(e.ink, 1);
    if (!bandw) {
      // The looks say the same: ink and paper swapped under inverse video.
      int inverseRuns = 0;
      for (const listorama::Run& run : line.runs) {
        if (run.text != "A") continue;
        ++inverseRuns;
        EXPECT_EQ(run.style.foreground, 8);
        EXPECT_EQ(run.style.highlight, 1);
      }
      EXPECT_EQ(inverseRuns, 1);
    }
  }
}

TEST(ListingModelMeaning, UdgsKeepTheirCode) {
  test::SpectrumProgram p;
  p.Line(1, {kPrint, '"', 144, 'x', 160, 164, '"'});
  const ListingDocument d = ComposedSpectrum(p);
  const Line& line = d.paragraphs.at(0).lines.at(0);
  const std::size_t first = line.Text().find('x') - 1;
  EXPECT_EQ(line.meaning.sources,
            (std::vector<GlyphSource>{{first, 144}, {first + 2, 160}, {first + 3, 164}}));
  // The glyphs are the font's UDG positions, A, Q and U.
  EXPECT_EQ(DescribeGlyph(static_cast<std::uint8_t>(line.Text()[first])).index, 0);
  EXPECT_EQ(DescribeGlyph(static_cast<std::uint8_t>(line.Text()[first + 3])).index, 20);
}

}  // namespace
}  // namespace listorama
