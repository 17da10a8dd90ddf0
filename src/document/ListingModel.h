// The listing model: the engine composes the listing straight into a ListingDocument's body
// (engine/DocumentEncoder.h), by the rules it writes RTF by, and the text, HTML and drawn
// outputs take that, with no RTF written or read. What they get looks exactly as
// ReadListingRtf of the RTF would (LooksOf), and says what the listing means besides.
#pragma once

#include <cstddef>
#include <string>

#include "document/HtmlRender.h"
#include "document/ListingDocument.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/Interface.h"

namespace listorama {

// The listing of `state`, as RenderMarkedListing(state, marking) writes it, composed into
// `visitor`, with its meanings when `meanings`; `header` receives the font name and colour
// table. Returns the size of that RTF: past kMaxListingSize the listing was cut off there.
std::size_t ComposeListing(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                           ListingDocument& header, bool meanings = false);

// A whole composed listing and the size its RTF would take.
struct ComposedModel {
  ListingDocument document;
  std::size_t rtfSize = 0;
};
ComposedModel ComposeListingModel(ListingState& state, InverseStyle marking);

// The whole ListingDocument of the listing, its looks equal to ReadListingRtf of its RTF,
// which goes to `rtf` when given (written for that alone).
ListingDocument ListingModel(ListingState& state, InverseStyle marking, std::string* rtf = nullptr);

// The listing model of `state` as the source of an HTML page (RenderHtmlFrom), composed again
// for a page that needs the body twice (UDG shapes, or a head the first pass could not
// tell); `rtfSize` receives the size of the listing's RTF.
ListingSource ListingModelSource(ListingState& state, std::size_t& rtfSize);

}  // namespace listorama
