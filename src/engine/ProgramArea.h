// Whether the memory image frames a BASIC program, as the decoders find it: the listing of
// an empty program and that of system variables that frame nothing look alike (the
// Spectrum's document holds its "Invalid system variables" message for both), so whoever
// shows a listing asks here what it stands for and says so outside the document.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Decode.h"
#include "engine/ListingTypes.h"
#include "engine/SystemVariables.h"

namespace listorama {

enum class ProgramArea : std::uint8_t {
  None,     // nothing placed (MachineKind::None)
  Lines,    // a program of one line or more
  Empty,    // valid system variables around no line
  Invalid,  // system variables that frame no program area
};

// The Spectrum's program lies from PROG (in RAM) up to VARS; the ZX81's from 16509 up
// to D_FILE.
inline ProgramArea ProgramAreaOf(const MemoryImage& memory, MachineKind kind) {
  if (kind == MachineKind::ZX81) {
    const unsigned end = PeekWord(memory, kZx81DFile);
    if (end < static_cast<unsigned>(kZx81FirstLine)) return ProgramArea::Invalid;
    return end == static_cast<unsigned>(kZx81FirstLine) ? ProgramArea::Empty : ProgramArea::Lines;
  }
  if (kind != MachineKind::Spectrum) return ProgramArea::None;
  const unsigned prog = PeekWord(memory, kProg);
  const unsigned vars = PeekWord(memory, kVars);
  if (prog < static_cast<unsigned>(kImageBase) || prog > vars) return ProgramArea::Invalid;
  return prog == vars ? ProgramArea::Empty : ProgramArea::Lines;
}

// What is wrong with the program area, in words: "the program is empty", "invalid system
// variables (PROG 0, VARS 0)"; empty when it holds lines or nothing is placed.
inline std::string ProgramAreaProblem(const MemoryImage& memory, MachineKind kind) {
  switch (ProgramAreaOf(memory, kind)) {
    case ProgramArea::Empty:
      return "the program is empty";
    case ProgramArea::Invalid:
      if (kind == MachineKind::ZX81)
        return "invalid system variables (D_FILE " + std::to_string(PeekWord(memory, kZx81DFile)) +
               ")";
      return "invalid system variables (PROG " + std::to_string(PeekWord(memory, kProg)) +
             ", VARS " + std::to_string(PeekWord(memory, kVars)) + ")";
    case ProgramArea::None:
    case ProgramArea::Lines:
      break;
  }
  return {};
}

}  // namespace listorama
