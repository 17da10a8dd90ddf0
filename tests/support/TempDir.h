// The tests' scratch folder.
#pragma once

#include <filesystem>
#include <string>

namespace listorama::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the
// end, folders a test made unreadable or unwritable included. Throws when none can be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace listorama::test
