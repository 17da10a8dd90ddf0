#include "options/Interlocks.h"

#include "engine/ListingState.h"

namespace listorama {
namespace {

void ColourCodesChanged(bool on, OptionInterlockState& s) {
  if (on) {
    s.memory.colourCodesBlackWhite = s.blackWhite.checked;
    SetBandW(s.options, 1);
    s.blackWhite = {true, false};
  } else {
    s.blackWhite.checked = s.memory.colourCodesBlackWhite;
    SetBandW(s.options, s.memory.colourCodesBlackWhite);
    s.blackWhite.enabled = true;
  }
}

void AllCodesChanged(bool on, OptionInterlockState& s) {
  InterlockMemory& m = s.memory;
  if (on) {
    m.allCodesBlackWhite = s.blackWhite.checked;
    m.allCodesColourCodes = s.colourCodes.checked;
    m.allCodesInterpretEol = s.interpretEol.checked;
    m.allCodesBlackWhiteEnabled = s.blackWhite.enabled;
    SetColourCodes(s.options, 1);
    SetBandW(s.options, 1);
    s.options.inteol = 0;
    s.blackWhite = {true, false};
    s.colourCodes = {true, false};
    s.interpretEol = {false, false};
  } else {
    s.blackWhite.checked = m.allCodesBlackWhite;
    s.colourCodes.checked = m.allCodesColourCodes;
    s.interpretEol = {m.allCodesInterpretEol, true};
    s.options.inteol = m.allCodesInterpretEol ? 1 : 0;
    SetBandW(s.options, m.allCodesBlackWhite);
    SetColourCodes(s.options, m.allCodesColourCodes);
    s.colourCodes.enabled = true;
    // The remembered enabled state is not given back: Black & White follows Show Colour
    // Codes, which may have been restored to checked.
    s.blackWhite.enabled = !s.colourCodes.checked;
  }
}

}  // namespace

OptionInterlockState SwitchCodeView(CodeView view, bool on, OptionInterlockState state) {
  if (view == CodeView::ColourCodes) {
    SetColourCodes(state.options, on);
    ColourCodesChanged(on, state);
  } else {
    SetAllCodes(state.options, on);
    AllCodesChanged(on, state);
  }
  return state;
}

ListingOptions WithCodeView(CodeView view, const ListingOptions& options) {
  OptionInterlockState state;
  state.options = options;
  state.blackWhite.checked = options.bandw != 0;
  state.colourCodes.checked = options.colourcodes != 0;
  state.interpretEol.checked = options.inteol != 0;
  return SwitchCodeView(view, true, state).options;
}

}  // namespace listorama
