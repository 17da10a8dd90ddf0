// Shared helpers of the CLI tests: a scratch folder, file reads and writes, and small
// program fixtures built in code.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "engine/ListingState.h"
#include "support/TempDir.h"

namespace listorama::testing {

class CliFixture : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args, const CliEnvironment& environment = {});
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  const test::TempDir temp_;
  const std::string dir_ = temp_.path().string();
  std::ostringstream out_, err_;
};

// Creates missing parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names of the files below `folder`, relative to it, sorted.
std::vector<std::string> ListFiles(const std::string& folder);

// A 48K Spectrum image holding 10 PRINT "hi" (with `text` in place of hi).
std::string SpectrumImage(const std::string& text = "hi");
// The same as a .sna snapshot: 27 bytes of registers, then the RAM.
std::string SpectrumSna(const std::string& text = "hi");

// The example program files of the project; empty, with the test failed, when absent.
std::string ExamplePath(const std::string& name);

// What the engine makes of `file` with `options`: the RTF the desktop program writes.
std::string EngineListing(const std::string& file, const ListingOptions& options);

}  // namespace listorama::testing
