#include "document/ListingOutputs.h"

#include "document/EmbeddedFont.h"
#include "engine/Basic128.h"
#include "engine/Dialect.h"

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
  const Dialect dialect = ChooseDialect(state.options, state.machineKind, state.machineClass,
                                        state.carrier, state.memoryImage)
                              .dialect;
  BasicText text = MakeBasicText(
      state.memoryImage, state.machineKind, label,
      dialect == Dialect::Sinclair &&
          Lists128Keywords(state.options, state.machineKind, state.machineClass, state.memoryImage),
      dialect == Dialect::Next);
  if (const std::string note = BasicTextDialectNote(state); !note.empty())
    text.text.insert(0, "# " + note + "\n");
  return text;
}

std::string BasicTextDialectNote(const ListingState& state) {
  const Dialect dialect = ChooseDialect(state.options, state.machineKind, state.machineClass,
                                        state.carrier, state.memoryImage)
                              .dialect;
  if (dialect == Dialect::Sinclair || dialect == Dialect::Next) return {};
  // The text still gives back the program's bytes; only its keywords do not read as words.
  return "a " + std::string(DialectName(dialect)) +
         " program: zmakebas knows 48K/128 BASIC only, so this dialect's keywords are written "
         "as the codes that hold them";
}

}  // namespace listorama
