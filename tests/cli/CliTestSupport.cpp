#include "CliTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "import/Import.h"

namespace fs = std::filesystem;

namespace listorama::testing {

int CliFixture::Run(std::vector<std::string> args, const CliEnvironment& environment) {
  out_.str("");
  err_.str("");
  return RunCli(args, out_, err_, environment);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (const fs::path parent = fs::path(path).parent_path(); !parent.empty())
    fs::create_directories(parent);
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) {
  return fs::exists(path);
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string SpectrumImage(const std::string& text) {
  constexpr int kProg = 23755;
  std::string image(49152, '\0');
  std::string line = {0, 10, 0, 0, char(0xF5), '"'};  // line 10, length below; PRINT "
  line += text;
  line += {'"', 13};  // " ENTER
  line[2] = static_cast<char>(line.size() - 4);
  image.replace(kProg - 0x4000, line.size(), line);
  const int vars = kProg + static_cast<int>(line.size());
  image[23635 - 0x4000] = char(kProg & 0xFF);  // PROG
  image[23636 - 0x4000] = char(kProg >> 8);
  image[23627 - 0x4000] = char(vars & 0xFF);  // VARS
  image[23628 - 0x4000] = char(vars >> 8);
  return image;
}

std::string SpectrumSna(const std::string& text) {
  return std::string(27, '\0') + SpectrumImage(text);
}

std::string ExamplePath(const std::string& name) {
  const std::string path = std::string(LISTORAMA_SOURCE_DIR) + "/examples/" + name;
  if (fs::exists(path)) return path;
  // The examples are part of the tree: a missing one is a fault, not a reason to skip.
  ADD_FAILURE() << "examples/" << name << " is missing";
  return {};
}

std::string EngineListing(const std::string& file, const ListingOptions& options) {
  ListingState state;
  if (const Result<std::string> loaded =
          LoadProgramFile(file, state.memoryImage, state.machineKind, &state.machineClass);
      !loaded)
    ADD_FAILURE() << loaded.error().Message();
  state.options = options;
  return RenderListing(state);
}

}  // namespace listorama::testing
