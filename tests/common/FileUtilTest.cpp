#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/FileUtil.h"
#include "support/TempDir.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  const test::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(FileUtilTest, WritesReadsAndReplacesKeepingThePermissions) {
  for (const auto durability : {Durability::Synced, Durability::Unsynced}) {
    ASSERT_TRUE(WriteFileAtomically(Path("a"), std::string("x\0y", 3), durability));
    const Result<std::string> bytes = ReadWholeFile(Path("a"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("x\0y", 3));
  }
  ASSERT_EQ(chmod(Path("a").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("a"), "shorter"));
  struct stat st {};
  ASSERT_EQ(stat(Path("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  const Result<std::string> bytes = ReadWholeFile(Path("a"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, "shorter");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left beside it
}

TEST_F(FileUtilTest, ReadStopsAtTheLimit) {
  const std::string data(200000, 'x');  // more than one chunk
  ASSERT_TRUE(WriteFileAtomically(Path("a"), data));
  for (const std::size_t limit : {std::size_t{0}, std::size_t{5}, std::size_t{65536},
                                  std::size_t{70000}, data.size(), data.size() + 1}) {
    SCOPED_TRACE(limit);
    const Result<std::string> bytes = ReadWholeFile(Path("a"), limit);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, data.substr(0, limit));
  }
  // Refused instead of cut: a limit that is the most a file of its kind can hold.
  for (const std::size_t limit : {std::size_t{5}, data.size() - 1}) {
    SCOPED_TRACE(limit);
    const Result<std::string> refused = ReadWholeFile(Path("a"), limit, Beyond::Fail);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message(),
              "cannot read " + Path("a") + ": larger than " + std::to_string(limit) + " bytes");
  }
  const Result<std::string> whole = ReadWholeFile(Path("a"), data.size(), Beyond::Fail);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, data);
}

// A file is read to its end whatever size it gives: its own, around the chunks a read of
// unknown size takes, or none at all (the system's files in /proc say 0 and hold text).
TEST_F(FileUtilTest, ReadsWholeFilesWhateverSizeTheyGive) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                 std::size_t{65536}, std::size_t{65537}, std::size_t{131073}}) {
    SCOPED_TRACE(size);
    std::string data(size, 'x');
    if (size > 0) data.back() = 'y';
    ASSERT_TRUE(WriteFileAtomically(Path("a"), data));
    const Result<std::string> bytes = ReadWholeFile(Path("a"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, data);
  }
  struct stat st {};
  ASSERT_EQ(stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  const Result<std::string> status = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->rfind("Name:", 0), 0u);
  EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

// A FIFO blocked the read until a writer came, /dev/zero never ended: only regular files
// are read, and "-" stands for standard input.
TEST_F(FileUtilTest, OnlyRegularFilesOrStandardInputAreRead) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  for (const std::string& path : {Path("fifo"), std::string("/dev/zero"), dir_.string()}) {
    SCOPED_TRACE(path);
    const Result<std::string> bytes = ReadWholeFile(path);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), (Error{kCannotRead, path, "not a regular file"}));
  }

  ASSERT_TRUE(WriteFileAtomically(Path("in"), "from stdin"));
  const int saved = dup(STDIN_FILENO);
  const int in = open(Path("in").c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  dup2(in, STDIN_FILENO);
  close(in);
  const Result<std::string> bytes = ReadWholeFile("-", 4);
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(bytes) << bytes.error().Message();
  EXPECT_EQ(*bytes, "from");
}

// What the size that a file gives ahead cannot tell: standard input already read in part
// holds less than its size, and is read to its end all the same. An input is opened
// without blocking (for the check of its kind) but read blocking, as files are.
TEST_F(FileUtilTest, InputsAreReadFromWhereTheyStandToTheirEnd) {
  ASSERT_TRUE(WriteFileAtomically(Path("in"), "from stdin"));
  const int saved = dup(STDIN_FILENO);
  const int in = open(Path("in").c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  ASSERT_EQ(lseek(in, 5, SEEK_SET), 5);
  dup2(in, STDIN_FILENO);
  close(in);
  const Result<std::string> rest = ReadWholeFile("-");
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(rest) << rest.error().Message();
  EXPECT_EQ(*rest, "stdin");

  const Result<int> fd = OpenInput(Path("in"));
  ASSERT_TRUE(fd);
  EXPECT_EQ(fcntl(*fd, F_GETFL) & O_NONBLOCK, 0);
  close(*fd);
}

TEST_F(FileUtilTest, FailuresNameThePathAndLeaveNothingBehind) {
  const Result<std::string> missing = ReadWholeFile(Path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), (Error{kCannotOpen, Path("missing"), "No such file or directory"}));
  const Result<std::string> folder = ReadWholeFile(dir_.string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().Message().rfind("cannot read " + dir_.string() + ": ", 0), 0u);

  // A target that is a folder cannot be replaced; the folder stays as it was.
  fs::create_directory(Path("folder"));
  const Status intoFolder = WriteFileAtomically(Path("folder"), "data");
  ASSERT_FALSE(intoFolder);
  EXPECT_EQ(intoFolder.error().Message().rfind("cannot write " + Path("folder") + ": ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  const Status nowhere = WriteFileAtomically(Path("none/x"), "data");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().Message(),
            "cannot write " + Path("none/x") + ": No such file or directory");
  EXPECT_EQ(Entries(), 1u);
}

TEST(FileUtil, WriteAllReportsAFailedWrite) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const Status full = WriteAll(fd, "data", "/dev/full");
  close(fd);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().Message(), "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(WriteAll(-1, "", "nothing"));  // nothing to write is no failure
}

TEST(FileUtil, FolderOfKeepsTheClosingSlashAndNameOfTheRest) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"game.rtf", "./", "game.rtf"}, {"out/game.rtf", "out/", "game.rtf"},
      {"/game.rtf", "/", "game.rtf"}, {"a/b.d/c", "a/b.d/", "c"},
      {"out/", "out/", ""},           {"", "./", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(NameOf(c.path), c.name);
  }
}

TEST(FileUtil, EndsWithAnyCaseIgnoresTheNamesLetterCase) {
  const struct {
    const char* name;
    const char* ending;
    bool ends;
  } cases[] = {
      {"game.tzx", ".tzx", true}, {"GAME.TZX", ".tzx", true}, {"g.TzX", ".tzx", true},
      {".tzx", ".tzx", true},     {"tzx", ".tzx", false},     {"game.tzx.gz", ".tzx", false},
      {"game.tar", ".tar", true}, {"game.TAR", ".tar", true}, {"", ".tar", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EndsWithAnyCase(c.name, c.ending), c.ends);
  }
}

// Here a name is its bytes: a backslash is a letter, and what is not UTF-8 stays as it is.
TEST(FileUtil, NamesAreBytesOnPosix) {
  EXPECT_EQ(FolderOf("a\\b.rtf"), "./");
  EXPECT_EQ(NameOf("a\\b.rtf"), "a\\b.rtf");
  EXPECT_FALSE(IsPathSeparator('\\'));
  for (const std::string name : {"a\\b/\xFF\xFE.z80", "sp\xC3\xA9l/\xE6\x97\xA5.tap"}) {
    EXPECT_EQ(PathText(PathOf(name)), name);
    EXPECT_EQ(PathOf(name).native(), name);
  }
}

}  // namespace
}  // namespace listorama
