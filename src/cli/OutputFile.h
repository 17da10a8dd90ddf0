// Output files of a batch: each written unnamed (or under a temporary name) beside its
// final one and linked or renamed into place when complete, so an interrupted run leaves
// every listing either as it was or whole. No file is synced on its own (thousands of them
// would spend the run waiting for the disk): each one's writeback is started as soon as it
// is written, and SyncOutputs makes the lot durable at the end.
#pragma once

#include <string>
#include <string_view>

#include "common/FileUtil.h"
#include "common/Result.h"

namespace listorama {

// Writes `bytes` to `path`, `durability` Unsynced or WritebackStarted: a new file through
// WriteNewFile (unnamed and linked in under its name when complete, one change of the folder
// instead of create plus rename, which is what limits a batch when thousands of files land
// in one folder). A regular file that already holds exactly `bytes` is left untouched, its
// time too; any other existing one is written through WriteFileAtomically. Fails as "cannot
// write PATH: reason"; `path` is then untouched and no temporary file is left. Call
// NewFileMode() (common/FileUtil.h) once before writing from several threads. With
// `nameTaken` (something had that name when last looked) the file there is compared first,
// without writing a new one that would only be thrown away; the outcome is the same.
Status WriteOutputFile(const std::string& path, std::string_view bytes,
                       Durability durability = Durability::WritebackStarted,
                       bool nameTaken = false);

// Flushes the file system holding `folder` to disk (on Windows, OutputFileWindows.cpp, only
// an administrator may flush a volume, so there it does nothing). Fails as
// "cannot flush to disk FOLDER: reason".
Status SyncOutputs(const std::string& folder);

}  // namespace listorama
