// A listing document for a terminal: the text of RenderText (TextRender.h), its colours as
// 24-bit SGR escapes. Each line closes its own escapes, so no attribute reaches past the
// end of a line, a pager can show any line alone, and the terminal never sees a wrap made
// by the listing split an escape.
#pragma once

#include <string>

#include "engine/ListingDocument.h"

namespace listorama {

struct AnsiSettings {
  // Off (the listing in black and white): bold and inverse video only, no colour, dim or
  // blink.
  bool colour = true;
  // FLASH (the writer's italic) as blink, or as reverse video for terminals without blink.
  bool blink = true;
};

// Every line followed by "\n"; a paragraph with space after it is followed by an empty line,
// except the last, as RenderText. A run's foreground and highlight are its ink and paper
// (automatic ones the terminal's own); bold is bold; a number annotation (superscript) is
// dim unless bold (a differing number, in its mark colour); inverse video the writer marked
// (\ul) is reverse video where the run has no colours of its own, which already show it.
// A text past kMaxListingSize ends after that paragraph.
std::string RenderAnsi(const ListingDocument& document, const AnsiSettings& settings = {});

}  // namespace listorama
