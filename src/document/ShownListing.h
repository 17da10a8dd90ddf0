// What the desktop program makes of the listing model before it shows or prints it: the
// BASIC line each paragraph lists, and rows that keep a number's annotation whole.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ListingDocument.h"

namespace listorama {

// The number of the BASIC line that `paragraph` lists, nullopt for a paragraph that lists
// none (a variable, a message): the number the engine composed it with. A paragraph read
// back from RTF has none, so there it is told as the writer lays a line out: its fifth
// character is the separator after the number, or the separator begins the next row (a
// column limit under five wrapped it over); the number is the digits before it, after blanks.
std::optional<std::int32_t> BasicLineOf(const Paragraph& paragraph);

// `document` with every number annotation on one row. The writer counts an annotation's
// characters as columns, so a row break may fall inside one ("180[18" on a row, "0]" on
// the next); the saved document keeps that, but on screen and paper the continuation's
// characters go back to the row where the annotation starts, which its small raised type
// leaves room on. A continuation row's indent (Separate Lines) stays at its start, in the
// row's text size; a row left with nothing but blanks is dropped. True when anything moved.
bool KeepAnnotationsWhole(ListingDocument& document);

}  // namespace listorama
