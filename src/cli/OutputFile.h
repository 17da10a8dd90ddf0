// Output files of a batch: each written unnamed (or under a temporary name) beside its
// final one and linked or renamed into place when complete, so an interrupted run leaves
// every listing either as it was or whole. No file is synced on its own (thousands of them
// would spend the run waiting for the disk); SyncOutputs makes the lot durable at the end.
#pragma once

#include <string>

namespace listorama {

// Call once before writing from several threads: the file mode for new outputs depends on
// the process's umask, which can only be read by changing it.
void PrepareOutputFiles();

// Writes `bytes` to `path` (temporary file + rename). An existing file keeps its
// permissions. On failure returns false with `error` = "cannot write PATH: reason"; `path`
// is then untouched and no temporary file is left.
bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error);

// Flushes the file system holding `folder` to disk. Returns false with `error` on failure.
bool SyncOutputs(const std::string& folder, std::string& error);

}  // namespace listorama
