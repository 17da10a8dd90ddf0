// WriteFileAtomically: replacing a file as careful editors do, and WriteNewFile, its fast
// way for a name not taken yet. An ordinary file is replaced whole by a complete new one
// under its name; whatever cannot be replaced that way without losing what the target was
// (where a link points, a device, other hard links, the owner, a folder that takes no new
// file) is written in place once the bytes are all at hand.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/FileUtil.h"
#include "common/Temporaries.h"

namespace listorama {
namespace {

using detail::NamedTemporary;
using detail::UniqueName;

Error SystemError(const std::string& path, int error) {
  return Error{kCannotWrite, path, std::strerror(error)};
}

// Why a write to `at` (a file, or the folder of a new one) is refused where its mode says
// no or the folder takes no new file: a read-only file system, which no mode can change,
// else the permissions.
Error Refused(const std::string& path, const std::string& at) {
  struct statvfs fs {};
  const bool readOnly = statvfs(at.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  return SystemError(path, readOnly ? EROFS : EACCES);
}

// Where `path` leads: each symbolic link followed (a relative one from its own folder) up to
// the file it names, which need not exist yet.
Result<std::string> FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(4096);
    const ssize_t n = readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return Error::FromErrno(kCannotWrite, path);
    if (static_cast<std::size_t>(n) >= target.size()) return SystemError(path, ENAMETOOLONG);
    const std::string next(target.data(), static_cast<std::size_t>(n));
    current = next.front() == '/' ? next : FolderOf(current) + next;
  }
  return SystemError(path, ELOOP);
}

// Writes the file itself: what it is (a device, a FIFO, a file with other names, a file
// whose owner a new file could not have) stays. For a regular file signals wait until the
// bytes are written, so that an interrupted run does not leave it half old and half new; a
// FIFO may wait for a reader, and a signal must still end that.
Status WriteInPlace(const std::string& target, const std::string& shown, std::string_view bytes,
                    Durability durability, bool regular) {
  sigset_t all, before;
  sigfillset(&all);
  if (regular) pthread_sigmask(SIG_BLOCK, &all, &before);
  Status status;
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    status = Error::FromErrno(kCannotWrite, shown);
  } else {
    // Room first, where the file system can promise it: a full disk then fails before the
    // old contents are touched.
#ifndef __EMSCRIPTEN__  // a browser's files live in memory: there is no disk to fill
    if (regular && !bytes.empty() && fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP)
      status = Error::FromErrno(kCannotWrite, shown);
#endif
    if (status) status = WriteAll(fd, bytes, shown);
    if (status && regular && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
      status = Error::FromErrno(kCannotWrite, shown);
    if (status && regular && durability == Durability::Synced && fsync(fd) != 0)
      status = Error::FromErrno(kCannotWrite, shown);
    if (status && regular && durability == Durability::WritebackStarted) StartWriteback(fd);
    if (close(fd) != 0 && status) status = Error::FromErrno(kCannotWrite, shown);
  }
  if (regular) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return status;
}

// An unnamed file in `folder`, open for writing, or -1 with errno; UnnamedUnsupported tells
// a file system that cannot make one from any other failure.
int OpenUnnamed(const std::string& folder, mode_t mode) {
  return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool UnnamedUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file open as `fd` the name `name`, which must be free: 0, or -1 with
// errno (ENOENT without /proc, where only that names the file).
int LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

// A name beside `target` that nothing has yet.
std::string TemporaryName(const std::string& target) {
  return UniqueName(FolderOf(target) + ".lrma-");
}

// The new contents in a new file beside `target`, then put in its place: unnamed until
// complete where the system allows (so even kill -9 leaves nothing behind), else under a
// temporary name. `old` is the file replaced (its mode and owner go over), nullptr for
// none. Gives false, having changed nothing, when the folder takes no new file or the
// owner cannot be kept: then only writing in place is left.
Result<bool> Replace(const std::string& target, const std::string& shown, std::string_view bytes,
                     Durability durability, const struct stat* old, bool unnamed = true) {
  const std::string folder = FolderOf(target);
  std::string temporary;  // the name while the file has one
  int fd = unnamed ? OpenUnnamed(folder, 0600) : -1;
  if (!unnamed || (fd < 0 && UnnamedUnsupported(errno))) {
    temporary = folder + ".lrma-XXXXXX";
    fd = mkstemp(temporary.data());
  }
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
    return Error::FromErrno(kCannotWrite, shown);
  }
  std::optional<NamedTemporary> named;
  if (!temporary.empty()) named.emplace(temporary);
  auto fail = [&](Result<bool> result) {
    close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    return result;
  };

  if (Status written = WriteAll(fd, bytes, shown); !written) return fail(written.error());
  if (old) {
    struct stat mine {};
    // The owner first: a change of owner clears the set-user-ID bits that the mode sets.
    if (fstat(fd, &mine) != 0) return fail(Error::FromErrno(kCannotWrite, shown));
    if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
        fchown(fd, old->st_uid, old->st_gid) != 0)
      return fail(false);
  }
  if (fchmod(fd, old ? old->st_mode & 07777 : NewFileMode()) != 0)
    return fail(Error::FromErrno(kCannotWrite, shown));
  if (durability == Durability::Synced && fsync(fd) != 0 && errno != EINVAL)
    return fail(Error::FromErrno(kCannotWrite, shown));
  if (durability == Durability::WritebackStarted) StartWriteback(fd);

