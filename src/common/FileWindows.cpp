// FileUtil on Windows: the C runtime's descriptors opened through the wide calls, so that a
// UTF-8 name reaches the file system whole; files always in binary mode (the bytes on disk
// are those of Linux, CR LF included, and never one CR more).
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "common/FileUtil.h"
#include "common/SystemFile.h"
#include "common/Temporaries.h"

namespace listorama {

namespace {

unsigned ChunkSize(std::size_t size) {
  return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
}

// The system's words for GetLastError(), without the closing full stop and line end.
Error WindowsError(std::string what, std::string path) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n > 0 ? Utf8Text(std::wstring_view(text, n)) : "";
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return Error{std::move(what), std::move(path), std::move(reason)};
}

// Creates `base` plus random letters, exclusively, open for writing in binary mode and
// shared for deletion (so that RemoveTemporaryFiles can remove it while a write is under
// way); gives the descriptor and the name, or -1 with GetLastError() set.
int CreateUniqueFile(const std::string& base, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = detail::UniqueName(base);
    const HANDLE file = CreateFileW(LongPath(name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW(LongPath(name).c_str());
      SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    }
    return fd;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return -1;
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring LongPath(std::string_view path) {
  std::wstring wide = WideText(path);
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  // Made absolute with a last part of its own, never a device's name, taken off again:
  // GetFullPathName turns "in\nul.tap" into the device "\\.\nul".
  const bool open = wide.empty() || IsPathSeparator(static_cast<char>(wide.back()));
  const std::size_t added = open ? 1 : 2;
  wide += open ? L"x" : L"\\x";
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return wide.substr(0, wide.size() - added);  // the call that uses it fails
    const bool fits = n < full.size();
    full.resize(n);
    if (fits) break;
  }
  full.resize(full.size() - added);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC" + full.substr(1);  // \\server\share
  return L"\\\\?\\" + full;
}

namespace detail {

std::ptrdiff_t ReadSome(int fd, char* data, std::size_t size) {
  return _read(fd, data, ChunkSize(size));
}
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, ChunkSize(size));
}
std::size_t SizeHint(int fd) {
  struct _stat64 st {};
  return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG
             ? static_cast<std::size_t>(st.st_size)
             : 0;
}
int CloseFile(int fd) {
  return _close(fd);
}
// A file still open in another thread goes once its last handle closes: every temporary is
// opened to share deletion.
void RemoveName(const char* name) {
  DeleteFileW(LongPath(name).c_str());
}

}  // namespace detail

void StartWriteback(int) {}  // Windows writes back on its own schedule

unsigned NewFileMode() {
  return 0666;  // Windows files have no mode bits; access is the folder's ACL's
}

std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(WideText(name));
}
std::string PathText(const std::filesystem::path& path) {
  return Utf8Text(path.native());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(WideText(path).c_str(), WideText(mode).c_str());
}

Result<std::string> CreateTemporaryFile(const std::string& prefix) {
  std::string folder;
  for (const wchar_t* variable : {L"TMP", L"TEMP"}) {
    const wchar_t* value = _wgetenv(variable);
    if (value && *value) {
      folder = Utf8Text(value);
      break;
    }
  }
  if (folder.empty()) {
    wchar_t system[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, system);
    folder = n > 0 && n <= MAX_PATH ? Utf8Text(std::wstring_view(system, n)) : ".";
  }
  if (!IsPathSeparator(folder.back())) folder += '\\';
  std::string name;
  const int fd = CreateUniqueFile(folder + prefix, name);
  if (fd < 0) return WindowsError(kCannotWrite, folder);
  _close(fd);
  return name;
}

// The user's own temporary folder is private on Windows already.
Result<std::string> CreatePrivateFolder(const std::string& prefix) {
  const Result<std::string> file = CreateTemporaryFile(prefix);
  if (!file) return file.error();
  // The unique name becomes the folder's.
  const std::wstring name = LongPath(*file);
  DeleteFileW(name.c_str());
  if (!CreateDirectoryW(name.c_str(), nullptr)) return WindowsError(kCannotWrite, *file);
  return *file;
}

Status WritePrivateFile(const std::string& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WindowsError(kCannotWrite, path);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    ok = WriteFile(file, bytes.data() + done, piece, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  Status written;
  if (!ok) written = WindowsError(kCannotWrite, path);
  if (!CloseHandle(file) && written) written = WindowsError(kCannotWrite, path);
  if (!written) DeleteFileW(LongPath(path).c_str());
  return written;
}

std::optional<FileId> IdentifyFile(const std::string& path) {
  HANDLE file = path == "-"
                    ? GetStdHandle(STD_INPUT_HANDLE)
                    : CreateFileW(LongPath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  if (path != "-") CloseHandle(file);
  if (!known) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

Result<int> detail::OpenInputSized(const std::string& path, std::size_t& size) {
  if (path == "-") {
    const int fd = _dup(0);
    if (fd < 0) return Error::FromErrno(kCannotOpen, "standard input");
    _setmode(fd, _O_BINARY);
    size = SizeHint(fd);
    return fd;
  }
  int fd = -1;
  if (const errno_t failed = _wsopen_s(&fd, LongPath(path).c_str(),
                                       _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0)) {
    errno = failed;
    return Error::FromErrno(kCannotOpen, path);
  }
  struct _stat64 st {};
  const bool known = _fstat64(fd, &st) == 0;
  if (!known || (st.st_mode & _S_IFMT) != _S_IFREG) {
    Error error = known ? Error{kCannotRead, path, "not a regular file"}
                        : Error::FromErrno(kCannotRead, path);
    _close(fd);
    return error;
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// A temporary file beside `path`, then MoveFileEx, which replaces the old file in one step.
// A read-only file is read-only on purpose and refused, as on POSIX systems, even where the
// system would let an administrator replace it.
Status WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  const std::wstring target = LongPath(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    errno = EACCES;
    return Error::FromErrno(kCannotWrite, path);
  }
  std::string temp;
  const int fd = CreateUniqueFile(FolderOf(path) + ".lrma-", temp);
  if (fd < 0) return WindowsError(kCannotWrite, path);
  const detail::NamedTemporary named(temp);
  Status status = WriteAll(fd, bytes, path);
  if (status && durability == Durability::Synced && _commit(fd) != 0)
    status = Error::FromErrno(kCannotWrite, path);
  if (_close(fd) != 0 && status) status = Error::FromErrno(kCannotWrite, path);
  const std::wstring wideTemp = LongPath(temp);
  const DWORD flags =
      MOVEFILE_REPLACE_EXISTING | (durability == Durability::Synced ? MOVEFILE_WRITE_THROUGH : 0);
  if (status && !MoveFileExW(wideTemp.c_str(), target.c_str(), flags))
    status = WindowsError(kCannotWrite, path);
  if (!status) DeleteFileW(wideTemp.c_str());
  return status;
}

// No unnamed files here: the pieces are gathered and written whole.
FileInPieces::FileInPieces(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {}

FileInPieces::~FileInPieces() = default;

void FileInPieces::Write(std::string_view bytes) {
  bytes_ += bytes;
}

void FileInPieces::Restart() {
  bytes_.clear();
}

Status FileInPieces::Finish() {
  return WriteFileAtomically(path_, bytes_, durability_);
}

}  // namespace listorama
