// WriteFileAtomically keeps what its target was. Replacing by rename once turned a symbolic
// link into a plain file, a device node into a regular file, broke hard links, replaced
// read-only files, gave another user's file to root and could not save into a read-only
// folder at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/FileUtil.h"
#include "support/TempDir.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  struct stat Stat(const std::string& name, bool follow = true) const {
    struct stat st {};
    EXPECT_EQ(follow ? stat(Path(name).c_str(), &st) : lstat(Path(name).c_str(), &st), 0) << name;
    return st;
  }
  // Names in the folder other than `expected`: temporary files left behind.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  const test::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(ReplaceFileTest, LinksAreFollowedAndKept) {
  ASSERT_TRUE(fs::create_directory(Path("dots")));
  Write("real.ini", "old", 0600);
  ASSERT_EQ(symlink("../real.ini", Path("dots/Listorama.ini").c_str()), 0);  // relative
  ASSERT_EQ(symlink(Path("dots/Listorama.ini").c_str(), Path("chain").c_str()), 0);
  ASSERT_EQ(symlink("made.ini", Path("dangling").c_str()), 0);
  Write("a", "old a");
  ASSERT_EQ(link(Path("a").c_str(), Path("b").c_str()), 0);

  ASSERT_TRUE(WriteFileAtomically(Path("dots/Listorama.ini"), "new"));
  EXPECT_TRUE(S_ISLNK(Stat("dots/Listorama.ini", false).st_mode));
  EXPECT_EQ(Read("real.ini"), "new");
  EXPECT_EQ(Stat("real.ini").st_mode & 07777, 0600u);
  ASSERT_TRUE(WriteFileAtomically(Path("chain"), "newer"));
  EXPECT_TRUE(S_ISLNK(Stat("chain", false).st_mode));
  EXPECT_EQ(Read("real.ini"), "newer");

  // A link to a file not there yet makes that file.
  ASSERT_TRUE(WriteFileAtomically(Path("dangling"), "made"));
  EXPECT_TRUE(S_ISLNK(Stat("dangling", false).st_mode));
  EXPECT_EQ(Read("made.ini"), "made");

  // Both names of a hard-linked file see the new contents.
  ASSERT_TRUE(WriteFileAtomically(Path("a"), "new a"));
  EXPECT_EQ(Read("b"), "new a");
  EXPECT_EQ(Stat("a").st_nlink, 2u);
  EXPECT_EQ(Stat("a").st_ino, Stat("b").st_ino);
  EXPECT_EQ(Entries(), 7u);  // nothing left under a temporary name
}

TEST_F(ReplaceFileTest, NonRegularTargetsAreWrittenInPlace) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const int reader = open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(WriteFileAtomically(Path("fifo"), "through"));
  char buffer[16] = {};
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 7);
  close(reader);
  EXPECT_EQ(std::string(buffer), "through");
  EXPECT_TRUE(S_ISFIFO(Stat("fifo").st_mode));

  // What /dev/stdout stands for: a link whose text names no file.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_TRUE(WriteFileAtomically("/proc/self/fd/" + std::to_string(pipeEnds[1]), "piped"));
  close(pipeEnds[1]);
  EXPECT_EQ(read(pipeEnds[0], buffer, sizeof buffer), 5);
  close(pipeEnds[0]);
  EXPECT_EQ(std::string(buffer, 5), "piped");

  // A device node of our own, where the superuser may make one.
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser makes device nodes";
  ASSERT_EQ(mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("null"), "gone"));
  EXPECT_TRUE(S_ISCHR(Stat("null").st_mode));
  EXPECT_EQ(Stat("null").st_rdev, makedev(1, 3));
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(ReplaceFileTest, ReadOnlyFileIsRefusedEvenToTheSuperuser) {
  Write("keep", "the user's", 0444);
  const Status refused = WriteFileAtomically(Path("keep"), "new");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message(), "cannot write " + Path("keep") + ": Permission denied");
  EXPECT_EQ(Read("keep"), "the user's");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, ModeAndOwnerAreKept) {
  Write("theirs", "old", 0754);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Path("theirs").c_str(), 12345, 23456), 0);
  }
  const struct stat before = Stat("theirs");
  ASSERT_TRUE(WriteFileAtomically(Path("theirs"), "new"));
  const struct stat after = Stat("theirs");
  EXPECT_EQ(Read("theirs"), "new");
  EXPECT_EQ(after.st_mode & 07777, 0754u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// Runs `body` as a user without privileges (in a child when this is the superuser); gives
// false when that is impossible here.
bool AsOrdinaryUser(const std::function<bool()>& body) {
  if (geteuid() != 0) {
    EXPECT_TRUE(body());
    return true;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return true;
}

TEST_F(ReplaceFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("locked").c_str(), 0755), 0);
  Write("locked/open.ini", "old", 0666);
  ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
  const std::string path = Path("locked/open.ini");
  if (!AsOrdinaryUser([&] { return WriteFileAtomically(path, "new").ok(); }))
    GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(Read("locked/open.ini"), "new");
  EXPECT_EQ(Stat("locked/open.ini").st_mode & 07777, 0666u);
}

