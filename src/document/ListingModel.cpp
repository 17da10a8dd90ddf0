#include "document/ListingModel.h"

#include <memory>
#include <utility>

#include "document/ListingOutputs.h"

namespace listorama {

std::string RenderListingModel(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                               ListingDocument& header) {
  DocumentEncoder encoder(visitor);
  // Set for this listing only: the state outlives the encoder.
  struct Attached {
    WriterState& writer;
    ~Attached() { writer.sink = nullptr; }
  } attached{state.writerState};
  state.writerState.sink = &encoder;
  std::string rtf = RenderMarkedListing(state, marking);
  header = encoder.Finish();
  return rtf;
}

ListingDocument ListingModel(ListingState& state, InverseStyle marking, std::string* rtf) {
  DocumentBuilder builder(0);  // its paragraphs grow as the lines come
  ListingDocument document;
  std::string written = RenderListingModel(state, marking, builder, document);
  document.paragraphs = builder.Take();
  if (rtf != nullptr) *rtf = std::move(written);
  return document;
}

// The listing model of `state` as an HTML page's source, its RTF kept in `rtf`: written
// while the page is the first time; a page that needs the body again (UDG shapes, or
// a head the first pass could not tell) takes it from the document, made once.
ListingSource ListingModelSource(ListingState& state, std::string& rtf) {
  auto written = std::make_shared<bool>(false);
  return [&state, &rtf, written](ListingVisitor& visitor) {
    if (std::exchange(*written, true)) return ReadListingRtf(rtf, visitor);
    ListingDocument header;
    rtf = RenderListingModel(state, InverseStyle::None, visitor, header);
    return header;
  };
}

}  // namespace listorama
