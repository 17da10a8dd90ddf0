// The converter's side of the drawing library's boundary, against a library made here: what
// it passes over as C values and bytes, and what it makes of the bytes and failures given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "document/ListingBytes.h"
#include "drawing/Drawing.h"

namespace listorama {
namespace {

// What the last call received, and what the next one gives back.
struct Seen {
  int letter = -1;
  std::int32_t font = -1;
  ListoramaDrawRequest request{};
  std::optional<ListingDocument> listing;
  std::optional<UdgShapes> udgShapes;
  std::string give;           // handed back in two pieces
  std::optional<Error> fail;  // handed back instead
};
Seen seen;

void Record(const ListoramaDrawRequest* request) {
  seen.request = *request;
  seen.listing = UnpackListing(std::string_view(request->listing, request->listingSize));
  seen.udgShapes.reset();
  if (request->udgShapes) {
    UdgShapes shapes;
    std::memcpy(shapes.data(), request->udgShapes, sizeof shapes);
    seen.udgShapes = shapes;
  }
}

void Answer(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out) {
  Record(request);
  if (seen.fail)
    return out->failure(out->context, seen.fail->what.c_str(), seen.fail->path.c_str(),
                        seen.fail->reason.c_str());
  const std::size_t half = seen.give.size() / 2;
  out->bytes(out->context, seen.give.data(), half);
  out->bytes(out->context, seen.give.data() + half, seen.give.size() - half);
}

const ListoramaDrawingEntries kFake{[](int letter, std::int32_t font) {
                                      seen.letter = letter;
                                      seen.font = font;
                                      return std::int32_t{77};
                                    },
                                    Answer, Answer, Answer};

ListingDocument Listing() {
  ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  doc.colours = {ColourEntry{}, ColourEntry{false, 1, 2, 3}};
  doc.paragraphs = {Paragraph{0, {Line{{Run{"10 PRINT", {}}}}}}};
  return doc;
}

class DrawingBoundary : public ::testing::Test {
 protected:
  void SetUp() override { seen = Seen{}; }
  const DrawingLibrary library{kFake};
};

TEST_F(DrawingBoundary, PdfTakesThePaperAndTheUdgsAndGivesItsBytesWhole) {
  UdgShapes shapes{};
  shapes[20][7] = 0x81;
  seen.give = "%PDF-1.4 pages";
  const Result<std::string> pdf =
      library.pdf(Listing(), PaperSize::Letter, ColourEntry{false, 160, 160, 161}, shapes);
  ASSERT_TRUE(pdf) << pdf.error().Message();
  EXPECT_EQ(*pdf, "%PDF-1.4 pages");
  EXPECT_EQ(seen.listing, Listing());
  EXPECT_EQ(seen.request.letter, 1);
  EXPECT_EQ(seen.request.paper.automatic, 0);
  EXPECT_EQ(seen.request.paper.red, 160);
  EXPECT_EQ(seen.request.paper.blue, 161);
  EXPECT_EQ(seen.udgShapes, shapes);
}

TEST_F(DrawingBoundary, ImageTakesItsRequestAndItsFailureComesBackWhole) {
  seen.fail = Error{"cannot draw the listing", "", "the PNG would have 40 megapixels"};
  const ImageRequest request{true, 5, ColourEntry{true, 0, 0, 0}, std::nullopt};
  const Result<std::string> image = library.image(Listing(), request);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error(), *seen.fail);
  EXPECT_EQ(seen.request.svg, 1);
  EXPECT_EQ(seen.request.scale, 5);
  EXPECT_EQ(seen.request.paper.automatic, 1);
  EXPECT_EQ(seen.request.udgShapes, nullptr);
}

TEST_F(DrawingBoundary, PageStartsAndColumnsComeBackAsTheLibraryCountsThem) {
  const std::uint64_t starts[] = {0, 58, 116};
  seen.give.assign(reinterpret_cast<const char*>(starts), sizeof starts);
  EXPECT_EQ(library.pageStarts(Listing(), PaperSize::A4, std::nullopt),
            (std::vector<std::size_t>{0, 58, 116}));
  EXPECT_EQ(seen.request.letter, 0);
  seen.give.clear();  // nothing given: one page
  EXPECT_EQ(library.pageStarts(Listing(), PaperSize::A4, std::nullopt),
            (std::vector<std::size_t>{0}));
  EXPECT_EQ(library.pageColumns(PaperSize::Letter, 2), 77);
  EXPECT_EQ(seen.letter, 1);
  EXPECT_EQ(seen.font, 2);
}

}  // namespace
}  // namespace listorama
