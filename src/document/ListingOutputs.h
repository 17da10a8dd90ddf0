// The pieces of the text, HTML and BASIC outputs that the converter (listorama-cli --format
// text, html, bas) and the desktop program's File > Export as Text share, so that both give
// the same bytes for the same program and options.
#pragma once

#include <optional>
#include <string>

#include "document/BasicText.h"
#include "document/HtmlRender.h"
#include "document/TextRender.h"
#include "engine/Interface.h"

namespace listorama {

// How text marks inverse video: as asked, else percent for the ZX81, whose text tools all
// mark it, and the ZX80, whose inverse video is the same, and none for the Spectrum. Lower
// case, a mark only machines without lower-case letters can take (Spectrum text has
// lower-case letters of its own), gives percent for the Spectrum.
InverseStyle TextInverseStyle(std::optional<InverseStyle> asked, MachineKind kind);

// The listing document of `state` with inverse video marked for a text in `style`
// (RenderText), as RenderListing makes it.
std::string RenderMarkedListing(ListingState& state, InverseStyle style);

// The listing's paper colour, as the desktop viewer's background shows it.
ColourEntry ListingPaper(const ListingState& state);

// The page an HTML listing of `state` is set on: `title`, the listing's paper, and the
// program's own UDG shapes where the options ask for them.
HtmlPage ListingPage(const ListingState& state, const std::string& title);

// The program in state's memory as BASIC text, with 128 BASIC's keywords where the options
// and the machine say the program has them; NextBASIC as txt2bas's text; a program of
// another dialect is written with a note first that zmakebas does not know its keywords.
BasicText ListingBasicText(const ListingState& state, const ProgramLabel& label);
// That note, for a program listed as Beta BASIC or TS2068 BASIC; empty for the rest.
std::string BasicTextDialectNote(const ListingState& state);

}  // namespace listorama
