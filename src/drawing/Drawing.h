// Listings drawn rather than written: PDF pages as the desktop program prints them, and
// PNG or SVG images of the listing as the viewer shows it in the listing font.
//
// The drawing needs Qt, which the text formats must not pay for: it lives in a library of
// its own (liblistorama-draw.so, DrawingPlugin.cpp) that the converter loads only when a
// drawn format is asked for. This header is all the two sides share; it is plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "document/ListingDocument.h"
#include "engine/ListingTypes.h"

namespace listorama {

enum class PaperSize { A4, Letter };

// Image limits: the scale is whole font pixels per glyph pixel, and a PNG of more pixels
// than kMaxImagePixels is refused (32 megapixels: a listing of some 4,000 lines at --scale 2).
// An SVG holds each font pixel once at any scale: its drawing at scale 1 is held to
// kMaxImagePixels, the SVG itself to kMaxListingSize bytes.
inline constexpr int kMinImageScale = 1;
inline constexpr int kMaxImageScale = 8;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 25;

struct ImageRequest {
  bool svg = false;                    // else PNG
  int scale = 2;                       // kMinImageScale..kMaxImageScale
  ColourEntry paper;                   // the viewer's background, around and behind the listing
  std::optional<UdgShapes> udgShapes;  // the program's own UDGs, drawn as their shapes
};

// The entry points of the drawing library. Calls may come from any thread; the library
// draws them one at a time on a thread of its own that Qt started.
struct DrawingLibrary {
  // How many listing characters of font size `font` fit across `paper` between the print
  // margins: the column count Print uses (platform/PrinterColumns.h).
  std::int32_t (*pageColumns)(PaperSize paper, std::int32_t font);
  // The PDF file that printing `listing` on `paper` to PDF gives.
  Result<std::string> (*pdf)(const ListingDocument& listing, PaperSize paper,
                             const std::optional<UdgShapes>& udgShapes);
  // The listing as one PNG or SVG file; fails beyond the limits above.
  Result<std::string> (*image)(const ListingDocument& listing, const ImageRequest& request);
  // Where the pages of pdf() begin: the number of each page's first line, counted over all
  // the listing's paragraphs from 0; {0} for a listing of one page.
  std::vector<std::size_t> (*pageStarts)(const ListingDocument& listing, PaperSize paper,
                                         const std::optional<UdgShapes>& udgShapes);
};

// The library's one exported symbol: `const DrawingLibrary* listorama_drawing_library()`.
// The first call, which must come from the program's main thread, starts Qt on its
// offscreen platform (no display is needed); nullptr when Qt cannot start.
inline constexpr const char* kDrawingEntryPoint = "listorama_drawing_library";
inline constexpr const char* kDrawingLibraryName = "liblistorama-draw.so";

// The drawing library, loaded on the first call (from the main thread, see above) from the
// program's own folder or where it is installed (lib/<multiarch>/listorama on Debian, as a
// path relative to the program's). Fails with a message that says which formats need it
// and why it is not there: a build without Qt has none.
Result<const DrawingLibrary*> LoadDrawingLibrary();

}  // namespace listorama
