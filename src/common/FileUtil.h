// Whole-file reads and all-or-nothing writes, with error texts a user understands.
#pragma once

#include <string>

namespace listorama {

// Reads the whole file into `bytes`. On failure returns false and sets `error` to
// "cannot open PATH: reason" (or "cannot read ...").
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to a temporary file beside `path` and renames it into place, so `path` is
// either left as it was or replaced by the complete new contents. On failure returns false
// and sets `error` to "cannot write PATH: reason".
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace listorama
