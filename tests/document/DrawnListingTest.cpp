// What a listing takes into the drawing library: the document packed into plain bytes and
// back, and the paper that the caller names rather than the library guessing it.
#include <gtest/gtest.h>

#include "../engine/EngineTestSupport.h"
#include "document/ListingBytes.h"
#include "document/ListingModel.h"
#include "document/ListingOutputs.h"

namespace listorama {
namespace {

constexpr std::uint8_t kPrint = 245, kNumber = 14;

// A Spectrum listing with colours, bold keywords, a hidden number and bytes of every kind.
ListingDocument SpectrumListing() {
  ListingState state;
  state.options.keywordhighlight = 1;
  state.options.actualnumber = 1;
  test::SpectrumProgram program;
  program.Line(10, test::Concat({{kPrint, 17, 2, 16, 6, '"', 'A', 0x90, 0x8F, 0x7F, '"', ';'},
                                 test::Text("12"),
                                 {kNumber},
                                 test::SmallInt(13)}));
  program.Line(20, test::Concat({{kPrint, '"'}, test::Text("{}\\ long enough to wrap"), {'"'}}));
  program.Store(state.memoryImage);
  return ListingModel(state, InverseStyle::None);
}

ListingDocument OddFields() {
  RunStyle odd;
  odd.foreground = 2;
  odd.highlight = -1;
  odd.bold = odd.italic = odd.superscript = odd.underline = true;
  odd.fontSize = 1;
  odd.up = -7;
  ListingDocument doc;
  doc.fontName = std::string("A\0B\xFF", 4);
  doc.colours = {ColourEntry{}, ColourEntry{false, 0, 128, 255}, ColourEntry{true, 1, 2, 3}};
  doc.paragraphs = {Paragraph{-240, {Line{}, Line{{Run{std::string("\0\xFF", 2), odd}}}}},
                    Paragraph{0, {Line{{Run{"x", {}}, Run{"y", odd}}}}}};
  return doc;
}

TEST(ListingBytes, EveryFieldComesBack) {
  const struct {
    const char* name;
    ListingDocument document;
  } cases[] = {
      {"empty", ListingDocument{}},
      {"odd fields", OddFields()},
      {"a Spectrum listing", SpectrumListing()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ListingDocument> back = UnpackListing(PackListing(c.document));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.document);
  }
}

TEST(ListingBytes, BytesCutShortOrGoingOnAreRefused) {
  const std::string bytes = PackListing(OddFields());
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(UnpackListing(std::string_view(bytes).substr(0, size))) << size << " bytes";
  EXPECT_FALSE(UnpackListing(bytes + '\0'));
}

TEST(ListingBytes, ACountLargerThanItsBytesIsRefused) {
  // The paragraph count of a document with no font name and no colours, made huge.
  std::string bytes = PackListing(ListingDocument{});
  ASSERT_EQ(bytes.size(), 12u);
  bytes.replace(8, 4, "\xFF\xFF\xFF\x7F");
  EXPECT_FALSE(UnpackListing(bytes));
}

// The paper a caller passes with a listing (ListingPaper, from the state) leaves out of it
// what the colour behind its first character, which the drawing library once read off the
// document itself, left out: in black and white, where nothing stands on a paper, nothing.
TEST(ListingPaper, LeavesOutWhatTheColourBehindTheFirstCharacterDid) {
  const struct {
    const char* name;
    MachineKind kind;
    void (*change)(ListingOptions&);
  } cases[] = {
      {"Spectrum", MachineKind::Spectrum, [](ListingOptions&) {}},
      {"Spectrum, black and white", MachineKind::Spectrum, [](ListingOptions& o) { o.bandw = 1; }},
      {"Spectrum, all codes", MachineKind::Spectrum, [](ListingOptions& o) { o.allcodes = 1; }},
      {"Spectrum, differing numbers", MachineKind::Spectrum,
       [](ListingOptions& o) { o.differingnumbers = 1; }},
      {"ZX81", MachineKind::ZX81, [](ListingOptions&) {}},
      {"ZX81, black and white", MachineKind::ZX81, [](ListingOptions& o) { o.bandw = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListingState state;
    state.machineKind = c.kind;
    c.change(state.options);
    if (c.kind == MachineKind::Spectrum)
      test::SpectrumProgram().Line(10, {kPrint, 17, 2, '"', 'A', '"'}).Store(state.memoryImage);
    else
      test::Zx81Program().Line(10, {kPrint, 11, 38, 11}).Store(state.memoryImage);
    const ListingDocument document = ListingModel(state, InverseStyle::None);
    ASSERT_FALSE(document.paragraphs.empty());
    const std::optional<ColourEntry> first = ListingPaperOf(document);
    EXPECT_EQ(first.has_value(), state.options.bandw == 0);
    EXPECT_EQ(WithoutPaper(document, ListingPaper(state)),
              first ? WithoutPaper(document, *first) : document);
    if (first) {
      EXPECT_NE(WithoutPaper(document, ListingPaper(state)), document) << "nothing was left out";
    }
  }
}

}  // namespace
}  // namespace listorama
