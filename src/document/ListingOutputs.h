// The output formats of a listing and the pieces of the written ones (RTF, text, ANSI, HTML,
// BASIC text) that the converter (listorama-cli --format, -o) and the desktop program's
// File > Export commands share, so that both tell a format alike and give the same bytes
// for the same program and options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "basictext/BasicText.h"
#include "document/HtmlRender.h"
#include "document/TextRender.h"
#include "engine/ListingState.h"

namespace listorama {

enum class OutputFormat { Rtf, Text, Html, Bas, Pdf, Png, Svg, Ansi };

// The --format name of `format`: "rtf", "text", "html", "bas", "pdf", "png", "svg", "ansi".
std::string_view FormatName(OutputFormat format);
// The format of a --format name; nullopt for any other.
std::optional<OutputFormat> FormatNamed(std::string_view name);
// ".rtf", ".txt", ".html", ".bas", ".pdf", ".png", ".svg" or ".ansi".
const char* FormatEnding(OutputFormat format);
// The format an output name asks for by its ending (any case): .rtf, .txt, .html, .htm, .bas,
// .pdf, .png, .svg or .ansi.
std::optional<OutputFormat> FormatFromName(const std::string& path);
// Whether `format` is drawn (PDF, PNG, SVG: by Qt, platform/qt/ListingExport.h) rather than
// written by RenderWrittenOutput.
bool IsDrawnFormat(OutputFormat format);

// The listing of a loaded `state` in a written `format`; `title` names the program in an
// HTML page, `label` in BASIC text; `inverse` is the marking of text; `blink` how ansi shows
// FLASH. One larger than kMaxListingSize is not worth its output: its RTF, whose size
// reports it, is given instead. A drawn format gives its RTF.
std::string RenderWrittenOutput(ListingState& state, OutputFormat format, const std::string& title,
                                const ProgramLabel& label = {},
                                std::optional<InverseStyle> inverse = std::nullopt,
                                bool blink = true);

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
