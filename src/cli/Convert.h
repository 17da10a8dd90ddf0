// One conversion: a program file (or raw memory image) into a listing in the chosen
// format, on a ListingState of the caller's own, so conversions can run side by side.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "basictext/BasicText.h"
#include "cli/CliOptions.h"
#include "common/Limits.h"
#include "common/PieceSink.h"
#include "common/Result.h"
#include "document/ListingOutputs.h"
#include "drawing/Drawing.h"
#include "engine/ListingState.h"

namespace listorama {

// How a drawn format (PDF, PNG, SVG) is drawn.
struct DrawSettings {
  PaperSize paper = PaperSize::A4;
  int scale = 2;
  // Lines of each PNG or SVG page image; 0: the lines of each page of the PDF on `paper`.
  int pageLines = 0;
};

// The images of a PNG or SVG listing longer than one page, one per page in order.
using PageImages = std::vector<std::string>;

struct ConvertSettings {
  ListingSetup setup;
  OutputFormat format = OutputFormat::Rtf;
  DrawSettings draw;
  MachineKind rawImage = MachineKind::None;  // Spectrum/ZX81: the input is a raw 48K image
  ProgramChoice program;                     // which program of a file; `all` for EachProgram
  std::optional<InverseStyle> inverse;       // of text; unset: TextInverseStyle's default
  bool blink = true;                         // ansi: FLASH as blink, else as reverse video
};

// Loads the chosen program of `input` into `state` (options and palette from `settings`),
// lists it and renders it. Fails, naming the file, when it cannot be read, holds no such
// program ("no program 3 in game.tap: it holds 2 programs") or its listing would be larger
// than kMaxListingSize. A damaged program is still listed, as far as its bytes go; then
// `damage`, when given, says so: "game.tap › block 3: damaged (checksum mismatch)".
// `problems`, when given, receives what the file's catalogue could not read, each naming
// the file: "game.tzx: block 7 (ID 0x18) at byte 5120: its length ...", "big.tap: larger
// than 16 MiB; ...", as --list shows them; then, when the listing stopped at a line
// numbered above 9999 while the program goes on, "game.tap: the program goes on at line
// 12679; --all-lines lists it".
// A PNG or SVG listing of several pages gives its page images in `pages` and an empty
// listing; without `pages` it fails, saying that -o names them.
Result<std::string> ConvertProgram(const std::string& input, const ConvertSettings& settings,
                                   ListingState& state, std::string* damage = nullptr,
                                   std::vector<std::string>* problems = nullptr,
                                   PageImages* pages = nullptr);

// The same, the listing handed to `sink` as it is made instead of returned: an HTML page
// in pieces while its RTF is read, any other format whole. Gives the listing's size; one
// larger than kMaxListingSize fails as above, having handed over part of it or none.
Result<std::size_t> ConvertProgram(const std::string& input, const ConvertSettings& settings,
                                   ListingState& state, PieceSink& sink,
                                   std::string* damage = nullptr,
                                   std::vector<std::string>* problems = nullptr);

// Lists every program of `input` in turn, each on a fresh ListingState as ConvertProgram
// would for that program, and hands each listing to `each` with its number (from 1), or
// each page image with the program's number and the page's (from 1; 0 for a whole listing);
// stops
// at the first failure, of a listing or of `each`. `problems`, when given, receives the
// damage of each damaged program as it is listed, with ", listed as far as it goes", and
// where its listing stopped above 9999, then the catalogue's problems, as ConvertProgram
// gives them.
Status ConvertEachProgram(
    const std::string& input, const ConvertSettings& settings,
    const std::function<Status(std::size_t number, std::size_t page, const std::string&)>& each,
    std::vector<std::string>* problems = nullptr);

// The end of a damage message (ConvertProgram's `damage`) as it is reported.
inline constexpr std::string_view kListedAsFarAsItGoes = ", listed as far as it goes";

// "out/game.rtf" -> "out/game.2.rtf": where --program all puts program `number`.
std::string NumberedOutputName(const std::string& output, std::size_t number);

// "out/game.png" -> "out/game.p2.png": where page `page` of a listing in page images goes;
// "p" keeps a page apart from a program's number ("game.2.p3.png" with --program all).
std::string PageOutputName(const std::string& output, std::size_t page);

// The listing of a loaded `state` in `format`: RenderWrittenOutput's (document/ListingOutputs.h),
// or drawn by the drawing library (drawing/Drawing.h). Only a drawn format fails: its
// library missing, an image too large, or a PNG or SVG of several pages without `pages`
// (see ConvertProgram). A PDF in variable column mode is listed at the column count of its
// paper, as Print does.
Result<std::string> RenderOutput(ListingState& state, OutputFormat format, const std::string& title,
                                 const ProgramLabel& label = {},
                                 std::optional<InverseStyle> inverse = std::nullopt,
                                 const DrawSettings& draw = {}, bool blink = true,
                                 PageImages* pages = nullptr);

}  // namespace listorama
