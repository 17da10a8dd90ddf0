#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"
#include "app/Save.h"

namespace listorama {
namespace {

using test::AllBytes;
using test::MessageOf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(RtfExtensionTest, AddedOnlyWhenTheNameHasNoExtension) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"/out/list", "/out/list.RTF"},
      {"/out/list.rtf", "/out/list.rtf"},
      {"/out/list.html", "/out/list.html"},
      {"/out/list.tx", "/out/list.tx.RTF"},    // two characters after the dot are no extension
      {"/old.dir/list", "/old.dir/list.RTF"},  // a dot in a folder name never counts
      {"abcd", "abcd.RTF"},                    // four characters or fewer: always
      {"a.rt", "a.rt.RTF"},
      {"a.rtf", "a.rtf"},
      {".abcd", ".abcd.RTF"},  // the first character is never looked at
      {"", ".RTF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithRtfExtension(c.name), c.expected);
  }
}

TEST(SuggestedNameTest, TheProgramsNameWithALowerCaseEndingInItsFolder) {
  const struct {
    const char* programFile;
    const char* tapeName;
    const char* ending;
    const char* expected;
  } cases[] = {
      {"/games/Manic Miner.TAP", "", ".rtf", "/games/Manic Miner.rtf"},
      {"game.z80", "", ".pdf", "./game.pdf"},
      {"/old.dir/noext", "", ".rtf", "/old.dir/noext.rtf"},
      {"/t/.hidden", "", ".txt", "/t/.hidden.txt"},
      // A tape program's own name, its padding dropped and no folder or control code in it.
      {"/t/tapes.zip", "GUN GAMES ", ".rtf", "/t/GUN GAMES.rtf"},
      {"/t/a.tap", "1/2\x01\x7F", ".png", "/t/1_2__.png"},
      {"/t/a.tap", "   ", ".rtf", "/t/a.rtf"},  // a blank name says nothing
      {"/t/a.tap", "..", ".rtf", "/t/a.rtf"},
      {"", "", ".rtf", ""},  // nothing open, nothing to suggest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programFile + std::string(" ") + c.tapeName);
    EXPECT_EQ(SuggestedName(c.programFile, c.tapeName, c.ending), c.expected);
  }
}

TEST(SaveListingAsTest, CopiesEveryByteAndReplacesALongerFile) {
  TempDir dir;
  const std::string listing = dir / "lrma1";
  WriteBytes(listing, AllBytes());

  EXPECT_EQ(MessageOf(SaveListingAs(listing, dir / "first", true)), "");
  EXPECT_EQ(ReadBytes(dir / "first.RTF"), AllBytes());
  EXPECT_FALSE(test::Exists(dir / "first"));

  // An existing, longer file keeps nothing of its old tail; no rule: the name as given.
  WriteBytes(dir / "old.rtf", std::string(5000, 'x'));
  EXPECT_EQ(MessageOf(SaveListingAs(listing, dir / "old.rtf", false)), "");
  EXPECT_EQ(ReadBytes(dir / "old.rtf"), AllBytes());
}

// Saving the listing over the program it came from destroyed the program.
TEST(SaveListingAsTest, TheProgramFileUnderAnyNameIsRefused) {
  TempDir dir;
  const std::string listing = dir / "lrma1";
  WriteBytes(listing, AllBytes());
  const std::string program = dir / "game.z80";
  WriteBytes(program, "the program");
  ASSERT_EQ(symlink(program.c_str(), (dir / "link.z80").c_str()), 0);
  ASSERT_EQ(link(program.c_str(), (dir / "hard.z80").c_str()), 0);
  for (const std::string& target :
       {program, dir / "link.z80", dir / "hard.z80", dir / "./game.z80"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(MessageOf(SaveListingAs(listing, target, true, program)),
              "The listing could not be saved as " + target + ": it is the program file " +
                  program + " that the listing shows");
    EXPECT_EQ(ReadBytes(program), "the program");
  }
  // Any other file is saved over as before.
  WriteBytes(dir / "other.rtf", "old");
  EXPECT_EQ(MessageOf(SaveListingAs(listing, dir / "other.rtf", true, program)), "");
  EXPECT_EQ(ReadBytes(dir / "other.rtf"), AllBytes());
}

TEST(SaveListingAsTest, UnwritableTargetIsReportedAndWritesNothing) {
  TempDir dir;
  const std::string listing = dir / "lrma1";
  WriteBytes(listing, AllBytes());
  WriteBytes(dir / "plain", "a file, not a folder");
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {
      {dir / "missing/list", "No such file or directory"},
      {dir / "plain/list", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = MessageOf(SaveListingAs(listing, c.name, true));
    EXPECT_NE(message.find(c.name + ".RTF"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "a file, not a folder");
}

TEST(SaveListingAsTest, MissingListingLeavesAnExistingFileAsItWas) {
  TempDir dir;
  WriteBytes(dir / "keep.rtf", "the user's own document");
  const std::string message = MessageOf(SaveListingAs(dir / "lrma-gone", dir / "keep.rtf", true));
  EXPECT_NE(message.find(dir / "lrma-gone"), std::string::npos) << message;
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(dir / "keep.rtf"), "the user's own document");
}

// A folder the saving user may not write to, with a file in it. Root writes anywhere, so
// then the save runs in a child that has given up root.
TEST(SaveListingAsTest, ReadOnlyFolderLeavesAnExistingFileAsItWas) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().string().c_str(), 0755), 0);
  const std::string listing = dir / "lrma1";
  WriteBytes(listing, AllBytes());
  ASSERT_EQ(mkdir((dir / "locked").c_str(), 0755), 0);
  const std::string target = dir / "locked/keep.rtf";
  WriteBytes(target, "the user's own document");
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0555), 0);

  std::string message;
  if (geteuid() != 0) {
    message = MessageOf(SaveListingAs(listing, target, true));
  } else {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
      const std::string m = MessageOf(SaveListingAs(listing, target, true));
      const bool written = write(fds[1], m.data(), m.size()) == static_cast<ssize_t>(m.size());
      _exit(written ? 0 : 1);
    }
    close(fds[1]);
    char buffer[1024];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
      message.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_NE(message.find(target), std::string::npos) << message;
  EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(target), "the user's own document");
  chmod((dir / "locked").c_str(), 0755);
}

}  // namespace
}  // namespace listorama
