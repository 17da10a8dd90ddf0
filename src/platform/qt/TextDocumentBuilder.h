// Builds the Qt text document that shows a listing: one text block per paragraph, the
// paragraph's lines separated by line separators, every run in its own character format
// (colours from the listing's colour table, bold, italic, size, superscript).
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <array>
#include <cstdint>

#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"

class QPainter;
class QTextDocument;

namespace listorama {

// The font families a listing's text is set in: the one it names, else `baseFont`'s.
QStringList ListingFamilies(const ListingDocument& listing, const QFont& baseFont);
// Whether `family` has a bold face of its own (Qt does not embolden a fixed-pitch font).
bool HasBoldFace(const QString& family);

// Draws a user-defined graphic's eight rows into `cell`, the set pixels in `ink`, each
// pixel's edges on whole device pixels.
void DrawUdgShape(QPainter& painter, const QRectF& cell, const std::array<std::uint8_t, 8>& rows,
                  const QColor& ink);

// Makes `doc` a viewer's document: no undo, no margin (the whole width is the text's, so the
// column count worked out from it is what fits), `font` its default.
void PrepareListingDocument(QTextDocument& doc, const QFont& font);

// Replaces the content of `out` by `listing`. `baseFont` gives the family used where the
// listing names none, and the text shaping strategy. `pixelsPerPoint` converts paragraph
// spacing to the device the document is laid out for (96 / 72 on a usual screen). Bytes
// are taken as Latin-1 code points of the listing font. Runs with automatic colours keep
// the document's default text colour and no background.
// With `udgShapes` each user-defined graphic is an inline object that draws its eight rows
// in the run's ink over the run's paper; it stands for its letter (SelectedTextWithLetters).
void BuildTextDocument(const ListingDocument& listing, QTextDocument& out, const QFont& baseFont,
                       double pixelsPerPoint, const UdgShapes* udgShapes = nullptr);

// Lets `document` draw UDG objects: one that BuildTextDocument made, or a copy of it (a
// clone keeps the objects but not what draws them).
void RegisterUdgObjects(QTextDocument& document);

// The plain text from `from` to `to` as a copy shows it: drawn UDGs as their letters, line
// and paragraph ends as line feeds, non-breaking spaces as spaces.
QString SelectedTextWithLetters(const QTextDocument& document, int from, int to);

}  // namespace listorama
