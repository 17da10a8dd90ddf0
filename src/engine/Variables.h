// The variables area, listed after the program as a person would read it: a blank line, then
// one line per variable in the order the machine stores them.
//
//   a = 10                 total = 55             b$ = "HELLO"
//   c(3) = 1, 2, 3         m(2,2) = 1, 0; 0, 1    d$(2,5) = "ABCDE", "FGHIJ"
//   FOR i = 11 TO 10 STEP 1, loop at line 100 statement 2
//
// Numbers as PRINT shows them; strings through the program's own glyph rules, their control
// codes shown as symbols and never obeyed; in ink 1 on the machine's paper. The area runs
// from VARS to E_LINE: an entry that would run past E_LINE, or a type the machine does not
// have, ends the list with a line saying so, and nothing outside it is read.
#pragma once

#include "engine/Decode.h"

namespace listorama {

inline constexpr const char* kDamagedVariables = "The rest of the variables area is damaged.";

// Spectrum: VARS 23627, E_LINE 23641; letters in lower case.
void ListSpectrumVariables(DecodeContext& cx);
// ZX81: VARS 16400, E_LINE 16404; its own character set, and no statement in a FOR entry.
void ListZx81Variables(DecodeContext& cx);
// ZX80: VARS 0x4008, E_LINE 0x400A; integers of two bytes, strings ended by their quote, one
// dimension from subscript 0, a FOR entry of value, limit and loop line.
//   A = 5    TOTAL = -2    B$ = "HI"    C(2) = 1, 2, 3    FOR I = 1 TO 10, loop at line 20
void ListZx80Variables(DecodeContext& cx);

}  // namespace listorama