// A file written in pieces appears only when finished, whole, as WriteFileAtomically would
// have written it: a new name, a file there already, a link, a name taken meanwhile, a
// restart, and one given up or failing leaves nothing behind.
TEST_F(ReplaceFileTest, PiecesAppearWholeWhenFinished) {
  const mode_t mask = umask(022);
  umask(mask);
  Write("old.txt", "old", 0640);
  Write("real.txt", "real");
  ASSERT_EQ(symlink("real.txt", Path("link.txt").c_str()), 0);
  const struct {
    const char* name;
    const char* file;             // written
    const char* shows;            // where the bytes show
    mode_t mode;                  // of `shows` afterwards
    bool takenMeanwhile = false;  // another file takes the name before Finish
  } cases[] = {
      {"a new name", "new.txt", "new.txt", 0666 & ~mask},
      {"an existing file keeps its mode", "old.txt", "old.txt", 0640},
      {"a link is followed", "link.txt", "real.txt", 0644},
      {"a name taken meanwhile", "race.txt", "race.txt", 0644, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Entries();
    {
      FileInPieces file(Path(c.file), Durability::Unsynced);
      file.Write("dropped");
      file.Restart();
      file.Write("first ");
      file.Write("");
      file.Write("second");
      EXPECT_EQ(Entries(), before);  // nothing new shows before Finish
      if (c.takenMeanwhile) Write(c.file, "theirs");
      ASSERT_TRUE(file.Finish());
    }
    EXPECT_EQ(Read(c.shows), "first second");
    EXPECT_EQ(Stat(c.shows).st_mode & 07777, c.mode);
    EXPECT_EQ(Entries(), before + (Path(c.file) == Path("new.txt") || c.takenMeanwhile));
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));

  // Given up before Finish, and failing: nothing left, the old file as it was.
  const std::size_t before = Entries();
  {
    FileInPieces file(Path("gone.txt"), Durability::Unsynced);
    file.Write("never");
    FileInPieces old(Path("old.txt"), Durability::Unsynced);
    old.Write("never");
  }
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(Read("old.txt"), "first second");
  FileInPieces nowhere(Path("missing/x.txt"), Durability::Unsynced);
  nowhere.Write("x");
  const Status failed = nowhere.Finish();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Message(),
            "cannot write " + Path("missing/x.txt") + ": No such file or directory");
  EXPECT_EQ(Entries(), before);
}

// Runs `body` in a child that sees `folder` as a read-only mount, made in user and mount
// namespaces of its own, which need no privileges; gives false when this system allows
// neither.
bool OnReadOnlyMount(const std::string& folder, const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
    const auto put = [](const char* file, const std::string& text) {
      const int fd = open(file, O_WRONLY | O_CLOEXEC);
      const bool done =
          fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) close(fd);
      return done;
    };
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + uid + " 1") ||
        !put("/proc/self/gid_map", "0 " + gid + " 1") ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(77);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return true;
}

// A read-only file system was reported as "Permission denied", which sends the user to the
// file's mode and owner: the permission checks and a new file's refusal said EACCES where
// the system had said EROFS.
TEST_F(ReplaceFileTest, ReadOnlyFileSystemIsSaidSo) {
  Write("old.txt", "old");
  Write("locked.txt", "old", 0444);
  const auto says = [](const std::string& path, const Status& status) {
    const std::string want = "cannot write " + path + ": Read-only file system";
    const std::string got = status ? "written" : status.error().Message();
    if (got != want) std::fprintf(stderr, "%s\n  instead of %s\n", got.c_str(), want.c_str());
    return got == want;
  };
  const std::string folder = dir_.string();
  const bool mounted = OnReadOnlyMount(folder, [&] {
    bool right = true;
    for (const char* name : {"new.txt", "old.txt", "locked.txt"}) {
      right &= says(Path(name), WriteFileAtomically(Path(name), "new"));
      FileInPieces pieces(Path(name), Durability::Unsynced);
      pieces.Write("new");
      right &= says(Path(name), pieces.Finish());
    }
    const Result<bool> created = WriteNewFile(Path("new.txt"), "new", Durability::Unsynced);
    right &= says(Path("new.txt"), created ? Status{} : Status{created.error()});
    return right;
  });
  if (!mounted) GTEST_SKIP() << "no user namespaces here";
  EXPECT_EQ(Read("old.txt"), "old");
  EXPECT_EQ(Entries(), 2u);
}

}  // namespace
}  // namespace listorama
