// The command line of one conversion: options, formats, messages and exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "CliTestSupport.h"
#include "Version.h"
#include "cli/Cli.h"
#include "engine/ListingState.h"
#include "options/SettingsFile.h"

namespace listorama {
namespace {

using testing::CliFixture;
using testing::ExamplePath;
using testing::ReadFile;
using testing::SpectrumImage;
using testing::WriteFile;

class CliTest : public CliFixture {
 protected:
  static std::string Expected(const std::string& image, MachineKind kind, ListingOptions o) {
    ListingState s;
    s.machineKind = kind;
    std::copy(image.begin(), image.end(), s.memoryImage.begin());
    s.options = o;
    return RenderListing(s);
  }
};

TEST_F(CliTest, ListsRawImageWithOptions) {
  WriteFile(Path("prog.bin"), SpectrumImage());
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

TEST_F(CliTest, DashAsOutputIsStandardOutput) {
  WriteFile(Path("game.sna"), testing::SpectrumSna());
  const bool before = std::filesystem::exists("-");
  ASSERT_EQ(Run({"-o", "-", "--format", "text", Path("game.sna")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("PRINT \"hi\""), std::string::npos) << out_.str();
  EXPECT_EQ(std::filesystem::exists("-"), before);  // no file of that name made
}

TEST_F(CliTest, ShortImageFillsAsFarAsItReaches) {
  std::string image = SpectrumImage().substr(0, 23755 - 0x4000 + 10);
  WriteFile(Path("short.bin"), image);
  ASSERT_EQ(Run({"-o", Path("out.rtf"), "--image", "spectrum", Path("short.bin")}), kExitOk);
  image.resize(49152, '\0');
  EXPECT_EQ(ReadFile(Path("out.rtf")), Expected(image, MachineKind::Spectrum, {}));
}

TEST_F(CliTest, ProgramFileAndMemoryOut) {
  WriteFile(Path("game.sna"), testing::SpectrumSna());
  ASSERT_EQ(Run({"--memory-out", Path("mem.bin"), Path("game.sna")}), kExitOk) << err_.str();
  EXPECT_EQ(ReadFile(Path("mem.bin")), SpectrumImage());
  EXPECT_EQ(out_.str(), Expected(SpectrumImage(), MachineKind::Spectrum, {}));
}

TEST_F(CliTest, SettingsFileThenSet) {
  WriteFile(Path("Listorama.ini"), "bandw 1\r\nfont 2\r\noutputcol 0 1 2 3\r\n");
  WriteFile(Path("prog.bin"), SpectrumImage());
  ASSERT_EQ(Run({"--settings", Path("Listorama.ini"), "--set", "font=0", "--image", "spectrum",
                 Path("prog.bin")}),
            kExitOk)
      << err_.str();
  EXPECT_NE(out_.str().find("\\red1\\green2\\blue3;"), std::string::npos);
  EXPECT_NE(out_.str().find("\\fs12 \r\n"), std::string::npos);  // --set wins over the file
  EXPECT_EQ(out_.str().find("\\cf"), std::string::npos);
}

// A column limit past the widest is clamped, however it is given; so a padded listing stays
// small instead of running out of memory.
TEST_F(CliTest, ColumnLimitHasOneRangeEverywhere) {
  WriteFile(Path("prog.bin"), SpectrumImage());
  WriteFile(Path("wide.ini"), "column32 2147483647\r\n");
  ListingOptions o;
  o.column32 = kMaxColumn32;
  const std::string expected = Expected(SpectrumImage(), MachineKind::Spectrum, o);
  const std::vector<std::vector<std::string>> ways = {
      {"--columns", "100000"},
      {"--columns", "2147483647"},
      {"--set", "column32=2147483647"},
      {"--settings", Path("wide.ini")},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way[0] + " " + way[1]);
    std::vector<std::string> args = way;
    args.insert(args.end(), {"--image", "spectrum", Path("prog.bin")});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), expected);
  }
}

// An output onto an input destroyed it: g.z80 -o g.z80 exited 0 with g.z80 now RTF.
TEST_F(CliTest, OutputOntoAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::string game = testing::SpectrumSna();
  WriteFile(Path("g.sna"), game);
  WriteFile(Path("Listorama.ini"), "bandw 1\r\n");
  ASSERT_EQ(symlink(Path("g.sna").c_str(), Path("link.rtf").c_str()), 0);
  ASSERT_EQ(link(Path("g.sna").c_str(), Path("hard.rtf").c_str()), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{Path("g.sna"), "-o", Path("g.sna")},
       Path("g.sna") + ": it is the input file " + Path("g.sna")},
      {{Path("g.sna"), "-o", Path("link.rtf")}, Path("link.rtf") + ": it is the input file"},
      {{Path("g.sna"), "-o", Path("hard.rtf")}, Path("hard.rtf") + ": it is the input file"},
      {{Path("g.sna"), "--memory-out", Path("g.sna")}, Path("g.sna") + ": it is the input file"},
      {{Path("g.sna"), "--memory-out", Path("m.bin"), "-o", Path("./g.sna")},
       "cannot write " + Path("./g.sna") + ": it is the input file " + Path("g.sna")},
      {{"--image", "spectrum", Path("g.sna"), "-o", Path("g.sna")}, "it is the input file"},
      {{"--settings", Path("Listorama.ini"), Path("g.sna"), "-o", Path("Listorama.ini")},
       "it is the input file " + Path("Listorama.ini")},
      // The loader reads h.z80 for the name h, which does not exist.
      {{Path("h"), "-o", Path("h.z80")}, "it is the input file " + Path("h")},
  };
  WriteFile(Path("h.z80"), testing::SpectrumSna());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), kExitInputFailed);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(ReadFile(Path("g.sna")), game);
    EXPECT_EQ(ReadFile(Path("Listorama.ini")), "bandw 1\r\n");
    EXPECT_EQ(ReadFile(Path("h.z80")), game);
    EXPECT_FALSE(testing::Exists(Path("m.bin")));
  }
}

