#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "cli/System.h"
#include "common/FileUtil.h"

namespace listorama {

namespace {

bool outputTakesEscapes = false;  // the console on standard output reads colour escapes
UINT consoleOutputPage = 0;       // the console's own, while the program has set UTF-8
void RestoreConsolePage() {
  if (consoleOutputPage != 0) SetConsoleOutputCP(consoleOutputPage);
}

std::atomic<bool>* interrupted = nullptr;
const std::atomic<bool>* oneFile = nullptr;
int interruptedStatus = 0;

// Runs on a thread of its own, while the conversion goes on.
BOOL WINAPI OnConsoleEvent(DWORD) {
  if (!oneFile->load() && !interrupted->exchange(true)) return TRUE;
  RemoveTemporaryFiles();
  RestoreConsolePage();
  std::_Exit(interruptedStatus);
}

// Whether the link `name` in `folder` leads to a file, not a folder.
bool IsFileTarget(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += '\\';
  path += name;
  const HANDLE file =
      CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// MakeFolders of a "\\?\" path without a closing separator, parents first.
std::error_code MakeFoldersAt(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return {};
  DWORD error = GetLastError();
  const std::size_t cut = path.rfind(L'\\');
  if (error == ERROR_PATH_NOT_FOUND && cut != std::wstring::npos && cut > 4) {
    std::wstring parent = path.substr(0, cut);
    if (parent.back() == L':') parent += L'\\';
    if (const std::error_code failed = MakeFoldersAt(parent)) return failed;
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    error = GetLastError();
  }
  // A drive's root, or anything that is there already, is fine if it is a folder.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? std::error_code()
                                                 : std::make_error_code(std::errc::not_a_directory);
  return {static_cast<int>(error), std::system_category()};
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(Utf8Text(argv[i]));
  LocalFree(argv);
  return args;
}

void PrepareStandardStreams() {
  // Text mode would write CR CR LF for the listings' own CR LF.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  // The console shows the bytes of --format text as UTF-8; it gets its own page back at exit,
  // since the setting outlives the program.
  const UINT page = GetConsoleOutputCP();
  if (page != 0 && page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    consoleOutputPage = page;
    std::atexit(RestoreConsolePage);
  }
  // Colour escapes are read by consoles of Windows 10 and later, once asked to.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  outputTakesEscapes = GetConsoleMode(out, &mode) != 0 &&
                       SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void CatchInterrupts(std::atomic<bool>& stop, const std::atomic<bool>& converting, int exitStatus) {
  interrupted = &stop;
  oneFile = &converting;
  interruptedStatus = exitStatus;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

TerminalSize StandardOutputSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool StandardOutputTakesEscapes() {
  return outputTakesEscapes;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wide = WideText(name);
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  value.resize(length);
  return Utf8Text(value);
}

Status PageText(const std::string& command, const std::string&) {
  return Error{"cannot start the pager", command, "listorama-cli pages only on POSIX systems"};
}

// Through "\\?\" paths, which std::filesystem does not use: a folder of MAX_PATH or more,
// or one named "con", is made as any other.
std::error_code MakeFolders(const std::string& folder) {
  std::wstring path = LongPath(folder);
  while (path.size() > 4 && path.back() == L'\\') path.pop_back();
  if (path.back() == L':') path += L'\\';  // a drive's root
  return MakeFoldersAt(path);
}

std::error_code FolderAccess(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(LongPath(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return {static_cast<int>(GetLastError()), std::system_category()};
  // The read-only attribute of a folder does not stop files being made in it; its ACL does,
  // and only the first write can tell.
  return {};
}

// The folder's own list gives each entry's kind, so no entry needs a look-up of its own
// (which, through std::filesystem, lost paths of MAX_PATH or more and names such as
// "nul.tap"), except a link whose name is wanted.
std::optional<std::string> ReadFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                                      bool (*wanted)(std::string_view name)) {
  std::wstring pattern = LongPath(folder);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;  // a root without entries
    return std::system_category().message(static_cast<int>(error));
  }
  do {
    const std::wstring_view wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    std::string name = Utf8Text(wide);
    const DWORD attributes = found.dwFileAttributes;
    // Links and junctions; other reparse points (deduplicated, cloud files) are what their
    // attributes say.
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                      (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                       found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    EntryKind kind = EntryKind::File;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      kind = link ? EntryKind::Other : EntryKind::Folder;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
      kind = EntryKind::Other;
    else if (link && (!wanted || !wanted(name) || !IsFileTarget(folder, name)))
      kind = EntryKind::Other;
    entries.push_back({std::move(name), kind});
  } while (FindNextFileW(find, &found));
  const DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return std::system_category().message(static_cast<int>(error));
  return std::nullopt;
}

}  // namespace listorama
