// Whole-file reads and all-or-nothing writes, with error texts a user understands; file
// names everywhere in UTF-8. The calls that differ by system live in FilePosix.cpp and
// FileWindows.cpp, the rest in FileUtil.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/PieceSink.h"
#include "common/Result.h"

namespace listorama {

// What failed, as an Error says it. A caller that tries another name when a file cannot be
// opened tests for kCannotOpen.
inline constexpr const char* kCannotOpen = "cannot open";
inline constexpr const char* kCannotRead = "cannot read";
inline constexpr const char* kCannotWrite = "cannot write";

// What a read does with the bytes of a file beyond its limit.
enum class Beyond { Ignore, Fail };

// Opens `path` for reading, without blocking: "-" stands for standard input (a duplicate of
// it, to close as any other). Any other input must be a regular file, since a FIFO would
// block and a device may never end. Fails as "cannot open PATH: reason" or "cannot read
// PATH: not a regular file".
Result<int> OpenInput(const std::string& path);

// The first `maxBytes` bytes from `fd` (all of them by default), which it leaves open; the
// rest is not read, or with Beyond::Fail makes the read fail as "cannot read PATH: larger
// than N bytes". Other failures read "cannot read PATH: reason".
Result<std::string> ReadInput(int fd, const std::string& path,
                              std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                              Beyond beyond = Beyond::Ignore);

// OpenInput, then ReadInput.
Result<std::string> ReadWholeFile(const std::string& path,
                                  std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                                  Beyond beyond = Beyond::Ignore);

// Whether a write waits until its bytes are on the disk. Batches of thousands of files skip
// that per file and flush the file system once at the end; WritebackStarted has the disk
// begin on each file as soon as it is written, so that the closing flush finds little left.
// Replacing a file by rename already keeps the old contents or the complete new ones after
// a crash of the program; only a power failure needs Synced.
enum class Durability { Synced, Unsynced, WritebackStarted };

// Asks the system to start writing the file's data to the disk now, without waiting for it
// (sync_file_range with SYNC_FILE_RANGE_WRITE). A hint: where it cannot, nothing happens.
void StartWriteback(int fd);

// Writes `bytes` to `path` as careful editors do (common/ReplaceFile.cpp). A symbolic link
// is followed and what it points to written. An ordinary file is replaced all at once by a
// new one beside it (unnamed until complete where the system allows) that takes over its
// mode and owner, so it is either left as it was or holds the complete new contents. A
// device, a FIFO or other non-regular file, a file with several hard links, one whose owner
// cannot be kept and one in a folder that takes no new file are written in place once
// every byte is at hand. A file without write permission (for the superuser too, when no
// one may write it) is refused. Fails as "cannot write PATH: reason" and then leaves no
// temporary file.
Status WriteFileAtomically(const std::string& path, std::string_view bytes,
                           Durability durability = Durability::Synced);

#ifndef _WIN32
// Writes `bytes` to `path` where nothing has that name yet (common/ReplaceFile.cpp): a file
// written unnamed and linked in under the name once complete, one change of the folder and
// no look-up of the name before it: with thousands of files landing in one folder, each
// look-up of a name not there yet waits for the folder's lock. The mode is 0666 less the
// umask; `durability` Unsynced or WritebackStarted. Gives true when done, false, having
// changed nothing, when not possible here (the name exists, even as a link, or the file
// system or /proc cannot do it). Fails as "cannot write PATH: reason".
Result<bool> WriteNewFile(const std::string& path, std::string_view bytes, Durability durability);
#endif

// A file written in pieces as they are made, put in place by Finish as WriteFileAtomically
// puts its bytes, so a large output is never held whole: where `path` names nothing yet
// the pieces go into an unnamed file beside it that Finish links in (common/ReplaceFile.cpp);
// anything else (an existing file, a link, a device, a system without unnamed files) has
// them gathered here and written by WriteFileAtomically. Destroyed unfinished, it leaves
// `path` as it was and no file behind.
class FileInPieces final : public PieceSink {
 public:
  FileInPieces(std::string path, Durability durability);
  FileInPieces(const FileInPieces&) = delete;
  FileInPieces& operator=(const FileInPieces&) = delete;
  ~FileInPieces() override;

