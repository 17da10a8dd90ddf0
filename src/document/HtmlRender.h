// A self-contained HTML page of a listing document: the listing font (Regular and Bold
// faces) embedded as base64, the document's colours as CSS classes, bold, italic and the
// raised number annotation, in selectable preformatted text. Needs nothing installed to be
// read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/PieceSink.h"
#include "document/RtfReader.h"
#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"

namespace listorama {

struct HtmlPage {
  std::string title;                   // the program file's name, raw bytes (UTF-8 expected)
  std::optional<ColourEntry> paper;    // the page background; nullopt: white
  std::span<const std::uint8_t> font;  // TrueType bytes; empty: no @font-face, font by name
  // The Bold face's bytes, used only with `font`; empty: the browser emboldens by itself.
  std::span<const std::uint8_t> boldFont = {};
  // `font` and `boldFont` already in Base64 (EmbeddedFont.h has them from the build), for a
  // page that would otherwise encode them anew; empty: encoded here.
  std::string_view fontBase64 = {};
  std::string_view boldFontBase64 = {};
  // The program's own UDG shapes: each UDG is drawn with its eight bytes in the text's ink
  // over its paper, its letter kept as the text that is selected and copied and as its
  // accessible label. nullopt: the font's lettered cells.
  std::optional<UdgShapes> udgShapes = std::nullopt;
};

// The whole page, UTF-8, one paragraph of the document per block. A page past
// kMaxListingSize ends after that paragraph, unclosed.
std::string RenderHtml(const ListingDocument& document, const HtmlPage& page);

// RenderHtml(ReadListingRtf(rtf), page), byte for byte, without holding the document: the
// listing is read twice (once for what the head needs), its runs never copied.
std::string RenderHtmlFromRtf(std::string_view rtf, const HtmlPage& page);

// The same page as the function above, handed to `sink` in pieces of a few tens of KB;
// gives its size.
std::size_t RenderHtmlFromRtf(std::string_view rtf, const HtmlPage& page, PieceSink& sink);

// Hands a listing's body to the visitor it is given and gives back its font name and colour
// table, as ReadListingRtf(rtf, visitor) does or the listing model as the engine writes it;
// the same body each time it is called.
using ListingSource = std::function<ListingDocument(ListingVisitor&)>;

// RenderHtml of the document `source` hands over, byte for byte, without holding it: the
// source is called once, or twice where the head needs what the whole body holds (UDG
// shapes, or a first run not in the listing's size). `sizeHint`: about the body's bytes.
std::string RenderHtmlFrom(const ListingSource& source, const HtmlPage& page, std::size_t sizeHint);
// The same page handed to `sink` in pieces; gives its size.
std::size_t RenderHtmlFrom(const ListingSource& source, const HtmlPage& page, PieceSink& sink);

// Standard base64 with padding.
std::string Base64(std::span<const std::uint8_t> bytes);

}  // namespace listorama
