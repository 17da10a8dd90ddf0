#include "document/ListingModel.h"

#include <algorithm>
#include <utility>

#include "document/ListingOutputs.h"
#include "engine/SystemVariables.h"

namespace listorama {

namespace {

// Whether the composition gives the listing the RTF gives. DELETE (code 12) takes back the
// last byte the RTF stored, which may be one of a control word or escape; the listing then
// holds what its reader makes of the cut word, which is read from the RTF. Any byte 12 in the
// program and variables counts, whatever it stands for.
bool ComposesExactly(const ListingState& state) {
  if (state.machineKind != MachineKind::Spectrum) return true;
  const int first = std::max<int>(kImageBase, static_cast<int>(PeekWord(state.memoryImage, kProg)));
  // The program ends at VARS, the variables at E_LINE: the decoder reads up to either.
  const int end = std::min<int>(kImageBase + static_cast<int>(kMemoryImageSize),
                                static_cast<int>(std::max(PeekWord(state.memoryImage, kVars),
                                                          PeekWord(state.memoryImage, kELine))));
  if (first >= end) return true;
  const auto* from = state.memoryImage.data() + (first - kImageBase);
  return std::find(from, from + (end - first), std::uint8_t{12}) == from + (end - first);
}

// The RTF's reading, for the listings composition does not give.
std::size_t ReadBack(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                     ListingDocument& header) {
  const std::string rtf = RenderMarkedListing(state, marking);
  header = ReadListingRtf(rtf, visitor);
  return rtf.size();
}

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

std::size_t ComposeListing(ListingState& state, InverseStyle marking, ListingVisitor& visitor,
                           ListingDocument& header, bool meanings) {
  if (!ComposesExactly(state)) return ReadBack(state, marking, visitor, header);
  DocumentEncoder encoder(visitor, meanings);
  Compose(state, marking, encoder);
  header = encoder.Header();
  return encoder.RtfSize();
}

ComposedModel ComposeListingModel(ListingState& state, InverseStyle marking) {
  ComposedModel model;
  if (ComposesExactly(state)) {
    DocumentBuilder builder(0);  // its paragraphs grow as the lines come
    DocumentEncoder encoder(builder, true);
    Compose(state, marking, encoder);
    if (encoder.Exact()) {
      model.document = encoder.Header();
      model.document.paragraphs = builder.Take();
      model.rtfSize = encoder.RtfSize();
      return model;
    }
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

ListingSource ListingModelSource(ListingState& state, std::size_t& rtfSize) {
  return [&state, &rtfSize](ListingVisitor& visitor) {
    ListingDocument header;
    rtfSize = ComposeListing(state, InverseStyle::None, visitor, header);
    return header;
  };
}

}  // namespace listorama
