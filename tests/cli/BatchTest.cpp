// Batch conversion: many inputs into a folder, failures among good files, parallel runs
// equal serial ones, and nothing on disk is replaced by a partial or failed listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/BatchPlan.h"
#include "document/RtfReader.h"
#include "document/TextRender.h"

namespace fs = std::filesystem;

namespace listorama {
namespace {

using testing::CliFixture;
using testing::EngineListing;
using testing::Exists;
using testing::ListFiles;
using testing::ReadFile;
using testing::SpectrumSna;
using testing::WriteFile;

class BatchTest : public CliFixture {
 protected:
  // A program file listing PRINT "text".
  std::string Program(const std::string& name, const std::string& text) {
    WriteFile(Path(name), SpectrumSna(text));
    return Path(name);
  }
  // The last line of `text` without its line end.
  static std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);  // npos + 1 is 0
  }
};

TEST_F(BatchTest, FailingFileAmongGoodOnes) {
  const std::string a = Program("in/a.sna", "first");
  const std::string b = Program("in/b.sna", "second");
  fs::create_directories(Path("out/c.rtf"));  // the listing of c cannot be renamed into place
  const std::string c = Program("in/c.sna", "third");
  WriteFile(Path("out/d.rtf"), "old");  // d is missing: its old listing stays

  EXPECT_EQ(Run({"-j", "4", a, Path("in/d.z80"), b, c, "-o", Path("out")}), kExitInputFailed);
  const std::string err = err_.str();
  EXPECT_NE(err.find("listorama-cli: cannot open " + Path("in/d.z80")), std::string::npos) << err;
  EXPECT_NE(err.find("listorama-cli: " + c + ": cannot write " + Path("out/c.rtf")),
            std::string::npos)
      << err;
  EXPECT_EQ(LastLine(err), "listorama-cli: 2 converted, 2 failed");
  EXPECT_EQ(ReadFile(Path("out/a.rtf")), EngineListing(a, {}));
  EXPECT_EQ(ReadFile(Path("out/b.rtf")), EngineListing(b, {}));
  EXPECT_EQ(ReadFile(Path("out/d.rtf")), "old");
  EXPECT_TRUE(fs::is_directory(Path("out/c.rtf")));
  EXPECT_EQ(ListFiles(Path("out")),
            (std::vector<std::string>{"a.rtf", "b.rtf", "d.rtf"}));  // no temporaries
}

