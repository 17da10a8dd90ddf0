#include "document/ListingModel.h"

#include <algorithm>
#include <utility>

#include "document/ListingOutputs.h"

namespace listorama {

namespace {

// Composes into `encoder` with inverse video marked as `marking` asks, the state left as it was.
void Compose(ListingState& state, InverseStyle marking, DocumentEncoder& encoder) {
  struct Attached {
    WriterState& writer;
    ~Attached() {
      writer.model = nullptr;
      writer.markInverse = false;
    }
  } attached{state.writerState};
  state.writerState.model = &encoder;
  state.writerState.markInverse = marking != InverseStyle::None;
  RenderListing(state);
}

}  // namespace

Composition ComposeListing(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                           ListingDocument& header, bool meanings) {
  DocumentEncoder encoder(visitor, meanings);
  Compose(state, marking, encoder);
  header = encoder.Header();
  return {encoder.RtfSize(), encoder.Exact()};
}

ComposedModel ComposeListingModel(ListingState& state, InverseStyle marking, bool meanings) {
  ComposedModel model;
  DocumentBuilder builder(0);  // its paragraphs grow as the lines come
  DocumentEncoder encoder(builder, meanings);
  Compose(state, marking, encoder);
  if (encoder.Exact()) {
    model.document = encoder.Header();
    model.document.paragraphs = builder.Take();
    model.rtfSize = encoder.RtfSize();
    return model;
  }
  const std::string rtf = RenderMarkedListing(state, marking);
  model.document = ReadListingRtf(rtf);
  model.rtfSize = rtf.size();
  return model;
}

ListingDocument ListingModel(ListingState& state, InverseStyle marking, std::string* rtf) {
  if (rtf != nullptr) *rtf = RenderMarkedListing(state, marking);
  return ComposeListingModel(state, marking).document;
}

ListingSource ListingModelSource(ListingState& state, Composition& composition) {
  return [&state, &composition](ListingVisitor& visitor) {
    ListingDocument header;
    composition = ComposeListing(state, InverseStyle::None, visitor, header);
    return header;
  };
}

std::string ListingText(ListingState& state, InverseStyle marking, std::size_t& rtfSize) {
  TextWriter text(marking);
  // A line of text takes about the bytes its RTF takes.
  text.Reserve(ForeseenDocumentSize(state));
  ListingDocument header;
  const Composition composed = ComposeListing(state, marking, text, header);
  rtfSize = composed.rtfSize;
  if (composed.exact) return text.Take();
  const std::string rtf = RenderMarkedListing(state, marking);
  TextWriter read(marking);
  ReadListingRtf(rtf, read);
  return read.Take();
}

std::string ListingHtml(ListingState& state, const HtmlPage& page, std::size_t& rtfSize) {
  Composition composed;
  std::string html =
      RenderHtmlFrom(ListingModelSource(state, composed), page, ForeseenDocumentSize(state));
  rtfSize = composed.rtfSize;
  return composed.exact ? html : RenderHtmlFromRtf(RenderListing(state), page);
}

std::size_t ListingHtml(ListingState& state, const HtmlPage& page, PieceSink& sink,
                        std::size_t& rtfSize) {
  Composition composed;
  const std::size_t size = RenderHtmlFrom(ListingModelSource(state, composed), page, sink);
  rtfSize = composed.rtfSize;
  if (composed.exact) return size;
  sink.Restart();
  return RenderHtmlFromRtf(RenderListing(state), page, sink);
}

}  // namespace listorama
