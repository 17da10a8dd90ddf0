#include "engine/Basic128.h"

#include <algorithm>

#include "engine/Decode.h"
#include "engine/LineContext.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"

namespace listorama {

namespace {

bool IsLetter(int b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// Whether what follows the code at `pos` is what 128 BASIC's keyword takes: nothing for
// SPECTRUM (the statement ends), a string expression for PLAY. Beta BASIC, whose keywords
// of the same codes take numbers, fails it.
bool TakesWhat128BasicTakes(const MemoryImage& memory, int code, int pos, int end) {
  const int at = SkipSpacesAndColours(memory, pos + 1, end);
  const int b = at < end ? PeekByte(memory, at) : kEnter;
  if (code == kSpectrumCode) return b == kColon || b == kEnter;
  switch (b) {
    case kQuote:
    case '(':
    case 166:  // INKEY$
    case 170:  // SCREEN$
    case 174:  // VAL$
    case 193:  // STR$
    case 194:  // CHR$
      return true;
    default:
      break;
  }
  // A string variable, a$ (a letter then $), or a string function, FN a$.
  int name = at;
  if (b == 168) name = SkipSpacesAndColours(memory, at + 1, end);
  if (name >= end || !IsLetter(PeekByte(memory, name))) return false;
  const int dollar = SkipSpacesAndColours(memory, name + 1, end);
  return dollar < end && PeekByte(memory, dollar) == '$';
}

}  // namespace

bool ProgramLooksLike128Basic(const MemoryImage& memory) {
  const int prog = static_cast<int>(PeekWord(memory, kProg));
  const int vars = static_cast<int>(PeekWord(memory, kVars));
  if (prog < kImageBase || prog >= vars) return false;
  // Where neither byte occurs there is nothing to follow a line's syntax for: most programs
  // hold neither anywhere, and most lines of the others neither.
  const auto holds128Byte = [&memory](int from, int to) {
    const std::uint8_t* const last = memory.data() + (to - kImageBase);
    return std::find_if(memory.data() + (from - kImageBase), last,
                        [](std::uint8_t b) { return b == 163 || b == 164; }) != last;
  };
  if (!holds128Byte(prog, vars)) return false;
  LineContext where;
  int found = 0;
  // The lines as the decoder frames them: a number above 9999 ends the program, a body is
  // cut at VARS, and a hidden number's five bytes are no characters.
  for (int line = prog; line < vars;) {
    if (PeekWordBE(memory, line) > 9999) break;
    const int end = std::min(vars, line + 4 + static_cast<int>(PeekWord(memory, line + 2)));
    int pos = line + 4;
    if (pos < end && !holds128Byte(pos, end)) {
      for (; pos < end; ++pos)
        if (PeekByte(memory, pos) == kNumberMarker) pos += 5;
    }
    where.StartLine(kSpectrumSyntax);
    for (; pos < end; ++pos) {
      const int b = PeekByte(memory, pos);
      if (b == kNumberMarker) {
        pos += 5;
        continue;
      }
      if (b == kSpectrumCode || b == kPlayCode) {
        if (!where.AtStatementStart() || !TakesWhat128BasicTakes(memory, b, pos, end)) return false;
        ++found;
      }
      where.Feed(b);
    }
    line = pos;  // past the line, or past a hidden number that ran over its end
  }
  return found > 0;
}

bool Lists128Keywords(const ListingOptions& options, MachineKind kind, MachineClass machine,
                      const MemoryImage& memory) {
  if (kind != MachineKind::Spectrum) return false;
  if (options.keywords128 == kKeywords128On) return true;
  if (options.keywords128 == kKeywords128Off) return false;
  switch (machine) {
    case MachineClass::Spectrum128:
      return (PeekByte(memory, kFlags) & 0x10) != 0;
    case MachineClass::Spectrum48:
    case MachineClass::Ts2068:  // 163 and 164 are UDGs there
      return false;
    case MachineClass::Unknown:
      break;
  }
  return ProgramLooksLike128Basic(memory);
}

int SkipSpacesAndColours(const MemoryImage& memory, int from, int end) {
  int pos = from;
  while (pos < end) {
    const int b = PeekByte(memory, pos);
    if (b == ' ')
      pos += 1;
    else if (b >= 16 && b <= 23)
      pos += b >= 22 ? 3 : 2;
    else
      break;
  }
  return std::min(pos, end);
}

}  // namespace listorama
