// The ZX80 BASIC decoder (the 4K ROM): the ZX80's own character set with inverse video at
// 128-191, its keywords 0xD4-0xFF spaced by the ROM's rule, from 0x4028 up to VARS. Lines
// have no length: each ends at its NEWLINE (0x76). Numbers are only their digits.
#pragma once

#include "engine/Decode.h"

namespace listorama {

// Characters for ZX80 codes 13-63.
inline constexpr char Zx80Characters[] = "$:?()-+*/=><;,.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The ROM's text of token 0xD4-0xFF without the spaces it adds; "?" for the unused ones and
// for any other code.
const char* Zx80TokenText(int code);
// The code whose listing-font glyph shows ZX80 graphic 2-11 or its inverse 130-139; the
// full block for any other code (128, the inverse space, among them).
int Zx80GraphicCode(int code);
// Whether code is an inverse character shown as its plain one in inverse video: the quote,
// £ and every character from $ on (129, 140-191). The inverse graphics have glyphs of their
// own and the inverse space stands for a block.
bool IsZx80InverseCharacter(int code);

// The whole listing, in ink 1 on paper 2; with the variables option the variables area
// follows the program.
void DecodeZx80Program(DecodeContext& cx);
// One BASIC line at address, whose bytes stop at `end` (VARS) where no NEWLINE ends it first;
// returns where the next line starts, or `end` when a line number from 0x4000 ends the program.
int DecodeZx80Line(DecodeContext& cx, int address, int end);
// The character at address, with its inverse video.
void DecodeZx80Char(DecodeContext& cx, int address);
// Code k (0-63 or 128-139, no inverse character) by the character-set table.
void ListZx80Code(DecodeContext& cx, int k);

}  // namespace listorama
