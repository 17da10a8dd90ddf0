// Codes 163 and 164: the keywords SPECTRUM and PLAY of 128 BASIC, or the UDGs T and U of 48
// BASIC. The bytes alone do not say which; the machine, or failing that the program, does.
#pragma once

#include "engine/ListingTypes.h"
#include "engine/SystemVariables.h"

namespace listorama {

// Whether the listing shows 163 and 164 as keywords. On and Off say so; Auto asks the machine:
// a 128K snapshot taken in 128 BASIC (FLAGS bit 4) yes, any other snapshot no, and where the
// machine is unknown (tapes, raw images) ProgramLooksLike128Basic. Never for the ZX81.
bool Lists128Keywords(const ListingOptions& options, MachineKind kind, MachineClass machine,
                      const MemoryImage& memory);

// True when 163 or 164 occurs in the program (PROG to VARS) at least once and only where a
// statement keyword can stand: at the start of a statement, outside strings and REMs, and
// with what the keyword takes after it: nothing for SPECTRUM, a string for PLAY. A 48K
// program keeps its UDGs T and U in strings, REMs and machine code; Beta BASIC's keywords of
// these codes take numbers.
bool ProgramLooksLike128Basic(const MemoryImage& memory);

// The address of the first byte from `from` on, below `end`, that is neither a space nor a
// colour code or its parameters; `end` where there is none. Where a keyword's argument
// begins, for the tests of which BASIC a program is.
int SkipSpacesAndColours(const MemoryImage& memory, int from, int end);

}  // namespace listorama