// One conversion went on until done whatever signal came. Here it waits for standard input
// that never ends: each signal must end it at once with status 130, the old listing kept
// and no file left beside it.
TEST_F(CliTest, SignalStopsAOneFileConversionAtOnce) {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/cli/listorama-cli";
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    WriteFile(Path("out/game.rtf"), "old listing");
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
      execl(program.c_str(), program.c_str(), "-", "-o", Path("out/game.rtf").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_EQ(write(input[1], "\0\0", 2), 2);
    int status = 0;
    bool ended = false, signalled = false;
    for (int wait = 0; wait < 1000 && !ended; ++wait) {
      usleep(10000);
      // Once the two bytes are taken the program is reading, its handlers long in place.
      int unread = -1;
      if (!signalled && ioctl(input[0], FIONREAD, &unread) == 0 && unread == 0)
        signalled = kill(pid, signal) == 0;
      ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    close(input[0]);
    close(input[1]);
    ASSERT_TRUE(signalled);
    ASSERT_TRUE(ended) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted);
    EXPECT_EQ(ReadFile(Path("out/game.rtf")), "old listing");
    EXPECT_EQ(testing::ListFiles(Path("out")), std::vector<std::string>{"game.rtf"});
  }
}

// Every flag, alone and combined, gives exactly the document the engine writes for the
// same options, on both examples (the ZX81 one shows what the Spectrum-only flags leave).
TEST_F(CliTest, FlagsGiveTheEnginesDocument) {
  auto with = [](auto change) {
    ListingOptions o;
    change(o);
    return o;
  };
  struct Case {
    std::vector<std::string> flags;
    ListingOptions options;
  } cases[] = {
      {{}, {}},
      {{"--columns", "32"}, with([](auto& o) { o.column32 = 32; })},
      {{"--columns", "0"}, with([](auto& o) { o.column32 = 0; })},
      {{"--columns", "20", "--word-wrap"}, with([](auto& o) { o.column32 = 20, o.wordwrap = 1; })},
      {{"--columns", "20", "--no-pad"}, with([](auto& o) { o.column32 = 20, o.padlines = 0; })},
      {{"--bold-keywords"}, with([](auto& o) { o.keywordhighlight = 1; })},
      {{"--numbers"}, with([](auto& o) { o.actualnumber = 1; })},
      {{"--colour-codes"}, with([](auto& o) { o.colourcodes = 1, o.bandw = 1; })},
      {{"--all-codes"},
       with([](auto& o) { o.allcodes = 1, o.colourcodes = 1, o.bandw = 1, o.inteol = 0; })},
      {{"--black-and-white"}, with([](auto& o) { o.bandw = 1; })},
      {{"--separate-lines", "--columns", "16"},
       with([](auto& o) { o.separatelines = 1, o.column32 = 16; })},
      {{"--split-statements"}, with([](auto& o) { o.splitlines = 1; })},
      {{"--no-eol"}, with([](auto& o) { o.inteol = 0; })},
      {{"--font-size", "small"}, with([](auto& o) { o.font = 0; })},
      {{"--font-size", "large"}, with([](auto& o) { o.font = 2; })},
      {{"--font-size", "medium", "--set", "font=0"}, with([](auto& o) { o.font = 0; })},
      {{"--black-and-white", "--set", "bandw=0"}, with([](auto& o) { o.bandw = 0; })},
      {{"--colour-codes", "--set", "bandw=0", "--numbers"},
       with([](auto& o) { o.colourcodes = 1, o.bandw = 0, o.actualnumber = 1; })},
      {{"--128k", "on"}, with([](auto& o) { o.keywords128 = kKeywords128On; })},
      {{"--128k", "off"}, with([](auto& o) { o.keywords128 = kKeywords128Off; })},
      {{"--128k", "auto"}, {}},
      {{"--dialect", "beta"}, with([](auto& o) { o.dialect = 3; })},
      {{"--dialect", "next"}, with([](auto& o) { o.dialect = 2; })},
      {{"--dialect", "ts2068"}, with([](auto& o) { o.dialect = 4; })},
      {{"--dialect", "48k", "--128k", "on"},
       with([](auto& o) { o.dialect = 1, o.keywords128 = kKeywords128On; })},
      {{"--dialect", "auto"}, {}},
      {{"--set", "dialect=2"}, with([](auto& o) { o.dialect = 2; })},
      {{"--variables", "--differing-numbers", "--udg-shapes"},
       with([](auto& o) { o.variables = 1, o.differingnumbers = 1, o.udgshapes = 1; })},
      {{"--set", "keywords128=1", "--set", "variables=1"},
       with([](auto& o) { o.keywords128 = kKeywords128On, o.variables = 1; })},
      {{"--columns", "24", "--word-wrap", "--no-pad", "--bold-keywords", "--numbers",
        "--separate-lines", "--split-statements", "--font-size", "large"},
       with([](auto& o) {
         o.column32 = 24, o.wordwrap = 1, o.padlines = 0, o.keywordhighlight = 1;
         o.actualnumber = 1, o.separatelines = 1, o.splitlines = 1, o.font = 2;
       })},
  };
  bool any = false;
  for (const char* example : {"colours.z80", "inverse.p"}) {
    const std::string file = ExamplePath(example);
    if (file.empty()) continue;
    any = true;
    for (const Case& c : cases) {
      std::string shown;
      for (const auto& f : c.flags) shown += f + " ";
      SCOPED_TRACE(std::string(example) + ": " + shown);
      std::vector<std::string> args = c.flags;
      args.push_back(file);
      ASSERT_EQ(Run(args), kExitOk) << err_.str();
      EXPECT_EQ(out_.str(), testing::EngineListing(file, c.options));
    }
  }
  if (!any) GTEST_SKIP() << "examples/colours.z80 and examples/inverse.p are missing";
}