  if (temporary.empty()) {
    // A new file takes its name in one step; one that replaces another needs a name of
    // its own first, for the rename.
    if (!old && LinkUnnamed(fd, target) == 0) {
      if (close(fd) != 0) return Error::FromErrno(kCannotWrite, shown);
      return true;
    }
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
      std::string name = TemporaryName(target);
      named.emplace(name);
      if (LinkUnnamed(fd, name) == 0)
        temporary = name;
      else if (errno != EEXIST)
        break;
    }
    if (temporary.empty()) {
      // Without /proc an unnamed file cannot be given a name: a named one, then.
      if (errno == ENOENT) {
        close(fd);
        return Replace(target, shown, bytes, durability, old, false);
      }
      return fail(Error::FromErrno(kCannotWrite, shown));
    }
  }
  if (close(fd) != 0) {
    const Error error = Error::FromErrno(kCannotWrite, shown);
    unlink(temporary.c_str());
    return error;
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const Error error = Error::FromErrno(kCannotWrite, shown);
    unlink(temporary.c_str());
    return error;
  }
  return true;
}

}  // namespace

Result<bool> WriteNewFile(const std::string& path, std::string_view bytes, Durability durability) {
  // The mode is filtered through the umask, as for any new file.
  const int fd = OpenUnnamed(FolderOf(path), 0666);
  if (fd < 0) {
    if (UnnamedUnsupported(errno)) return false;
    return Error::FromErrno(kCannotWrite, path);
  }
  Result<bool> result = true;
  if (Status written = WriteAll(fd, bytes, path); !written) {
    result = written.error();
  } else {
    if (LinkUnnamed(fd, path) != 0) {
      if (errno == EEXIST || errno == ENOENT)
        result = false;
      else
        result = Error::FromErrno(kCannotWrite, path);
    } else if (durability == Durability::WritebackStarted) {
      // Only once it has its name: a file given up (the name is taken) never goes to disk.
      StartWriteback(fd);
    }
  }
  if (close(fd) != 0 && result.ok() && *result) return Error::FromErrno(kCannotWrite, path);
  return result;
}

FileInPieces::FileInPieces(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
  // Only a name that nothing has can take a new file in one step; anything there already
  // goes through WriteFileAtomically, which knows what to keep of it.
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0 || errno != ENOENT) return;
  // The mode is filtered through the umask, as for any new file; readable too, should the
  // bytes have to be read back. A folder that takes no unnamed file leaves the pieces
  // gathered here.
  fd_ = open(FolderOf(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

FileInPieces::~FileInPieces() {
  if (fd_ >= 0) close(fd_);
}

void FileInPieces::Write(std::string_view bytes) {
  if (fd_ < 0)
    bytes_ += bytes;
  else if (status_)
    status_ = WriteAll(fd_, bytes, path_);
}

void FileInPieces::Restart() {
  bytes_.clear();
  if (fd_ >= 0 && status_ && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0))
    status_ = Error::FromErrno(kCannotWrite, path_);
}

Status FileInPieces::Finish() {
  if (fd_ < 0) return WriteFileAtomically(path_, bytes_, durability_);
  const int fd = std::exchange(fd_, -1);
  Status status = status_;
  if (status && durability_ == Durability::Synced && fsync(fd) != 0 && errno != EINVAL)
    status = Error::FromErrno(kCannotWrite, path_);
  if (status && LinkUnnamed(fd, path_) != 0) {
    if (errno == EEXIST || errno == ENOENT) {
      // The name was taken meanwhile, or /proc is missing: the bytes are read back and
      // written the careful way.
      const Result<std::string> held = lseek(fd, 0, SEEK_SET) == 0
                                           ? ReadInput(fd, path_)
                                           : Error::FromErrno(kCannotWrite, path_);
      status = held ? WriteFileAtomically(path_, *held, durability_) : Status{held.error()};
    } else {
      status = Error::FromErrno(kCannotWrite, path_);
    }
  } else if (status && durability_ == Durability::WritebackStarted) {
    StartWriteback(fd);  // once it has its name, as for WriteNewFile
  }
  if (close(fd) != 0 && status) status = Error::FromErrno(kCannotWrite, path_);
  return status;
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  struct stat st {};
  // Something other than a file is written through the name given: that also reaches what
  // /dev/stdout and /proc/self/fd/N lead to, which no link text names.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return SystemError(path, EISDIR);
    return WriteInPlace(path, path, bytes, durability, false);
  }
  const Result<std::string> resolved = FollowLinks(path);
  if (!resolved) return resolved.error();
  const std::string& target = *resolved;
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return Error::FromErrno(kCannotWrite, path);
    const Result<bool> created = Replace(target, path, bytes, durability, nullptr);
    if (!created) return created.error();
    return *created ? Status{} : Refused(path, FolderOf(target));
  }
  if (S_ISDIR(st.st_mode)) return SystemError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) return WriteInPlace(target, path, bytes, durability, false);
  // A file without any write permission is read-only on purpose, even to the superuser.
  if ((st.st_mode & 0222) == 0) return Refused(path, target);
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Error::FromErrno(kCannotWrite, path);
  if (st.st_nlink > 1) return WriteInPlace(target, path, bytes, durability, true);
  const Result<bool> replaced = Replace(target, path, bytes, durability, &st);
  if (!replaced) return replaced.error();
  if (*replaced) return {};
  return WriteInPlace(target, path, bytes, durability, true);
}

}  // namespace listorama
