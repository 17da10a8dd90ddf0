#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

TerminalSize StandardOutputSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

bool StandardOutputTakesEscapes() {
  return true;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

Status PageText(const std::string& command, const std::string& text) {
  // The pager's environment is made before the fork: only async-signal-safe calls may
  // follow it while the drawing library's thread may hold a lock. As git does, less is
  // told to show colours and to stay out of the way where the user has not said otherwise.
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) variables.emplace_back(*v);
  if (!std::getenv("LESS")) variables.emplace_back("LESS=FRX");
  if (!std::getenv("LV")) variables.emplace_back("LV=-c");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string shell = "sh", dashC = "-c", line = command;
  char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};

  int fds[2];
  if (pipe(fds) != 0) return Error{"cannot start the pager", command, std::strerror(errno)};
  // While the pager runs, Ctrl-C is its business (less takes it to stop a search), and a
  // pager quit early is only an end of reading.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{}, oldPipe{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGPIPE, &ignore, &oldPipe);
  const auto restore = [&] {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
  };
  const pid_t pid = fork();
  if (pid == 0) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM})
      sigaction(signal, &standard, nullptr);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    execve("/bin/sh", argv, envp.data());
    _exit(127);
  }
  const int failure = errno;
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    restore();
    return Error{"cannot start the pager", command, std::strerror(failure)};
  }
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = write(fds[1], text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the pager has quit
    at += static_cast<std::size_t>(n);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  restore();
  // The shell's "command not found": nothing was shown.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return Error{"cannot start the pager", command, "command not found"};
  return {};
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
