// The HTML a copy of the listing puts on the clipboard. Word processors and web editors
// keep little of a pasted page: no style sheet, no embedded font, and white space folded.
// So each paragraph is a <p> with its lines broken by <br>, the characters are those of the
// text output (TextRender.h: block graphics, greys and UDGs as Unicode, control codes as
// {NN}), the colours and sizes inline, and spaces that would fold are no-break spaces.
#pragma once

#include <optional>
#include <string>

#include "document/TextRender.h"
#include "engine/ListingDocument.h"

namespace listorama {

// A small UTF-8 HTML document of `document`. `paper` is the listing's paper colour, left
// out (WithoutPaper) so that the text stands on the editor's page as it does on a printed
// one; nullopt: every highlight kept. Runs marked as inverse video (\ul) are marked as
// `inverse` says.
std::string RenderClipboardHtml(const ListingDocument& document,
                                const std::optional<ColourEntry>& paper,
                                InverseStyle inverse = InverseStyle::None);

}  // namespace listorama
