// What a drawn listing is asked to be: the paper of its PDF pages, and the scale, kind and
// colours of its PNG or SVG image, with the limits that hold it to a sensible size. Shared by
// the Qt drawing code (platform/qt/ListingExport.h) and those who ask for drawings, the
// desktop program and the converter's drawing library; plain C++, beside the document it draws.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ListingDocument.h"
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

}  // namespace listorama
