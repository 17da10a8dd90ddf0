// What the Spectrum and ZX81 halves of BasicText share: walking a program's lines, the
// header and note comments, and the escapes both notations use.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "basictext/BasicText.h"

namespace listorama::basictext {

// "\{n}".
std::string Code(std::uint8_t n);
// Bytes as they stand where they are printable, otherwise as \{n}: the Spectrum's escape
// of the bytes a note quotes.
std::string EscapeAll(std::span<const std::uint8_t> bytes);
// The block-graphic drawing for a Spectrum code 128-143, as zmakebas reads it: "\" and a
// left and right half, each ' (top quarter), . (bottom), : (both) or a space.
std::string Drawing(std::uint8_t spectrumCode);

// One line of a program: its number and its body without the final end-of-line byte.
struct ProgramLine {
  int number = 0;
  std::span<const std::uint8_t> body;
};

// Writes the label's comments, then each line through `writeLine` (which returns the
// line's text, or an empty string with `why` set when no text gives it back). Lines are
// read while a whole header fits and the number is at most `lastLine` (the last the
// machine lists); a line out of order or above 9999, one whose body does not end in
// `endOfLine` or runs past the end, and any bytes left after the last line become notes.
// With `zmakebasName` the name's comment holds what `zmakebas -n` takes, so that it writes
// the same header, or says that no name it takes does so, giving the name's bytes. `tool` names
// the converter the notes speak of.
BasicText WriteLines(
    std::span<const std::uint8_t> program, std::uint8_t endOfLine, int lastLine, bool zmakebasName,
    std::string_view tool, const ProgramLabel& label,
    const std::function<std::string(const ProgramLine&, std::string& why)>& writeLine,
    const std::function<std::string(std::span<const std::uint8_t>)>& escape);

}  // namespace listorama::basictext
