#include "engine/Basic128.h"

#include <algorithm>

#include "engine/Decode.h"
#include "engine/LineContext.h"
#include "engine/SystemVariables.h"

namespace listorama {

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
        if (PeekByte(memory, pos) == 14) pos += 5;
    }
    where.StartLine(kSpectrumSyntax);
    for (; pos < end; ++pos) {
      const int b = PeekByte(memory, pos);
      if (b == 14) {
        pos += 5;
        continue;
      }
      if (b == 163 || b == 164) {
        if (!where.AtStatementStart()) return false;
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
      return false;
    case MachineClass::Unknown:
      break;
  }
  return ProgramLooksLike128Basic(memory);
}

}  // namespace listorama
