// The command line of listorama-cli: what it asks for, how it is parsed, and how the
// listing options are put together from the settings file, the flags and --set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/TextOut.h"
#include "common/Result.h"
#include "document/ListingOutputs.h"
#include "document/TextRender.h"
#include "engine/ListingTypes.h"
#include "engine/OptionTable.h"

namespace listorama {

// The listing options that have a flag of their own (OptionTable.h), each the value its flag
// gave or none. A flag only ever switches its option on (--no-eol and --no-pad off) or
// sets the value given; the settings file and --set can do the rest.
struct FriendlyFlags {
  std::array<std::optional<std::int32_t>, kOptionCount> values;
  std::optional<std::int32_t>& operator[](std::int32_t ListingOptions::*field) {
    return values[OptionIndex(OptionOf(field))];
  }
  const std::optional<std::int32_t>& operator[](std::int32_t ListingOptions::*field) const {
    return values[OptionIndex(OptionOf(field))];
  }
};

void ApplyFriendlyFlags(const FriendlyFlags& flags, ListingOptions& options);

// Which programs of a file to list: the Nth (from 1), or each to its own output.
struct ProgramChoice {
  std::size_t number = 1;
  bool all = false;
};

struct CliRequest {
  std::vector<std::string> files;    // FILE arguments
  std::vector<std::string> folders;  // -r DIR: every program file below
  std::string image;                 // "spectrum", "zx81", "zx80" or empty for program files
  FriendlyFlags flags;
  std::vector<std::string> sets;  // --set KEY=VALUE in the order given
  std::string settings;           // --settings PATH
  std::optional<OutputFormat> format;
  bool letter = false;                  // --paper letter (else A4) for PDF
  std::int32_t scale = 2;               // --scale: image pixels per font pixel for PNG and SVG
  std::int32_t pageLines = 0;           // --page-lines: of each PNG or SVG page; 0: the PDF's
  std::string output;                   // -o: a file, or a folder with several inputs
  std::string memoryOut;                // --memory-out
  unsigned jobs = 0;                    // -j; 0 = one per core
  bool noSync = false;                  // --no-sync: no flush to disk at the end of a batch
  bool noPager = false;                 // --no-pager: a terminal gets the listing unpaged
  ProgramChoice program;                // --program N|all
  bool list = false;                    // --list: the catalogue of the inputs instead of listings
  bool json = false;                    // --list --format json
  std::optional<InverseStyle> inverse;  // --inverse; unset: the machine's default
};

enum class ParseStatus { Run, Done };

// The completion script of listorama-cli for `shell` ("bash", "zsh" or "fish"; "" for any
// other), made from the option table: the options, the values they take (choices, folders,
// files, --set keys) and program files by their endings. --completion SHELL prints it.
std::string CompletionScript(std::string_view shell);

// Parses `args` (without the program name). --help, --version and --completion write their
// text to `out` and give Done. A bad command line fails with a one-line message.
Result<ParseStatus> ParseCommandLine(const std::vector<std::string>& args, CliRequest& request,
                                     TextOut& out);

// What every conversion of one run starts from.
struct ListingSetup {
  ListingOptions options;
  OutputPalette palette = StandardPalette();
};

// The options come from the settings file first, then the flags, then each --set in the
// order given, so --set has the last word.

// The options and colours of the settings file at `path` (--settings) over `setup`; an
// empty path changes nothing. Fails as "cannot open PATH: reason".
Status ApplySettingsFile(const std::string& path, ListingSetup& setup);

// The listing flags, then each --set in the order given, over `options`. Fails with a
// one-line message on a malformed --set.
Status ApplyListingArguments(const CliRequest& request, ListingOptions& options);

// Sets the ListingOptions field named by its settings key from `value`. Fails with a
// message naming the problem for an unknown key or a malformed value.
Status SetOptionByKey(ListingOptions& options, const std::string& key, const std::string& value);

}  // namespace listorama
