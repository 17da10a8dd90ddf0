#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/System.h"
#include "common/FileUtil.h"

namespace listorama {

namespace {

UINT consoleOutputPage = 0;  // the console's own, while the program has set UTF-8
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

std::error_code FolderAccess(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(WideText(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return {static_cast<int>(GetLastError()), std::system_category()};
  // The read-only attribute of a folder does not stop files being made in it; its ACL does,
  // and only the first write can tell.
  return {};
}

std::optional<std::string> ReadFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                                      bool (*wanted)(std::string_view name)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(PathOf(folder), ec);
  if (ec) return ec.message();
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    std::string name = PathText(it->path().filename());
    std::error_code statError;
    EntryKind kind = EntryKind::Other;
    if (it->is_directory(statError) && !it->is_symlink(statError))
      kind = EntryKind::Folder;
    else if ((!it->is_symlink(statError) || (wanted && wanted(name))) &&
             it->is_regular_file(statError))
      kind = EntryKind::File;
    entries.push_back({std::move(name), kind});
  }
  if (ec) return ec.message();
  return std::nullopt;
}

}  // namespace listorama
