// What zmakebas 1.2 (the Debian package, run with -r) makes of one line of its input text:
// the program line's bytes, or nothing where it skips the line or stops with an error.
//
// The BASIC text writer (BasicText.h) proves each line it writes with this before it keeps
// it, so a line that would not come back byte for byte is never written readably. It follows
// zmakebas step by step: the number, the lower-case copy with strings blanked, the first
// "rem", keywords in zmakebas's search order, then escapes, inline numbers (strtod and
// zmakebas's own five-byte form), the DEF FN placeholders and the dropped spaces. Whatever
// this writer never emits (octal or hex escapes, unknown escapes, a line that would make
// zmakebas read past its end or loop) counts as an error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace listorama {

// Longest input line zmakebas 1.2 reads, newline not counted; a longer one stops it with
// "line too big for input buffer".
inline constexpr std::size_t kZmakebasMaxLineText = 2029;

// Line number (high byte first), body length (low byte first) and body with its ENTER for
// `text` (one input line without its newline).
std::optional<std::string> ZmakebasLine(std::string_view text);

// How much of `text` (from its start) zmakebas takes as one number, and its value: through
// strtod, or after BIN as binary digits (or 0x and hex digits); nothing where zmakebas would
// stop with an error.
std::optional<std::pair<std::size_t, double>> ZmakebasScanNumber(std::string_view text,
                                                                 bool afterBin);

// zmakebas's five-byte form of a number it finds in a line (small integers as 0, 0, low,
// high, 0; the sign is always dropped), or nothing when the exponent is out of range.
std::optional<std::string> ZmakebasNumber(double value);

}  // namespace listorama
