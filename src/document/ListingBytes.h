// A listing document as one flat buffer of bytes and back. It is how a document crosses
// into the drawing library, which is built against another C++ runtime than listorama-cli:
// only plain bytes may pass between the two, never the document's strings and vectors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ListingDocument.h"

namespace listorama {

// Every field of `document`, little-endian, counts and lengths before what they count.
std::string PackListing(const ListingDocument& document);

// The document PackListing packed into `bytes`; nullopt when they end early, go on after it
// or hold a count larger than the bytes left could carry.
std::optional<ListingDocument> UnpackListing(std::string_view bytes);

}  // namespace listorama
