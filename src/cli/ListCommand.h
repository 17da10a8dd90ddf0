// --list: the catalogue of the programs in each input, as aligned text for people or as
// JSON for scripts, made a file at a time so that a file's programs need not be kept.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "engine/Dialect.h"
#include "engine/ListingState.h"
#include "import/Catalogue.h"

namespace listorama {

// What a listing of a program does beyond what the catalogue describes.
struct ListingFacts {
  bool keywords128 = false;  // codes 163 and 164 show as SPECTRUM and PLAY
  DialectChoice dialect;     // the BASIC the listing reads the program as, and why
  // The first line numbered 10000 to 16383, where the listing stops without alllines.
  std::optional<unsigned> lineAbove9999;
};

// One input's catalogue, or why it could not be read, with each program's facts
// (ListingFactsReader).
struct FileCatalogue {
  std::string file;
  Result<ProgramList> programs;
  std::vector<ListingFacts> facts;
};

// The facts of each program with `options`. Both look at the program's bytes, so they are
// asked as each program is read, while the bytes are there.
class ListingFactsReader {
 public:
  explicit ListingFactsReader(const ListingOptions& options) : options_(options) {}
  ListingFacts operator()(const Program& program);

 private:
  const ListingOptions& options_;
  std::unique_ptr<MemoryImage> image_;  // where Auto's program is placed, made once
};

// One row per program: FILE, #, SOURCE, NAME (in quotes), LINE, PROGRAM and VARIABLES
// (lengths in bytes), MACHINE, DIALECT (only where some program is listed as another BASIC
// than 48K/128: its name and the word for why), ABOVE 9999 (the first line numbered 10000 to
// 16383, where the listing stops without --all-lines, or "-"), DAMAGED ("-" or what is wrong), in
// columns as wide as their widest entry, under a heading row. Files that could not be read
// have no rows. Only the rows' texts are kept, for the columns' widths.
class CatalogueTable {
 public:
  // How a terminal is shown the table: `width` columns at most (0: no limit), files and
  // sources shortened in the middle with "…" and the damage at its end until it fits, or
  // as far as they can be; damaged programs' rows in the mark colour with `colour`.
  struct Style {
    std::size_t width = 0;
    bool colour = false;
  };
  CatalogueTable();
  void Add(const FileCatalogue& file);
  std::string Text(const Style& style) const;
  std::string Text() const { return Text(Style{}); }

 private:
  std::vector<std::array<std::string, 12>> rows_;
  bool sure_ = false;          // some program was read from a signal: its column is shown
  bool dialects_ = false;      // some program is another dialect's: its column is shown
  std::vector<bool> damaged_;  // of each row
};

// [{"file": ..., "programs": [{"number", "source" (array), "name", "line" (or null),
// "programLength", "variablesLength", "machine", "machine128K", "keywords128", "damaged",
// "damage", "lineAbove9999" (or null)}, ...], "problems": [...]}, or {"file": ...,
// "error": ...}, ...], one program to a line. "machine128K": the file says the machine runs 128
// BASIC; "keywords128": the listing shows codes 163 and 164 as SPECTRUM and PLAY; then, only
// for a program listed as another BASIC than 48K/128, "dialect" and "dialectBy" (the word for
// why, ReasonWord). Written in pieces
// as each file is read: the start, each file's object (the first `first`), then the end, which
// depends on whether there was `any`.
inline constexpr const char* kCatalogueJsonStart = "[";
std::string CatalogueJsonFile(const FileCatalogue& file, bool first);
std::string CatalogueJsonEnd(bool any);

}  // namespace listorama
