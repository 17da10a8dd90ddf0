// Which file the main window lists and which of its programs: the catalogue of the file
// last opened, the program chosen from it, and the texts the window shows for them (the
// caption and the "Program" menu). Plain C++: the window only shows what this says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "basictext/BasicText.h"
#include "common/Result.h"
#include "engine/ListingState.h"
#include "import/Catalogue.h"

namespace listorama {

// Programs of the Program menu that lie in one member of the file: a submenu titled by the
// member's path, or the menu itself for an empty title (the file's own programs, and a
// member that is one program, as a snapshot is).
struct ProgramGroup {
  std::string title;
  std::vector<std::size_t> numbers;  // from 1, in file order
};

// A row of the Programs panel: a program, or a tape block that is none, in words.
struct CatalogueRow {
  std::size_t program = 0;  // from 1; 0 for a block that is no program
  std::string name;         // quoted, as the machine shows it; empty when there is none
  std::string kind;         // "Program", "CODE", "SCREEN$", "Number array", "Character array"
  std::string line;         // a program's LINE
  std::string address;      // where CODE loads
  std::string length;       // in bytes: a program's with its variables, a block's
  std::string machine;
  std::string source;
  std::string damage;
  std::span<const std::uint8_t> screen;  // a SCREEN$'s bytes, when kept
};

class ProgramChoice {
 public:
  // Opens path into state: a snapshot as LoadProgramFile reads it, a file of programs (a
  // tape, an archive ...) with its first program placed; the machine class as the file
  // tells it. A failure changes nothing: the
  // image, the machine, the choice and the caption stay as they were. A file of programs
  // that holds none fails as "no BASIC program in PATH" (or what was wrong).
  Status Open(const std::string& path, ListingState& state);
  // Whether path names a file of programs (by its ending) rather than a snapshot.
  static bool HoldsPrograms(const std::string& path);
  // Places program `number` (from 1, at most Count()) into state.
  void Choose(std::size_t number, ListingState& state);

  // How many programs the file holds: 0 before a file is open or after a failed open, 1
  // for a snapshot.
  std::size_t Count() const { return programs_.empty() ? (current_ ? 1 : 0) : programs_.size(); }
  std::size_t Current() const { return current_; }
  // Counts the files opened: a view of the programs tells a new file from a new choice.
  std::uint64_t Opened() const { return opened_; }

  // "Listorama - game.tzx", and with several programs the one shown:
  // "Listorama - game.tzx - 2  "GUN GAMES "". Empty before the first open.
  std::string Caption() const;
  // One text per program for the Program menu, when there are several or the one is
  // damaged: "2  "GUN GAMES "  LINE 250  2681 bytes" (the source in place of a name the
  // program lacks, "  damaged" after a damaged one).
  std::vector<std::string> MenuTexts() const;
  // The programs of MenuTexts by the member they lie in, when more than one member holds
  // programs; otherwise one untitled group of them all.
  std::vector<ProgramGroup> MenuGroups() const;
  // The programs and the tapes' other blocks in file order; empty for a snapshot.
  std::vector<CatalogueRow> Rows() const;
  // For each program of Catalogue(), the BASIC its listing reads it as with `options`, and
  // why (ProgramDialect); none for a ZX81's or ZX80's, which have no dialects.
  std::vector<std::optional<DialectChoice>> Dialects(const ListingOptions& options) const;
  // The tape header's name and LINE of the program shown, as BASIC text notes them; none
  // for a snapshot.
  ProgramLabel CurrentLabel() const;
  // Whether the program shown is a tape's with no CODE block over its UDGs: it brings no
  // shapes of its own to show.
  bool LacksUdgShapes() const;
  // The description of the program shown, for a file of programs; null for a snapshot
  // or before a file is open.
  const ProgramInfo* CurrentInfo() const;
  // The parts of the open file that could not be read, as the catalogue words them.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The file's programs in file order, as the catalogue describes them; empty for a
  // snapshot.
  const std::vector<Program>& Catalogue() const { return programs_; }

 private:
  std::string caption_;            // of the file, as LoadProgramFile words it
  std::vector<Program> programs_;  // empty for a snapshot
  std::vector<std::string> problems_;
  std::vector<BlockInfo> blocks_;
  std::size_t current_ = 0;
  std::uint64_t opened_ = 0;
};

}  // namespace listorama