TEST_F(BatchTest, ExistingListingsAreReplacedWhole) {
  const std::string a = Program("in/a.sna", "new");
  const std::string b = Program("in/b.sna", "b");
  WriteFile(Path("out/a.rtf"), "old");
  ASSERT_EQ(chmod(Path("out/a.rtf").c_str(), 0604), 0);
  ASSERT_EQ(Run({a, b, "-o", Path("out")}), kExitOk) << err_.str();
  EXPECT_EQ(ReadFile(Path("out/a.rtf")), EngineListing(a, {}));
  EXPECT_EQ(ReadFile(Path("out/b.rtf")), EngineListing(b, {}));

  const mode_t mask = umask(0);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(Path("out/a.rtf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);  // an existing listing keeps its permissions
  ASSERT_EQ(stat(Path("out/b.rtf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"a.rtf", "b.rtf"}));
}

TEST_F(BatchTest, FolderTreeKeepsItsShape) {
  Program("in/one.sna", "one");
  Program("in/sub/TWO.SNA", "two");
  Program("in/sub/deeper/three.sna", "three");
  Program("in/sub/.sna", "only an ending");  // the loader reads it by that ending too
  WriteFile(Path("in/readme.txt"), "not a program");
  WriteFile(Path("in/mixed.Sna"), "not an ending the loader knows");
  WriteFile(Path("in/p"), "shorter than an ending");
  fs::create_directories(Path("in/empty"));

  const std::string loose = Program("loose.sna", "loose");  // a FILE beside -r goes to the top

  ASSERT_EQ(Run({"-r", Path("in"), loose, "-o", Path("out/new"), "--format", "text"}), kExitOk)
      << err_.str();
  EXPECT_EQ(ListFiles(Path("out/new")),
            (std::vector<std::string>{"loose.txt", "one.txt", "sub/.sna.txt", "sub/TWO.txt",
                                      "sub/deeper/three.txt"}));
  EXPECT_EQ(ReadFile(Path("out/new/sub/deeper/three.txt")), "  10 PRINT \"three\"\n");
  EXPECT_EQ(ReadFile(Path("out/new/sub/.sna.txt")), "  10 PRINT \"only an ending\"\n");
  EXPECT_EQ(err_.str(), "listorama-cli: 5 converted, 0 failed\n");
}

// Without the closing flush, and over listings that are already there (a different one
// replaced whole, an equal one left alone), a batch writes what a fresh one does.
TEST_F(BatchTest, NoSyncAndRerunWriteWhatAFreshRunWrites) {
  std::vector<std::string> inputs;
  for (int i = 0; i < 6; ++i)
    inputs.push_back(Program("in/p" + std::to_string(i) + ".sna", std::string(i * 40, 'y')));
  auto run = [&](const std::string& out, std::vector<std::string> flags) {
    flags.insert(flags.end(), inputs.begin(), inputs.end());
    flags.insert(flags.end(), {"-o", out, "-j", "3"});
    return Run(flags);
  };
  WriteFile(Path("again/p0.rtf"), std::string(100000, 'z'));  // longer than its listing
  ASSERT_EQ(run(Path("fresh"), {}), kExitOk) << err_.str();
  ASSERT_EQ(run(Path("again"), {"--no-sync"}), kExitOk) << err_.str();
  struct stat before {};
  ASSERT_EQ(stat(Path("again/p1.rtf").c_str(), &before), 0);
  ASSERT_EQ(run(Path("again"), {"--no-sync"}), kExitOk) << err_.str();
  // A listing that holds its bytes already is left as it is, not replaced.
  struct stat after {};
  ASSERT_EQ(stat(Path("again/p1.rtf").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  const auto names = ListFiles(Path("fresh"));
  ASSERT_EQ(names.size(), inputs.size());
  ASSERT_EQ(ListFiles(Path("again")), names);
  for (const std::string& name : names)
    EXPECT_EQ(ReadFile(Path("again/" + name)), ReadFile(Path("fresh/" + name))) << name;
}

TEST_F(BatchTest, ParallelEqualsSerialInEveryFormat) {
  std::vector<std::string> inputs;
  for (int i = 0; i < 48; ++i)
    inputs.push_back(Program("in/p" + std::to_string(i) + ".sna",
                             std::string(static_cast<std::size_t>(i), 'x')));
  for (const char* example : {"colours.z80", "inverse.p"})
    if (const std::string path = testing::ExamplePath(example); !path.empty())
      inputs.push_back(path);

  for (const char* format : {"rtf", "text", "html"}) {
    SCOPED_TRACE(format);
    const std::string serial = Path(std::string("serial-") + format);
    const std::string parallel = Path(std::string("parallel-") + format);
    std::vector<std::string> flags = {"--format", format, "--columns", "12", "--numbers"};
    auto args = flags;
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", serial, "-j", "1"});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    args.resize(args.size() - 4);
    args.insert(args.end(), {"-o", parallel, "-j", "8"});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();

    const auto names = ListFiles(serial);
    ASSERT_EQ(names.size(), inputs.size());
    ASSERT_EQ(ListFiles(parallel), names);
    for (const std::string& name : names)
      EXPECT_EQ(ReadFile(parallel + "/" + name), ReadFile(serial + "/" + name)) << name;
  }
  ListingOptions o;
  o.column32 = 12;
  o.actualnumber = 1;
  EXPECT_EQ(ReadFile(Path("parallel-rtf/p7.rtf")), EngineListing(Path("in/p7.sna"), o));
  EXPECT_EQ(ReadFile(Path("parallel-text/p7.txt")),
            RenderText(ReadListingRtf(EngineListing(Path("in/p7.sna"), o))));
}

// A tree of folders, where the threads spread over the folders, lists and fails as one
// thread going through it in order does.
TEST_F(BatchTest, TreeInParallelEqualsSerial) {
  for (int f = 0; f < 6; ++f)
    for (int i = 0; i < 40; ++i)
      Program("in/f" + std::to_string(f) + "/p" + std::to_string(i) + ".sna",
              std::string(static_cast<std::size_t>(f + i), 'x'));
  WriteFile(Path("in/f3/broken.tzx"), "no signature");
  for (const char* out : {"serial", "parallel"})
    fs::create_directories(Path(std::string(out) + "/f5/p7.rtf"));  // no room for its listing
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("serial"), "-j", "1"}), kExitInputFailed);
  const std::string serialErr = err_.str();
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("parallel"), "-j", "8"}), kExitInputFailed);
  EXPECT_EQ(LastLine(serialErr), "listorama-cli: 239 converted, 2 failed");
  EXPECT_EQ(LastLine(err_.str()), LastLine(serialErr));
  const auto names = ListFiles(Path("serial"));
  ASSERT_EQ(names.size(), 239u);
  ASSERT_EQ(ListFiles(Path("parallel")), names);
  for (const std::string& name : names)
    EXPECT_EQ(ReadFile(Path("parallel/" + name)), ReadFile(Path("serial/" + name))) << name;
  EXPECT_EQ(ReadFile(Path("parallel/f2/p9.rtf")), EngineListing(Path("in/f2/p9.sna"), {}));
}

// One thread reports the failures in the order of the files, those found while the folder
// was still being walked included.
TEST_F(BatchTest, OneThreadReportsInTheFilesOrder) {
  constexpr int kCount = 2000;  // enough for a file to be under way as the walk ends
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = Path("in/t" + std::to_string(10000 + i) + ".tzx");
    WriteFile(name, "no signature");
    expected.push_back("listorama-cli: cannot read " + name +
                       ": not a TZX tape (no \"ZXTape!\" signature)");
  }
  EXPECT_EQ(Run({"-j", "1", "-r", Path("in"), "-o", Path("out")}), kExitInputFailed);
  expected.push_back("listorama-cli: 0 converted, 2000 failed");
  std::vector<std::string> lines;
  std::istringstream err(err_.str());
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

// A listing whose name leads to an input (a link left in the output folder) is not written:
// that input, of this file or another, would be lost.
TEST_F(BatchTest, OutputsThatAreInputsAreRefused) {
  const std::string a = Program("in/a.sna", "a");
  const std::string b = Program("in/b.sna", "b");
  const std::string c = Program("in/c.sna", "c");
  const std::string bytesA = ReadFile(a), bytesB = ReadFile(b);
  fs::create_directories(Path("out"));
  ASSERT_EQ(symlink(a.c_str(), Path("out/a.rtf").c_str()), 0);  // its own input
  ASSERT_EQ(link(a.c_str(), Path("out/b.rtf").c_str()), 0);     // another file's input
  EXPECT_EQ(Run({"-r", Path("in"), "-o", Path("out")}), kExitInputFailed);
  EXPECT_NE(err_.str().find(a + ": not converted: cannot write " + Path("out/a.rtf") +
                            ": it is the input file " + a),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find(b + ": not converted: cannot write " + Path("out/b.rtf") +
                            ": it is the input file " + a),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(LastLine(err_.str()), "listorama-cli: 1 converted, 2 failed");
  EXPECT_EQ(ReadFile(a), bytesA);
  EXPECT_EQ(ReadFile(b), bytesB);
  EXPECT_EQ(ReadFile(Path("out/c.rtf")), EngineListing(c, {}));
}

// The same in a batch long enough for the threads to convert ahead while the folder is
// walked: a listing is refused for an input that comes before it or after it.
TEST_F(BatchTest, OutputsThatAreInputsAreRefusedInALongBatch) {
  constexpr int kCount = 400;
  for (int i = 0; i < kCount; ++i) Program("in/p" + std::to_string(1000 + i) + ".sna", "p");
  const std::string first = Path("in/p1000.sna"), last = Path("in/p1399.sna");
  fs::create_directories(Path("out"));
  ASSERT_EQ(link(last.c_str(), Path("out/p1000.rtf").c_str()), 0);
  ASSERT_EQ(symlink(first.c_str(), Path("out/p1399.rtf").c_str()), 0);
  WriteFile(Path("out/p1200.rtf"), "old");  // taken by an ordinary file: replaced
  const std::string bytes = ReadFile(first);
  EXPECT_EQ(Run({"-j", "8", "-r", Path("in"), "-o", Path("out")}), kExitInputFailed);
  EXPECT_NE(err_.str().find(first + ": not converted: cannot write " + Path("out/p1000.rtf") +
                            ": it is the input file " + last),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find(last + ": not converted: cannot write " + Path("out/p1399.rtf") +
                            ": it is the input file " + first),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(LastLine(err_.str()), "listorama-cli: 398 converted, 2 failed");
  EXPECT_EQ(ReadFile(first), bytes);
  EXPECT_EQ(ReadFile(last), bytes);
  EXPECT_EQ(ReadFile(Path("out/p1200.rtf")), EngineListing(Path("in/p1200.sna"), {}));
  EXPECT_EQ(ListFiles(Path("out")).size(), static_cast<std::size_t>(kCount));
}

// A folder is converted in the byte order of its names, whatever they share: long common
// beginnings, letters beyond ASCII, capitals, one name the start of another.
TEST_F(BatchTest, FolderEntriesComeInByteOrder) {
  std::vector<std::string> names = {"abcdefghijklmnop.sna",
                                    "abcdefghijklmnop1.sna",
                                    "abcdefghijklmnoZ.sna",
                                    "abcdefghijklmnopqrstuvwxyz.sna",
                                    "abcdefghijklmnopqrstuvwxyA.sna",
                                    "abcdefgh.sna",
                                    "abcdefgh0.sna",
                                    "a.sna",
                                    "A.sna",
                                    "a b.sna",
                                    "a-b.sna",
                                    "\xc3\xa9t\xc3\xa9.sna",
                                    "\xff.sna",
                                    "~.sna",
                                    "0.sna",
                                    "b.sna"};
  for (const std::string& name : names) WriteFile(Path("in/" + name), "x");
  const BatchPlan plan = PlanBatch({}, {Path("in")}, Path("out"), OutputFormat::Rtf);
  std::sort(names.begin(), names.end());
  ASSERT_EQ(plan.items.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(plan.items[i].input, Path("in/" + names[i])) << i;
}

// Names of one folder that want one listing: the first in byte order gets it, also where
// names of other stems come between them, and where a stem is itself an ending.
TEST_F(BatchTest, NamesOfOneStemInAFolderClash) {
  const std::vector<std::string> names = {"a.sna",    "a.z80",     "a.b.sna",   "a.b.z80",
                                          "a.c.sna",  "a.tap.sna", "a.tap.z80", ".sna",
                                          ".sna.z80", "B.sna",     "b.z80"};
  for (const std::string& name : names) WriteFile(Path("in/" + name), "x");
  const BatchPlan plan = PlanBatch({}, {Path("in")}, Path("out"), OutputFormat::Rtf);
  std::vector<std::string> planned;
  for (const BatchItem& item : plan.items) planned.push_back(item.input);
  EXPECT_EQ(planned, (std::vector<std::string>{
                         Path("in/.sna"), Path("in/B.sna"), Path("in/a.b.sna"), Path("in/a.c.sna"),
                         Path("in/a.sna"), Path("in/a.tap.sna"), Path("in/b.z80")}));
  EXPECT_EQ(plan.items.back().output, Path("out/b.rtf"));
  const auto clash = [&](const std::string& loser, const std::string& listing,
                         const std::string& first) {
    return Path("in/" + loser) + ": not converted: its listing " + Path("out/" + listing) +
           " would overwrite that of " + Path("in/" + first);
  };
  EXPECT_EQ(plan.problems,
            (std::vector<std::string>{
                clash(".sna.z80", ".sna.rtf", ".sna"), clash("a.b.z80", "a.b.rtf", "a.b.sna"),
                clash("a.tap.z80", "a.tap.rtf", "a.tap.sna"), clash("a.z80", "a.rtf", "a.sna")}));
}

TEST_F(BatchTest, OutputNamesThatClashAreRefused) {
  const std::string first = Program("a/game.sna", "a");
  const std::string second = Program("b/game.sna", "b");
  const std::string third = Program("b/game.z80", "b");
  EXPECT_EQ(Run({first, second, third, "-o", Path("out")}), kExitInputFailed);
  EXPECT_NE(err_.str().find(second + ": not converted: its listing " + Path("out/game.rtf") +
                            " would overwrite that of " + first),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(LastLine(err_.str()), "listorama-cli: 1 converted, 2 failed");
  EXPECT_EQ(ReadFile(Path("out/game.rtf")), EngineListing(first, {}));
}

TEST_F(BatchTest, BadFoldersAndCommandLines) {
  const std::string a = Program("in/a.sna", "a");
  const std::string b = Program("in/b.sna", "b");
  WriteFile(Path("file"), "x");
  fs::create_directories(Path("empty"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"output is a file",
       {a, b, "-o", Path("file")},
       kExitInputFailed,
       "cannot write into output folder"},
      {"output below a file",
       {a, b, "-o", Path("file/sub")},
       kExitInputFailed,
       "cannot write into output folder"},
      {"no output folder", {a, b}, kExitUsage, "several inputs, or -r, need -o FOLDER"},
      {"memory out",
       {a, b, "-o", Path("out"), "--memory-out", Path("m")},
       kExitUsage,
       "--memory-out takes one input only"},
      {"missing folder",
       {"-r", Path("none"), "-o", Path("out")},
       kExitInputFailed,
       "cannot read folder"},
      {"no program files",
       {"-r", Path("empty"), "-o", Path("out")},
       kExitInputFailed,
       "no program files found"},
      {"single file, missing folder",
       {a, "-o", Path("none/a.rtf")},
       kExitInputFailed,
       "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_FALSE(Exists(Path("out")));
  }
  EXPECT_EQ(ReadFile(Path("file")), "x");
}

TEST_F(BatchTest, UnreadableFoldersAreReported) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Program("in/a.sna", "a");
  Program("in/locked/b.sna", "b");
  ASSERT_EQ(chmod(Path("in/locked").c_str(), 0), 0);
  EXPECT_EQ(Run({"-r", Path("in"), "-o", Path("out")}), kExitInputFailed);
  EXPECT_NE(err_.str().find("cannot read folder " + Path("in/locked") + ": Permission denied"),
            std::string::npos)
      << err_.str();
  EXPECT_TRUE(Exists(Path("out/a.rtf")));

  fs::create_directories(Path("ro"));
  ASSERT_EQ(chmod(Path("ro").c_str(), 0555), 0);
  EXPECT_EQ(Run({"-r", Path("in"), "-o", Path("ro")}), kExitInputFailed);
  EXPECT_NE(
      err_.str().find("cannot write into output folder " + Path("ro") + ": Permission denied"),
      std::string::npos)
      << err_.str();
}

// An entry with a program file's name that is no file the walk can read was passed over
// without a word; links to files are read, and a link to a folder is still not followed.
TEST_F(BatchTest, EntriesWithProgramNamesThatAreNoFilesAreReported) {
  Program("in/a.sna", "a");
  const std::string target = Program("elsewhere/b.sna", "b");
  Program("elsewhere/c.sna", "c");
  ASSERT_EQ(symlink(target.c_str(), Path("in/link.sna").c_str()), 0);
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("in/folder").c_str()), 0);
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"gone.tap", "cannot open {}: No such file or directory"},
      {"fifo.z80", "cannot read {}: not a regular file"},
      {"folder.sna", "cannot read {}: not a regular file"},
  };
  ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("in/gone.tap").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("in/fifo.z80").c_str(), 0600), 0);
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("in/folder.sna").c_str()), 0);

  EXPECT_EQ(Run({"-r", Path("in"), "-o", Path("out"), "--format", "text"}), kExitInputFailed);
  for (const auto& c : cases) {
    std::string message = c.message;
    message.replace(message.find("{}"), 2, Path("in/") + c.name);
    EXPECT_NE(err_.str().find("listorama-cli: " + message + "\n"), std::string::npos)
        << c.name << "\n"
        << err_.str();
  }
  EXPECT_EQ(LastLine(err_.str()), "listorama-cli: 2 converted, 3 failed");
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"a.txt", "link.txt"}));
}

