// Output files of a batch: each written unnamed (or under a temporary name) beside its
// final one and linked or renamed into place when complete, so an interrupted run leaves
// every listing either as it was or whole. No file is synced on its own (thousands of them
// would spend the run waiting for the disk); SyncOutputs makes the lot durable at the end.
#pragma once

#include <string>

namespace listorama {

// Writes `bytes` to `path`: a new file unnamed and linked in when complete, else through
// WriteFileAtomically without a sync. An existing file keeps its permissions. On failure
// returns false with `error` = "cannot write PATH: reason"; `path` is then untouched and
// no temporary file is left. Call NewFileMode() (common/FileUtil.h) once before writing
// from several threads.
bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error);

// Flushes the file system holding `folder` to disk. Returns false with `error` on failure.
bool SyncOutputs(const std::string& folder, std::string& error);

}  // namespace listorama
