#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "common/FileUtil.h"

namespace listorama {

namespace {

// Whether `path` is a regular file that holds exactly `bytes`; false also when it cannot be
// read. A listing made again from the same input is then left as it is: rewriting it
// would only cost a rename over it, which the file system may make wait for the disk.
bool HoldsAlready(const std::string& path, std::string_view bytes) {
  // Without O_NONBLOCK a FIFO would wait for a writer before the check below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) == bytes.size();
  if (same) {
    const Result<std::string> held = ReadInput(fd, path, bytes.size() + 1);
    same = held && *held == bytes;
  }
  close(fd);
  return same;
}

}  // namespace

Status WriteOutputFile(const std::string& path, std::string_view bytes, Durability durability,
                       bool nameTaken) {
  if (nameTaken) {
    if (HoldsAlready(path, bytes)) return {};
    return WriteFileAtomically(path, bytes, durability);
  }
  const Result<bool> created = WriteNewFile(path, bytes, durability);
  if (!created) return created.error();
  if (*created || HoldsAlready(path, bytes)) return {};
  return WriteFileAtomically(path, bytes, durability);
}

Status SyncOutputs(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error::FromErrno("cannot flush to disk", folder);
  Status status;
#ifndef __EMSCRIPTEN__  // a browser's files live in memory
  if (syncfs(fd) != 0) status = Error::FromErrno("cannot flush to disk", folder);
#endif
  close(fd);
  return status;
}

}  // namespace listorama