TEST_F(CliTest, FormatFollowsTheOutputName) {
  WriteFile(Path("game.sna"), testing::SpectrumSna("a<b"));
  struct Case {
    std::vector<std::string> args;
    const char* output;
    const char* begins;
  } cases[] = {
      {{"-o", Path("a.txt")}, "a.txt", "  10 PRINT \"a<b\"\n"},
      {{"-o", Path("a.TXT")}, "a.TXT", "  10 PRINT"},
      {{"-o", Path("a.html")}, "a.html", "<!DOCTYPE html>"},
      {{"-o", Path("a.htm")}, "a.htm", "<!DOCTYPE html>"},
      {{"-o", Path("a.rtf")}, "a.rtf", "{\\rtf1"},
      {{"-o", Path("a.doc")}, "a.doc", "{\\rtf1"},
      {{"-o", Path("b.txt"), "--format", "html"}, "b.txt", "<!DOCTYPE html>"},
      {{"-o", Path("b.html"), "--format", "rtf"}, "b.html", "{\\rtf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = c.args;
    args.push_back(Path("game.sna"));
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    EXPECT_EQ(ReadFile(Path(c.output)).rfind(c.begins, 0), 0u) << ReadFile(Path(c.output));
  }
  ASSERT_EQ(Run({"--format", "text", Path("game.sna")}), kExitOk);
  EXPECT_EQ(out_.str(), "  10 PRINT \"a<b\"\n");
}

TEST_F(CliTest, UdgShapesInHtmlOnly) {
  std::string sna = testing::SpectrumSna("\x90");  // PRINT "<UDG A>"
  sna[27 + 23675 - 0x4000] = char(0x58);           // UDG 65368
  sna[27 + 23676 - 0x4000] = char(0xFF);
  sna[27 + 65368 - 0x4000] = char(0x18);  // A's top row
  WriteFile(Path("udg.sna"), sna);
  ASSERT_EQ(Run({"--udg-shapes", "--format", "html", Path("udg.sna")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("aria-label=\"A\">A</span>"), std::string::npos);
  out_.str("");
  ASSERT_EQ(Run({"--format", "html", Path("udg.sna")}), kExitOk);
  EXPECT_EQ(out_.str().find("class=\"udg"), std::string::npos);
}

TEST_F(CliTest, HelpNamesEveryFlagAndVersionPrints) {
  ASSERT_EQ(Run({"--help"}), kExitOk);
  for (const char* flag : {"--columns",        "--word-wrap",
                           "--no-pad",         "--bold-keywords",
                           "--numbers",        "--colour-codes",
                           "--all-codes",      "--black-and-white",
                           "--separate-lines", "--split-statements",
                           "--no-eol",         "--font-size",
                           "--settings",       "--set",
                           "--format",         "-r,--recursive",
                           "-j,--jobs",        "--no-sync",
                           "-o,--output",      "Exit status"})
    EXPECT_NE(out_.str().find(flag), std::string::npos) << flag;
  // Every listing option's flag, with what it takes, at the start of its entry.
  for (const OptionField& f : ListingOptionFields()) {
    if (f.cliFlag.empty()) continue;
    std::string entry = "\n  " + std::string(f.cliFlag);
    if (!f.cliValue.empty()) entry += " " + std::string(f.cliValue);
    // Followed by its help on the same line, or, when too long, on the next.
    EXPECT_TRUE(out_.str().find(entry + " ") != std::string::npos ||
                out_.str().find(entry + "\n") != std::string::npos)
        << entry;
  }
  EXPECT_EQ(err_.str(), "");

  // Every --set key, in the order of the settings file's table, in lines of at most 78.
  std::string keys;
  for (const OptionField& f : ListingOptionFields())
    keys += (keys.empty() ? "" : ", ") + std::string(f.key);
  std::string oneLine;
  std::istringstream lines(out_.str());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 78u) << line;
    oneLine += line + ' ';
  }
  EXPECT_NE(oneLine.find("Listorama.ini: " + keys +
                         " (integers; varcols and padlines also true "
                         "or false). column32 and --columns take 0 to 1024 (more counts as 1024),"),
            std::string::npos)
      << out_.str();

  ASSERT_EQ(Run({"--version"}), kExitOk);
  EXPECT_EQ(out_.str(), std::string("listorama-cli ") + kVersion + "\n");
}

// The manual page heads an entry with each listing option's flag as --help names it, and
// its --set paragraph names every key.
TEST(CliManualPage, HasAnEntryForEveryListingOption) {
  const std::string page = testing::ReadFile(LISTORAMA_SOURCE_DIR "/src/cli/listorama-cli.1");
  const auto roff = [](std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  for (const OptionField& f : ListingOptionFields()) {
    SCOPED_TRACE(f.key);
    EXPECT_NE(page.find("\\fB" + std::string(f.key) + "\\fR"), std::string::npos);
    if (f.cliFlag.empty()) continue;
    std::string heading;
    if (f.cliValue.empty()) {
      heading = ".B " + roff(f.cliFlag);
    } else if (f.choices.empty()) {
      heading = "\\fB" + roff(f.cliFlag) + "\\fR \\fI" + std::string(f.cliValue) + "\\fR";
    } else {
      heading = "\\fB" + roff(f.cliFlag) + "\\fR ";
      for (const OptionChoice& c : f.choices)
        heading += (&c == f.choices.data() ? "\\fB" : "|\\fB") + roff(c.word) + "\\fR";
    }
    EXPECT_NE(page.find(".TP\n" + heading + "\n"), std::string::npos) << heading;
  }
}

// Snapshots read an empty file as an empty image, and listed nothing with status 0, where
// a tape said it held no program: every kind now says the same.
TEST_F(CliTest, AnEmptyFileOfAnyKindSaysSo) {
  for (const char* name :
       {"game.p", "game.81", "game.z80", "game.sna", "game.sp", "game.zx", "game.tap", "game.tzx",
        "game.szx", "game.p81", "game.zip", "game.gz", "raw.bin"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    WriteFile(path, "");
    const bool raw = std::string(name) == "raw.bin";
    const std::string message = "listorama-cli: cannot read " + path + ": the file is empty\n";
    for (const bool list : {false, true}) {
      if (raw && list) continue;
      err_.str("");
      out_.str("");
      std::vector<std::string> args = {path};
      if (raw) args.insert(args.begin(), {"--image", "zx81"});
      if (list) args.insert(args.begin(), "--list");
      EXPECT_EQ(Run(args), kExitInputFailed);
      EXPECT_EQ(err_.str(), message);
      if (!list) {
        EXPECT_EQ(out_.str(), "");
      }
    }
  }
}

TEST_F(CliTest, ErrorsNameTheProblemAndWriteNothing) {
  WriteFile(Path("prog.bin"), SpectrumImage());
  WriteFile(Path("keep.rtf"), "old");
  WriteFile(Path("big.ini"), std::string((1 << 20) + 1, '\n'));
  ASSERT_EQ(mkfifo(Path("fifo.z80").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"unknown key",
       {"--set", "colour=1", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "unknown option key 'colour'"},
      {"malformed integer",
       {"--set", "font=12x", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "option font takes an integer, not '12x'"},
      {"font out of range",
       {"--set", "font=7", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "option font takes 0 to 2, not '7'"},
      {"flag out of range",
       {"--set", "bandw=2", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "option bandw takes 0 to 1, not '2'"},
      {"malformed flag",
       {"--set", "varcols=yes", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "option varcols takes true, false, 1 or 0"},
      {"no equals sign",
       {"--set", "font", "--image", "spectrum", Path("prog.bin")},
       kExitUsage,
       "--set takes KEY=VALUE"},
      {"bad machine", {"--image", "c64", Path("prog.bin")}, kExitUsage, "--image"},
      {"unknown option", {"--colours", Path("prog.bin")}, kExitUsage, "--colours"},
      {"negative columns", {"--columns", "-1", Path("prog.bin")}, kExitUsage, "--columns"},
      {"bad font size", {"--font-size", "huge", Path("prog.bin")}, kExitUsage, "--font-size"},
      {"bad format", {"--format", "gif", Path("prog.bin")}, kExitUsage, "--format"},
      {"bad paper", {"--paper", "a3", Path("prog.bin")}, kExitUsage, "--paper"},
      {"scale 0", {"--scale", "0", Path("prog.bin")}, kExitUsage, "--scale"},
      // This test program has no drawing library beside it, as a build without Qt has none.
      {"no drawing library",
       {"--format", "svg", Path("prog.bin")},
       kExitInputFailed,
       "--format pdf, png and svg need the drawing library liblistorama-draw.so: not found"},
      {"bad 128K mode", {"--128k", "yes", Path("prog.bin")}, kExitUsage, "--128k"},
      {"bad dialect", {"--dialect", "zx80", Path("prog.bin")}, kExitUsage, "--dialect"},
      {"no jobs", {"-j", "0", Path("prog.bin")}, kExitUsage, "--jobs"},
      {"no input", {"--numbers"}, kExitUsage, "no input"},
      {"missing image",
       {"--image", "zx81", Path("none.bin")},
       kExitInputFailed,
       "No such file or directory"},
      {"missing program file", {Path("none.z80")}, kExitInputFailed, "none.z80"},
      // Read until memory ran out, or blocked for ever.
      {"image from a device",
       {"--image", "spectrum", "/dev/zero"},
       kExitInputFailed,
       "cannot read /dev/zero: not a regular file"},
      {"settings from a device",
       {"--settings", "/dev/zero", Path("prog.bin")},
       kExitInputFailed,
       "cannot read /dev/zero: not a regular file"},
      {"program file that is a FIFO",
       {Path("fifo.z80")},
       kExitInputFailed,
       "fifo.z80: not a regular file"},
      {"settings file larger than any",
       {"--settings", Path("big.ini"), Path("prog.bin")},
       kExitInputFailed,
       "big.ini: larger than 1048576 bytes"},
      {"missing settings",
       {"--settings", Path("none.ini"), Path("prog.bin")},
       kExitInputFailed,
       "none.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-o", Path("keep.rtf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.status);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\n'), err_.str().size() - 1);  // one line
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadFile(Path("keep.rtf")), "old");
  }
}

}  // namespace
}  // namespace listorama
