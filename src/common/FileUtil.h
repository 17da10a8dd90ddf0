// Whole-file reads and all-or-nothing writes, with error texts a user understands.
#pragma once

#include <string>

namespace listorama {

// Reads the whole file into `bytes`. On failure returns false and sets `error` to
// "cannot open PATH: reason" (or "cannot read ...").
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Whether a write waits until its bytes are on the disk. Batches of thousands of files skip
// that per file and flush the file system once at the end.
enum class Durability { Synced, Unsynced };

// Writes `bytes` to a temporary file beside `path` and renames it into place, so `path` is
// either left as it was or replaced by the complete new contents; an existing file keeps its
// permissions. On failure returns false, leaves no temporary file and sets `error` to
// "cannot write PATH: reason".
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         Durability durability = Durability::Synced);

// The mode a new file gets (0666 less the umask). Call it once before writing from several
// threads: the umask can only be read by changing it for a moment.
unsigned NewFileMode();

}  // namespace listorama