  // A failure is kept for Finish.
  void Write(std::string_view bytes) override;
  void Restart() override;
  // Fails as "cannot write PATH: reason", with the first failure of a piece as well.
  Status Finish();

 private:
  std::string path_;
  Durability durability_;
  int fd_ = -1;        // the unnamed file, or -1: the pieces are gathered in bytes_
  std::string bytes_;  // gathered
  Status status_;      // the first failure of a piece, if any
};

// Removes every temporary file that a write has named and not yet put in place. Safe in a
// signal handler, which calls it before it ends the program.
void RemoveTemporaryFiles();

// Writes all of `bytes` to the open file `fd`, resuming after interruptions and partial
// writes. Fails as "cannot write PATH: reason".
Status WriteAll(int fd, std::string_view bytes, const std::string& path);

// A file's identity, which every path and link to it shares: its device and inode.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend auto operator<=>(const FileId&, const FileId&) = default;
};

// The identity of the file that `path` names, symbolic links followed ("-": standard
// input); nullopt when there is none. An output with the identity of an input would
// destroy that input, so writers compare them first.
std::optional<FileId> IdentifyFile(const std::string& path);

// The characters that end a folder's name in a path, the system's own first: '/', and on
// Windows '\\' and '/' (and the ':' of a drive, "C:game.z80").
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/:";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif
inline bool IsPathSeparator(char c) {
  return kPathSeparators.find(c) != std::string_view::npos;
}

// The folder that holds `path`, with its closing separator: "out/game.rtf" -> "out/", and
// "./" for a bare name. Temporary files go there, so that a rename stays on one file system.
std::string FolderOf(const std::string& path);

// The last component of `path`, after its last separator: "out/game.rtf" -> "game.rtf"; all of a
// bare name, nothing of "out/".
std::string_view NameOf(std::string_view path);

// Whether `name` ends in `ending`, given in lower case, in any letter case: "GAME.Tzx" ends
// in ".tzx".
bool EndsWithAnyCase(std::string_view name, std::string_view ending);

// A UTF-8 name as a path and back. std::filesystem takes a narrow string on Windows in the
// ANSI code page, which cannot spell most names; these keep every letter.
std::filesystem::path PathOf(const std::string& name);
std::string PathText(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-8 to the UTF-16 that Windows' wide calls take, and back; bytes that are not UTF-8
// become U+FFFD.
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);
// `path` as the wide calls take it whatever its length and name: "\\?\" and the absolute
// path, which MAX_PATH does not limit and in which "nul.tap" or "con" is a file, not a
// device. A path already in that form, or in the device form "\\.\", stays as it is.
std::wstring LongPath(std::string_view path);
#endif

// std::fopen of a UTF-8 name.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Creates a new, empty file "PREFIX..." in the temporary folder ($TMP, else $TMPDIR, else
// /tmp; on Windows %TMP%, else %TEMP%, else the system's), exclusively, so that no other
// process can claim the name first, and gives its name. Fails as "cannot write FOLDER:
// reason".
Result<std::string> CreateTemporaryFile(const std::string& prefix);

// Makes a new folder that only the user may enter, "PREFIX..." inside the user's runtime
// folder when that is private ($XDG_RUNTIME_DIR), else the temporary folder, under a name
// no one can take first; gives its name.
Result<std::string> CreatePrivateFolder(const std::string& prefix);

// Writes `bytes` to the new file `path`, which only the user may read; never over a file or
// a link already there. A failed write leaves no file.
Status WritePrivateFile(const std::string& path, std::string_view bytes);

// The mode a new file gets (0666 less the umask). Call it once before writing from several
// threads: the umask can only be read by changing it for a moment.
unsigned NewFileMode();

}  // namespace listorama
