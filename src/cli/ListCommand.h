// --list: the catalogue of the programs in each input, as aligned text for people or as
// JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/Result.h"
#include "import/Catalogue.h"

namespace listorama {

// One input's catalogue, or why it could not be read.
struct FileCatalogue {
  std::string file;
  Result<ProgramList> programs;
};

// One row per program: FILE, #, SOURCE, NAME (in quotes), LINE, PROGRAM and VARIABLES
// (lengths in bytes), MACHINE, ABOVE 9999 (the first line numbered 10000 to 16383, where
// the listing stops without --all-lines, or "-"), DAMAGED ("-" or what is wrong), in columns as
// wide as their widest entry, under a heading row. Files that could not be read have no rows.
std::string CatalogueText(const std::vector<FileCatalogue>& files);

// [{"file": ..., "programs": [{"number", "source" (array), "name", "line" (or null),
// "programLength", "variablesLength", "machine", "is128K", "damaged", "damage",
// "lineAbove9999" (or null)}, ...],
// "problems": [...]}, or {"file": ..., "error": ...}, ...], one program to a line.
std::string CatalogueJson(const std::vector<FileCatalogue>& files);

}  // namespace listorama
