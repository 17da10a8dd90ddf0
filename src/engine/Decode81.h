// The ZX81 BASIC decoder: the ZX81's own character set, keywords, block graphics and
// inverse video, from address 16509 up to D_FILE.
#pragma once

#include "engine/Decode.h"

namespace listorama {

// Characters for ZX81 codes 13-63.
inline constexpr char Zx81Characters[] = "$:?()><=+-*/;,.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Keyword text for codes 64-66 and 192-255 ("?" for the unused 195).
const char* Zx81KeywordText(int code);
// The code whose glyph shows the same pattern as ZX81 graphic 1-10 or 128-138.
int Zx81GraphicCode(int code);

void DecodeZx81Program(DecodeContext& cx);
int DecodeZx81Line(DecodeContext& cx, int address);
void DecodeZx81Char(DecodeContext& cx, int address);
void ExpandZx81Keyword(DecodeContext& cx, int code);
void MapZx81Graphic(DecodeContext& cx, int code);
void EndZx81Line(DecodeContext& cx);

}  // namespace listorama
