// Listings drawn rather than written: PDF pages as the desktop program prints them, and
// PNG or SVG images of the listing as the viewer shows it in the listing font.
//
// The drawing needs Qt, which the text formats must not pay for: it lives in a library of
// its own (liblistorama-draw.so, DrawingPlugin.cpp) that the converter loads only when a
// drawn format is asked for. listorama-cli carries its own C++ runtime while the library
// uses the system's, so nothing of C++ crosses between them: the calls below take and give
// plain C values and bytes (the listing packed by document/ListingBytes.h), and
// DrawingLibrary wraps them for the converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "document/ListingDrawing.h"
#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"

extern "C" {

// A colour as the listing's colour table holds it.
struct ListoramaDrawColour {
  int automatic;
  unsigned char red, green, blue;
};

// One drawing asked for.
struct ListoramaDrawRequest {
  const char* listing;  // PackListing's bytes
  size_t listingSize;
  int letter;                      // the pages: US Letter, else A4
  int svg;                         // the image: SVG, else PNG
  int scale;                       // the image: kMinImageScale..kMaxImageScale
  ListoramaDrawColour paper;       // the listing's paper: left out of the PDF, around the image
  const unsigned char* udgShapes;  // 21 x 8 bytes of the program's own UDGs, or null
};

// Where a drawing goes: its bytes (in one piece or more), or why there is none.
struct ListoramaDrawOutput {
  void* context;
  void (*bytes)(void* context, const char* data, size_t size);
  void (*failure)(void* context, const char* what, const char* path, const char* reason);
};

// The entry points of the drawing library. Calls may come from any thread; the library
// draws them one at a time on a thread of its own that Qt started.
struct ListoramaDrawingEntries {
  // How many listing characters of font size `font` fit across the page between the print
  // margins: the column count Print uses (platform/PrinterColumns.h).
  int32_t (*pageColumns)(int letter, int32_t font);
  // The PDF file that printing the listing to PDF gives.
  void (*pdf)(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out);
  // The listing as one PNG or SVG file; fails beyond the limits of document/ListingDrawing.h.
  void (*image)(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out);
  // Where the pages of pdf() begin: the number of each page's first line, counted over all
  // the listing's paragraphs from 0, as uint64_t in the machine's order; {0} for one page.
  void (*pageStarts)(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out);
};

}  // extern "C"

namespace listorama {

// The drawing library as the converter calls it.
class DrawingLibrary {
 public:
  explicit DrawingLibrary(const ListoramaDrawingEntries& entries) : entries_(entries) {}

  std::int32_t pageColumns(PaperSize paper, std::int32_t font) const;
  // `paper`, the listing's paper colour (ListingPaper), is printed white, as Print does.
  Result<std::string> pdf(const ListingDocument& listing, PaperSize paper,
                          const ColourEntry& listingPaper,
                          const std::optional<UdgShapes>& udgShapes) const;
  Result<std::string> image(const ListingDocument& listing, const ImageRequest& request) const;
  std::vector<std::size_t> pageStarts(const ListingDocument& listing, PaperSize paper,
                                      const std::optional<UdgShapes>& udgShapes) const;

 private:
  ListoramaDrawingEntries entries_;
};

// The library's one exported symbol: `const ListoramaDrawingEntries* kDrawingEntryPoint()`.
// The first call, which must come from the program's main thread, starts Qt on its
// offscreen platform (no display is needed); null when Qt cannot start.
inline constexpr const char* kDrawingEntryPoint = "listorama_drawing_entries";
inline constexpr const char* kDrawingLibraryName = "liblistorama-draw.so";

// The drawing library, loaded on the first call (from the main thread, see above) from the
// program's own folder or where it is installed (lib/<multiarch>/listorama on Debian, as a
// path relative to the program's). Fails with a message that says which formats need it
// and why it is not there: a build without Qt has none.
Result<const DrawingLibrary*> LoadDrawingLibrary();

}  // namespace listorama