TEST_F(BatchTest, OneFileIntoAnExistingFolder) {
  const std::string a = Program("in/a.sna", "a");
  fs::create_directories(Path("out"));
  ASSERT_EQ(Run({a, "-o", Path("out"), "--format", "html"}), kExitOk) << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), std::vector<std::string>{"a.html"});
  EXPECT_EQ(out_.str(), "");
}

TEST_F(BatchTest, StopStartsNoFurtherFile) {
  const std::string a = Program("in/a.sna", "a");
  const std::string b = Program("in/b.sna", "b");
  std::atomic<bool> stop{true};
  CliEnvironment environment;
  environment.stop = &stop;
  EXPECT_EQ(Run({a, b, "-o", Path("out")}, environment), kExitInterrupted);
  EXPECT_EQ(err_.str(), "listorama-cli: 0 converted, 0 failed, 2 not started (interrupted)\n");
  EXPECT_EQ(ListFiles(Path("out")), std::vector<std::string>{});
}

// The real program, interrupted part way: whatever it wrote is whole, nothing is left
// under a temporary name, and it says how far it got.
TEST_F(BatchTest, InterruptedRunLeavesOnlyWholeListings) {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/cli/listorama-cli";
  const std::string first = Program("in/p0.sna", "same text in every file");
  for (int i = 1; i < 3000; ++i) fs::copy_file(first, Path("in/p" + std::to_string(i) + ".sna"));
  const std::string expected = EngineListing(first, {});

  const std::string command = "exec '" + program + "' -j 2 -r '" + Path("in") + "' -o '" +
                              Path("out") + "' 2>'" + Path("err.txt") + "'";
  FILE* child = popen(("( " + command + " ) & echo $!; wait $!").c_str(), "r");
  ASSERT_NE(child, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(child, "%d", &pid), 1);
  usleep(20000);
  kill(pid, SIGINT);
  std::fgetc(child);  // the shell's wait ends when the program does
  pclose(child);

  const std::string err = ReadFile(Path("err.txt"));
  const auto names = ListFiles(Path("out"));
  for (const std::string& name : names) {
    ASSERT_EQ(name.find(".lrma"), std::string::npos) << name;
    ASSERT_EQ(ReadFile(Path("out/" + name)), expected) << name;
  }
  if (names.size() < 3000u) {
    EXPECT_NE(err.find(std::to_string(names.size()) + " converted, 0 failed, " +
                       std::to_string(3000 - names.size()) + " not started (interrupted)"),
              std::string::npos)
        << err;
  }
}

TEST_F(BatchTest, ProgressBarOnlyOnATerminal) {
  const std::string a = Program("in/a.sna", "a");
  const std::string b = Program("in/b.sna", "b");
  CliEnvironment terminal;
  terminal.errIsTerminal = true;
  ASSERT_EQ(Run({a, b, "-o", Path("out")}, terminal), kExitOk);
  EXPECT_NE(err_.str().find("] 100%  2/2"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("\r\033[K"), std::string::npos);  // cleared before the summary
  ASSERT_EQ(Run({a, b, "-o", Path("out")}), kExitOk);
  EXPECT_EQ(err_.str(), "listorama-cli: 2 converted, 0 failed\n");
}

}  // namespace
}  // namespace listorama
