#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/FileUtil.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lrmafileutilXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST_F(FileUtilTest, WritesReadsAndReplacesKeepingThePermissions) {
  std::string error, bytes;
  for (const auto durability : {Durability::Synced, Durability::Unsynced}) {
    ASSERT_TRUE(WriteFileAtomically(Path("a"), std::string("x\0y", 3), error, durability));
    ASSERT_TRUE(ReadWholeFile(Path("a"), bytes, error));
    EXPECT_EQ(bytes, std::string("x\0y", 3));
  }
  ASSERT_EQ(chmod(Path("a").c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("a"), "shorter", error));
  struct stat st {};
  ASSERT_EQ(stat(Path("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(ReadWholeFile(Path("a"), bytes, error));
  EXPECT_EQ(bytes, "shorter");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left beside it
}

TEST_F(FileUtilTest, FailuresNameThePathAndLeaveNothingBehind) {
  std::string error, bytes;
  EXPECT_FALSE(ReadWholeFile(Path("missing"), bytes, error));
  EXPECT_EQ(error, "cannot open " + Path("missing") + ": No such file or directory");
  EXPECT_FALSE(ReadWholeFile(dir_.string(), bytes, error));
  EXPECT_EQ(error.rfind("cannot read " + dir_.string() + ": ", 0), 0u);

  // A target that is a folder cannot be replaced; the folder stays as it was.
  fs::create_directory(Path("folder"));
  EXPECT_FALSE(WriteFileAtomically(Path("folder"), "data", error));
  EXPECT_EQ(error.rfind("cannot write " + Path("folder") + ": ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_FALSE(WriteFileAtomically(Path("none/x"), "data", error));
  EXPECT_EQ(error, "cannot write " + Path("none/x") + ": No such file or directory");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace listorama
