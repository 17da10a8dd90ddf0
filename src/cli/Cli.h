// listorama-cli: lists the BASIC program of a program file (or a raw memory image) as the
// RTF listing document, with the same options as the desktop program.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ListingTypes.h"

namespace listorama {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInputFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the command line `args` (without the program name). The document goes to `out`
// unless an output path is given; messages go to `err`.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Sets the ListingOptions field named by its settings key from `value`. Returns false with
// a message naming the problem for an unknown key or a malformed value.
bool SetOptionByKey(ListingOptions& options, const std::string& key, const std::string& value,
                    std::string& error);

}  // namespace listorama
