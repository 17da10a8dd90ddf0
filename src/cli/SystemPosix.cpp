#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/System.h"
#include "common/FileUtil.h"

namespace listorama {

namespace {
std::atomic<bool>* interrupted = nullptr;
const std::atomic<bool>* oneFile = nullptr;
int interruptedStatus = 0;
extern "C" void OnInterrupt(int) {
  if (!oneFile->load() && !interrupted->exchange(true)) return;
  RemoveTemporaryFiles();
  _exit(interruptedStatus);
}
}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

void CatchInterrupts(std::atomic<bool>& stop, const std::atomic<bool>& converting, int exitStatus) {
  interrupted = &stop;
  oneFile = &converting;
  interruptedStatus = exitStatus;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

std::error_code FolderAccess(const std::string& folder) {
  if (access(folder.c_str(), W_OK | X_OK) != 0) return {errno, std::generic_category()};
  return {};
}

std::error_code MakeFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && !std::filesystem::is_directory(folder, ec))
    ec = std::make_error_code(std::errc::not_a_directory);
  return ec;
}

std::optional<std::string> ReadFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                                      bool (*wanted)(std::string_view name)) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::strerror(errno);
  // Room for the entries at once, where the folder's size tells roughly how many it holds
  // (tmpfs counts 20 bytes an entry, ext4 at least 12): growing the list page by page into
  // memory not yet touched took an eighth of the reading of a large folder. Only a hint.
  struct stat own {};
  if (fstat(dirfd(dir), &own) == 0 && own.st_size > 0)
    entries.reserve(entries.size() +
                    static_cast<std::size_t>(std::min<off_t>(own.st_size / 12, 1 << 18)));
  std::optional<std::string> failure;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) {
      if (errno != 0) failure = std::strerror(errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The kind the folder records spares a look-up per entry; only a link, or a file system
    // that records none, needs one.
    EntryKind kind = entry->d_type == DT_DIR   ? EntryKind::Folder
                     : entry->d_type == DT_REG ? EntryKind::File
                                               : EntryKind::Other;
    bool link = entry->d_type == DT_LNK;
    struct stat st {};
    if (entry->d_type == DT_UNKNOWN &&
        fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      kind = S_ISDIR(st.st_mode)   ? EntryKind::Folder
             : S_ISREG(st.st_mode) ? EntryKind::File
                                   : EntryKind::Other;
      link = S_ISLNK(st.st_mode);
    }
    if (link && wanted && wanted(name) && fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 &&
        S_ISREG(st.st_mode))
      kind = EntryKind::File;
    entries.push_back({std::string(name), kind});
  }
  closedir(dir);
  return failure;
}

}  // namespace listorama
