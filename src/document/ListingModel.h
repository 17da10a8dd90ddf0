// The listing model: the engine composes the listing straight into a ListingDocument's body
// (engine/DocumentEncoder.h), by the rules it writes RTF by, and the text, HTML and drawn
// outputs take that, with no RTF written or read. What they get looks exactly as
// ReadListingRtf of the RTF would (LooksOf), and says what the listing means besides.
#pragma once

#include <cstddef>
#include <string>

#include "document/HtmlRender.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/ListingDocument.h"
#include "engine/ListingState.h"

namespace listorama {

// What a composition gave: the size of the listing's RTF, past kMaxListingSize where the
// listing was cut off there, and whether the body handed over is the one ReadListingRtf of
// that RTF gives. It is not where a DELETE code took back part of a control word or escape
// of the RTF, which no composition can hold: that listing is read from its RTF instead.
struct Composition {
  std::size_t rtfSize = 0;
  bool exact = true;
};

// The listing of `state`, as RenderMarkedListing(state, marking) writes it, composed into
// `visitor`, with its meanings when `meanings`; `header` receives the font name and colour
// table.
Composition ComposeListing(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                           ListingDocument& header, bool meanings = false);

// A whole listing as a document and the size its RTF takes: composed, or read from the RTF
// where composing does not give it.
struct ComposedModel {
  ListingDocument document;
  std::size_t rtfSize = 0;
};
// `meanings`: with what the text means besides its looks, which the renderers never ask.
ComposedModel ComposeListingModel(ListingState& state, InverseStyle marking, bool meanings = true);

// The whole ListingDocument of the listing, its looks equal to ReadListingRtf of its RTF,
// which goes to `rtf` when given (written for that alone).
ListingDocument ListingModel(ListingState& state, InverseStyle marking, std::string* rtf = nullptr);

// The listing model of `state` as the source of an HTML page (RenderHtmlFrom), composed again
// for a page that needs the body twice (UDG shapes, or a head the first pass could not
// tell); `composition` receives what the last composition gave.
ListingSource ListingModelSource(ListingState& state, Composition& composition);

// The converter's text and HTML page of the listing, from its model: what RenderText and
// RenderHtmlFromRtf make of its RTF, byte for byte. `rtfSize` receives the RTF's size.
std::string ListingText(ListingState& state, InverseStyle marking, std::size_t& rtfSize);
std::string ListingHtml(ListingState& state, const HtmlPage& page, std::size_t& rtfSize);
// The page handed to `sink` in pieces; gives its size.
std::size_t ListingHtml(ListingState& state, const HtmlPage& page, PieceSink& sink,
                        std::size_t& rtfSize);

}  // namespace listorama
