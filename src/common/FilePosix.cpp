// FileUtil on POSIX systems: file descriptors, names passed through as their bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/FileUtil.h"
#include "common/SystemFile.h"

namespace listorama {

namespace detail {

std::ptrdiff_t ReadSome(int fd, char* data, std::size_t size) {
  return read(fd, data, size);
}
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size) {
  return write(fd, data, size);
}
std::size_t SizeHint(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
}
int CloseFile(int fd) {
  return close(fd);
}
void RemoveName(const char* name) {
  unlink(name);
}

}  // namespace detail

void StartWriteback(int fd) {
  // Failure only means that writeback starts later, at the usual time.
#ifdef __EMSCRIPTEN__
  (void)fd;  // a browser's files live in memory
#else
  (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

unsigned NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::filesystem::path PathOf(const std::string& name) {
  return name;
}
std::string PathText(const std::filesystem::path& path) {
  return path.string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

Result<std::string> CreateTemporaryFile(const std::string& prefix) {
  const char* folder = std::getenv("TMP");
  if (!folder || !*folder) folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = "/tmp";
  std::string pattern = folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return Error::FromErrno(kCannotWrite, folder);
  close(fd);
  return std::string(name.data());
}

Result<std::string> CreatePrivateFolder(const std::string& prefix) {
  std::string base;
  // The runtime folder only when it is this user's and no one else may enter it.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0)
      base = runtime;
  }
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  // mkdtemp makes the folder 0700.
  std::string pattern = base + "/" + prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) return Error::FromErrno(kCannotWrite, base);
  return pattern;
}

Status WritePrivateFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Error::FromErrno(kCannotWrite, path);
  Status written = WriteAll(fd, bytes, path);
  if (close(fd) != 0 && written) written = Error::FromErrno(kCannotWrite, path);
  if (!written) unlink(path.c_str());
  return written;
}

std::optional<FileId> IdentifyFile(const std::string& path) {
  struct stat st {};
  if ((path == "-" ? fstat(STDIN_FILENO, &st) : stat(path.c_str(), &st)) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

Result<int> detail::OpenInputSized(const std::string& path, std::size_t& size) {
  if (path == "-") {
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Error::FromErrno(kCannotOpen, "standard input");
    size = SizeHint(fd);
    return fd;
  }
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error::FromErrno(kCannotOpen, path);
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    Error error = known ? Error{kCannotRead, path, "not a regular file"}
                        : Error::FromErrno(kCannotRead, path);
    close(fd);
    return error;
  }
  // O_NONBLOCK is the only status flag it was opened with, so none is left after this.
  fcntl(fd, F_SETFL, 0);
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

}  // namespace listorama
