// Exporting a listing: PDF pages printed exactly as Print prints them (QtRichPrinter.h's
// PrintDocument on a PDF printer), and one image of the listing in the listing font at a
// whole-pixel scale, as PNG or SVG. The desktop program's File > Export commands and the
// converter's drawing library both use these.
#pragma once

#include <QImage>
#include <QPageSize>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "document/ListingDrawing.h"
#include "engine/ListingDocument.h"

class QPrinter;

namespace listorama {

// `printer` made a PDF printer of `pageSize` (portrait) with the listing's page layout.
void SetUpPdfPrinter(QPrinter& printer, const QPageSize& pageSize);
QPageSize PageSizeOf(PaperSize paper);

// The PDF file that printing `listing` on `printer` (a PDF printer, its page layout as set)
// gives: the document the viewer would show, laid out and paginated by PrintDocument. It is
// made in memory with the printer's settings; nothing is printed on the printer itself.
// `leftOutPaper`, the listing's paper (ListingPaper), is printed as white paper, as Print
// prints it by default; nullopt prints the listing's own background.
Result<std::string> ListingPdf(const ListingDocument& listing, QPrinter& printer,
                               const std::optional<UdgShapes>& udgShapes,
                               const std::optional<ColourEntry>& leftOutPaper);

// Where the pages of ListingPdf's file begin: the number of each page's first line over all
// the listing's paragraphs (from 0), by the same layout on the same pages.
std::vector<std::size_t> ListingPageStarts(const ListingDocument& listing, QPrinter& printer,
                                           const std::optional<UdgShapes>& udgShapes);

// The listing drawn one image pixel per font pixel: each character an 8 x 8 cell, its
// paper behind it, a border of one cell of `request.paper` around the whole. `request.scale`
// and `request.svg` are not looked at here.
QImage DrawListing(const ListingDocument& listing, const ImageRequest& request);

// `image` as an SVG of `scale` screen pixels per pixel; fails when it would be larger than
// `maxBytes`.
Result<std::string> SvgImage(const QImage& image, int scale, std::size_t maxBytes);

// `request.scale` times the size of DrawListing's image, as a PNG or SVG file; fails beyond
// the limits of document/ListingDrawing.h.
Result<std::string> ListingImage(const ListingDocument& listing, const ImageRequest& request);

}  // namespace listorama
