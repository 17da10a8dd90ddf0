// --list: the catalogue of the programs in each input, as aligned text for people or as
// JSON for scripts.
#pragma once

#include <array>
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
// (lengths in bytes), MACHINE, DAMAGED ("-" or what is wrong), in columns as wide as their
// widest entry, under a heading row. Files that could not be read have no rows.
std::string CatalogueText(const std::vector<FileCatalogue>& files);

// The same table made a file at a time, so that a file's programs need not be kept until
// the end: only the rows' texts are, for the columns' widths.
class CatalogueTable {
 public:
  CatalogueTable();
  void Add(const FileCatalogue& file);
  std::string Text() const;

 private:
  std::vector<std::array<std::string, 9>> rows_;
};

// [{"file": ..., "programs": [{"number", "source" (array), "name", "line" (or null),
// "programLength", "variablesLength", "machine", "is128K", "damaged", "damage"}, ...],
// "problems": [...]}, or {"file": ..., "error": ...}, ...], one program to a line.
std::string CatalogueJson(const std::vector<FileCatalogue>& files);

// The same in pieces, written as each file is read: "[", each file's object (the first
// `first`), then the end, which depends on whether there was `any`.
inline constexpr const char* kCatalogueJsonStart = "[";
std::string CatalogueJsonFile(const FileCatalogue& file, bool first);
std::string CatalogueJsonEnd(bool any);

}  // namespace listorama
