// --list: the catalogue of the programs in each input, as aligned text for people or as
// JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/Result.h"
#include "engine/ListingTypes.h"
#include "import/Catalogue.h"

namespace listorama {

// One input's catalogue, or why it could not be read.
struct FileCatalogue {
  std::string file;
  Result<ProgramList> programs;
};

// One row per program: FILE, #, SOURCE, NAME (in quotes), LINE, PROGRAM and VARIABLES
// (lengths in bytes), MACHINE, DAMAGED ("-" or what is wrong), in columns as wide as their
// widest entry, under a heading row. Files that could not be read have no rows.
std::string CatalogueText(const std::vector<FileCatalogue>& files);

// [{"file": ..., "programs": [{"number", "source" (array), "name", "line" (or null),
// "programLength", "variablesLength", "machine", "machine128K", "keywords128", "damaged",
// "damage"}, ...], "problems": [...]}, or {"file": ..., "error": ...}, ...], one program to
// a line. "machine128K": the file says the machine runs 128 BASIC; "keywords128": a listing
// with `options` shows codes 163 and 164 as SPECTRUM and PLAY.
std::string CatalogueJson(const std::vector<FileCatalogue>& files, const ListingOptions& options);

}  // namespace listorama
