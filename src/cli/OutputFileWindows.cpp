// OutputFile on Windows: no unnamed files there, so each listing goes through
// WriteFileAtomically (a temporary name, then MoveFileEx).
#include "cli/OutputFile.h"

namespace listorama {

Status WriteOutputFile(const std::string& path, std::string_view bytes, Durability, bool) {
  return WriteFileAtomically(path, bytes, Durability::Unsynced);
}

// Only an administrator may flush a whole volume; each file was handed to the system
// complete and renamed into place, which is what a batch here can promise.
Status SyncOutputs(const std::string&) {
  return {};
}

}  // namespace listorama
