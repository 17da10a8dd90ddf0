// The ZX81 BASIC decoder: the ZX81's own character set, keywords, block graphics and
// inverse video, from address 16509 up to D_FILE.
#pragma once

#include "engine/Decode.h"

namespace listorama {

// Characters for ZX81 codes 13-63.
inline constexpr char Zx81Characters[] = "$:?()><=+-*/;,.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Keyword text for codes 64-66 and 192-255 ("?" for the unused 195).
const char* Zx81KeywordText(int code);
// The code whose listing-font glyph shows the same pattern as ZX81 graphic 0-10 or 128-138;
// the full block for any other code.
int Zx81GraphicCode(int code);

// The whole listing, in ink 1 on paper 2; with the variables option the variables area
// follows the program.
void DecodeZx81Program(DecodeContext& cx);
// One BASIC line at address; returns where the next line starts (with inteol, right after
// an embedded NEWLINE), 65535 for a line number above 9999, and 65536 when an embedded
// NEWLINE is followed by another: both end the listing.
int DecodeZx81Line(DecodeContext& cx, int address);
// The character at address, with its inverse video.
void DecodeZx81Char(DecodeContext& cx, int address);
// Code k (0-138 or 192-255, no inverse character) by the character-set table.
void ListZx81Code(DecodeContext& cx, int k);
// A keyword, in bold with keyword highlighting.
void ExpandZx81Keyword(DecodeContext& cx, int code);
// A graphic as the listing-font glyph of the same pattern.
void MapZx81Graphic(DecodeContext& cx, int code);
// Whether the inverse space (128) at address stands inside inverse text, which the nearest
// other bytes on both sides, inverse characters by isInverse, say; the ZX80's and the
// ZX81's alike. The run of 128s is kept in the decoder state.
bool InverseSpaceInsideInverseText(DecodeContext& cx, int address, bool (*isInverse)(int code));
// Ends the output line with inverse video off.
void EndZx81Line(DecodeContext& cx);

}  // namespace listorama
