#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/Cli.h"
#include "engine/Interface.h"

namespace listorama {
namespace {

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lrmaclitestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A 48K image holding 10 PRINT "hi".
  static std::string SpectrumImage() {
    std::string image(49152, '\0');
    const std::string line = {0, 10, 6, 0, char(0xF5), '"', 'h', 'i', '"', 13};
    image.replace(23755 - 0x4000, line.size(), line);
    image[23635 - 0x4000] = char(23755 & 0xFF);
    image[23636 - 0x4000] = char(23755 >> 8);
    image[23627 - 0x4000] = char((23755 + line.size()) & 0xFF);
    image[23628 - 0x4000] = char((23755 + line.size()) >> 8);
    return image;
  }
  static std::string Expected(const std::string& image, MachineKind kind, ListingOptions o) {
    ListingState s;
    s.machineKind = kind;
    std::copy(image.begin(), image.end(), s.memoryImage.begin());
    s.options = o;
    return RenderListing(s);
  }

  std::string dir_;
  std::ostringstream out_, err_;
};

TEST_F(CliTest, ListsRawImageWithOptions) {
  Write(Path("prog.bin"), SpectrumImage());
  ASSERT_EQ(Run({"--set", "bandw=1", "--set", "padlines=false", "--set", "column32=6", "--image",
                 "spectrum", Path("prog.bin")}),
            kExitOk)
      << err_.str();
  ListingOptions o;
  o.bandw = 1;
  o.padlines = 0;
  o.column32 = 6;
  EXPECT_EQ(out_.str(), Expected(SpectrumImage(), MachineKind::Spectrum, o));
}

TEST_F(CliTest, ShortImageFillsAsFarAsItReaches) {
  std::string image = SpectrumImage().substr(0, 23755 - 0x4000 + 10);
  Write(Path("short.bin"), image);
  ASSERT_EQ(Run({"-o", Path("out.rtf"), "--image", "spectrum", Path("short.bin")}), kExitOk);
  image.resize(49152, '\0');
  EXPECT_EQ(Read(Path("out.rtf")), Expected(image, MachineKind::Spectrum, {}));
}

TEST_F(CliTest, ProgramFileAndMemoryOut) {
  // A .sna: 27 bytes of registers, then the RAM.
  Write(Path("game.sna"), std::string(27, '\0') + SpectrumImage());
  ASSERT_EQ(Run({"--memory-out", Path("mem.bin"), Path("game.sna")}), kExitOk) << err_.str();
  EXPECT_EQ(Read(Path("mem.bin")), SpectrumImage());
  EXPECT_EQ(out_.str(), Expected(SpectrumImage(), MachineKind::Spectrum, {}));
}

TEST_F(CliTest, SettingsFileThenSet) {
  Write(Path("Listorama.ini"), "bandw 1\r\nfont 2\r\noutputcol 0 1 2 3\r\n");
  Write(Path("prog.bin"), SpectrumImage());
  ASSERT_EQ(Run({"--settings", Path("Listorama.ini"), "--set", "font=0", "--image", "spectrum",
                 Path("prog.bin")}),
            kExitOk)
      << err_.str();
  EXPECT_NE(out_.str().find("\\red1\\green2\\blue3;"), std::string::npos);
  EXPECT_NE(out_.str().find("\\fs12 \r\n"), std::string::npos);  // --set wins over the file
  EXPECT_EQ(out_.str().find("\\cf"), std::string::npos);
}

TEST_F(CliTest, ErrorsNameTheProblemAndWriteNothing) {
  Write(Path("prog.bin"), SpectrumImage());
  Write(Path("keep.rtf"), "old");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"unknown key", {"--set", "colour=1", "--image", "spectrum", Path("prog.bin")}, kExitUsage,
       "unknown option key 'colour'"},
      {"malformed integer", {"--set", "font=12x", "--image", "spectrum", Path("prog.bin")},
       kExitUsage, "option font takes an integer, not '12x'"},
      {"malformed flag", {"--set", "varcols=yes", "--image", "spectrum", Path("prog.bin")},
       kExitUsage, "option varcols takes true, false, 1 or 0"},
      {"no equals sign", {"--set", "font", "--image", "spectrum", Path("prog.bin")}, kExitUsage,
       "--set takes KEY=VALUE"},
      {"bad machine", {"--image", "c64", Path("prog.bin")}, kExitUsage, "--image"},
      {"missing image", {"--image", "zx81", Path("none.bin")}, kExitInputFailed,
       "No such file or directory"},
      {"missing program file", {Path("none.z80")}, kExitInputFailed, "none.z80"},
      {"missing settings", {"--settings", Path("none.ini"), Path("prog.bin")}, kExitInputFailed,
       "none.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-o", Path("keep.rtf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.status);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\n'), err_.str().size() - 1);  // one line
    EXPECT_EQ(Read(Path("keep.rtf")), "old");
  }
}

}  // namespace
}  // namespace listorama
