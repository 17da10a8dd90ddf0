// The listing model made while the engine writes the RTF document: the writer hands each
// piece it takes to a DocumentEncoder, which reads it as it comes, so the text, HTML and
// drawn outputs get their ListingDocument (or its runs) in the same pass as the RTF, with
// no second pass over a finished document. What they get is exactly what ReadListingRtf of
// the document would give.
#pragma once

#include <string>

#include "document/HtmlRender.h"
#include "document/ListingDocument.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"
#include "engine/Interface.h"

namespace listorama {

// The writer's sink that hands the listing's body to a visitor as each line is written.
class DocumentEncoder final : public ListingSink {
 public:
  explicit DocumentEncoder(ListingVisitor& visitor) : pieces_(visitor) {}
  void Take(std::string_view bytes) override { pieces_.Read(bytes); }
  // Once the listing is written: the font name and colour table (no paragraphs).
  ListingDocument Finish() { return pieces_.Finish(); }

 private:
  ListingRtfPieces pieces_;
};

// The listing of `state` as RenderMarkedListing(state, marking) writes it, its body handed
// to `visitor` meanwhile; `header` receives the font name and colour table. Gives the RTF,
// whose size tells a listing cut off at kMaxListingSize.
std::string RenderListingModel(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                               ListingDocument& header);

// The whole ListingDocument of the listing, equal to ReadListingRtf of its RTF, which goes
// to `rtf` when given.
ListingDocument ListingModel(ListingState& state, InverseStyle marking, std::string* rtf = nullptr);

// The listing model of `state` as the source of an HTML page (RenderHtmlFrom), its RTF kept
// in `rtf`: written while the page is, the first time. A page that needs the body again (UDG
// shapes, or a head the first pass could not tell) reads it from that RTF, which gives the
// same body: reading costs less than writing again or holding every run.
ListingSource ListingModelSource(ListingState& state, std::string& rtf);

}  // namespace listorama
