#include "document/ListingOutputs.h"

#include "document/EmbeddedFont.h"
#include "engine/Basic128.h"

namespace listorama {

InverseStyle TextInverseStyle(std::optional<InverseStyle> asked, MachineKind kind) {
  const InverseStyle style =
      asked.value_or(IsZx8x(kind) ? InverseStyle::Percent : InverseStyle::None);
  return style == InverseStyle::LowerCase && !IsZx8x(kind) ? InverseStyle::Percent : style;
}

std::string RenderMarkedListing(ListingState& state, InverseStyle style) {
  state.writerState.markInverse = style != InverseStyle::None;
  std::string rtf = RenderListing(state);
  state.writerState.markInverse = false;
  return rtf;
}

ColourEntry ListingPaper(const ListingState& state) {
  const Rgb paper = UnpackColour(PaperColour(state));
  return ColourEntry{false, paper.red, paper.green, paper.blue};
}

HtmlPage ListingPage(const ListingState& state, const std::string& title) {
  return PageWithListingFont(title, ListingPaper(state),
                             state.options.udgshapes ? ProgramUdgShapes(state) : std::nullopt);
}

BasicText ListingBasicText(const ListingState& state, const ProgramLabel& label) {
  return MakeBasicText(
      state.memoryImage, state.machineKind, label,
      Lists128Keywords(state.options, state.machineKind, state.machineClass, state.memoryImage));
}

}  // namespace listorama
