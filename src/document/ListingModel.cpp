#include "document/ListingModel.h"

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

}  // namespace listorama
