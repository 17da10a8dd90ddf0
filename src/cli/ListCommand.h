// --list: the catalogue of the programs in each input, as aligned text for people or as
// JSON for scripts, made a file at a time so that a file's programs need not be kept.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/Result.h"
#include "engine/Interface.h"
#include "import/Catalogue.h"

namespace listorama {

// One input's catalogue, or why it could not be read; for each program, whether a listing
// shows codes 163 and 164 as SPECTRUM and PLAY (Keywords128Reader).
struct FileCatalogue {
  std::string file;
  Result<ProgramList> programs;
  std::vector<bool> keywords128;
};

// Whether the listing of a program with `options` shows 163 and 164 as keywords. Auto looks
// at the program's bytes, so it is asked as each program is read, while they are there.
class Keywords128Reader {
 public:
  explicit Keywords128Reader(const ListingOptions& options) : options_(options) {}
  bool operator()(const Program& program);

 private:
  const ListingOptions& options_;
  std::unique_ptr<MemoryImage> image_;  // where Auto's program is placed, made once
};

// One row per program: FILE, #, SOURCE, NAME (in quotes), LINE, PROGRAM and VARIABLES
// (lengths in bytes), MACHINE, DAMAGED ("-" or what is wrong), in columns as wide as their
// widest entry, under a heading row. Files that could not be read have no rows. Only the
// rows' texts are kept, for the columns' widths.
class CatalogueTable {
 public:
  CatalogueTable();
  void Add(const FileCatalogue& file);
  std::string Text() const;

 private:
  std::vector<std::array<std::string, 10>> rows_;
  bool sure_ = false;  // some program was read from a signal: its column is shown
};

// [{"file": ..., "programs": [{"number", "source" (array), "name", "line" (or null),
// "programLength", "variablesLength", "machine", "machine128K", "keywords128", "damaged",
// "damage"}, ...], "problems": [...]}, or {"file": ..., "error": ...}, ...], one program to
// a line. "machine128K": the file says the machine runs 128 BASIC; "keywords128": the
// listing shows codes 163 and 164 as SPECTRUM and PLAY. Written in pieces as each file is
// read: the start, each file's object (the first `first`), then the end, which depends on
// whether there was `any`.
inline constexpr const char* kCatalogueJsonStart = "[";
std::string CatalogueJsonFile(const FileCatalogue& file, bool first);
std::string CatalogueJsonEnd(bool any);

}  // namespace listorama
