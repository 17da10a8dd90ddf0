// What the readers of disks and cartridges (TR-DOS, +D/DISCiPLE, Microdrive) share: a BASIC
// program that a file system holds as a file, placed like a tape's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/Catalogue.h"

namespace listorama::detail {

struct StoredProgram {
  std::vector<std::string> source;  // where the file lies, its own part last
  std::string name;                 // as stored
  std::vector<std::uint8_t> bytes;  // what the file holds of program and variables
  std::size_t length = 0;           // program and variables, as the directory gives them
  std::size_t varsOffset = 0;       // the program proper
  std::optional<int> autostart;
  std::string damage;  // what the reader found wrong so far
};

// Adds the program to the list with the damage its lengths show: fewer bytes than the
// length (when the reader has not said why already), a variables offset past the length, a
// program longer than the machine's memory.
void AddStoredProgram(ProgramList& list, StoredProgram program, bool shortfallTold = false);

// "disk file NAME": a file's part of a program's source, its name as the machine shows it
// without the padding spaces.
std::string FilePart(std::string_view kind, std::span<const std::uint8_t> name);

// Appends what (nothing when empty) to damage, "; " between.
void AddDamage(std::string& damage, std::string_view what);

}  // namespace listorama::detail
