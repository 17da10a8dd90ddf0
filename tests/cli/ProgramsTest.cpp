// Files of several programs on the command line: --program, --list (text and JSON), and
// batches that pick up tapes and archives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "../import/ContainerFixtures.h"
#include "../import/RecordingFixtures.h"
#include "CliTestSupport.h"
#include "cli/Cli.h"
#include "common/Utf8.h"

namespace listorama {
namespace {

namespace fs = std::filesystem;

using testing::CliFixture;
using testing::ListFiles;
using testing::ReadFile;
using testing::WriteFile;

using test::AsString;

// A tape of two programs, the second with a bad checksum.
test::Bytes TwoProgramTape() {
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("ONE"), 10);
  const auto [h2, d2] = test::SavedProgram("two", test::SmallProgram("TWO"), 32768);
  test::Bytes bad = d2;
  bad.back() ^= 1;
  return test::Tap({h1, d1, h2, bad});
}

class ProgramsTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    WriteFile(Path("game.tap"), AsString(TwoProgramTape()));
  }

  // Files whose names and contents bring bytes a terminal acts on, or that are no UTF-8:
  // a zip (its own name UTF-8, as it must show) whose member name sets the window title and
  // ends a row, a tape under a name that sets a colour (in both the ESC and the C1 form) and
  // holds a newline, and an .szx under a Latin-1 name with a cut chunk whose ID is high bytes.
  void WriteHostileFiles() {
    WriteFile(Path(kZip), AsString(test::MakeArchive(
                              "zip", "", {{"a\x1B]0;owned\x07\nb.tap", TwoProgramTape()}})));
    WriteFile(Path(kTape), AsString(TwoProgramTape()));
    test::Bytes szx = test::MakeSzx(1, {{5, test::Bytes(16384, 0), false}});
    const test::Bytes cut = {0xFF, 0xFE, 0x80, 0x01, 100, 0, 0, 0, 1, 2};
    szx.insert(szx.end(), cut.begin(), cut.end());
    WriteFile(Path(kSzx), AsString(szx));
  }
  static constexpr const char* kZip = "caf\xC3\xA9.zip";
  static constexpr const char* kTape =
      "ev\x1B[31m\xC2\x9B"
      "1mil\n.tap";
  static constexpr const char* kSzx = "\xE9mile.szx";
  static constexpr const char* kMember = "a\\x1B]0;owned\\x07\\x0Ab.tap";
  static constexpr const char* kTapeShown = "ev\\x1B[31m\\xC2\\x9B1mil\\x0A.tap";
  static constexpr const char* kChunkShown = "chunk \\xFF\\xFE\\x80\\x01 runs past the end";
};

// What a terminal shows as it is: well-formed UTF-8 without controls, lines apart.
void ExpectShowable(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i);
    ASSERT_NE(n, 0u) << "not UTF-8 at " << i << ": " << text;
    const std::uint32_t c = Utf8CodePointAt(text, i, n);
    ASSERT_TRUE(c == '\n' || !IsControl(c)) << "control " << c << " at " << i << ": " << text;
    i += n;
  }
}

// A strict reading of JSON (RFC 8259) over UTF-8: true when all of `text` is one value.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : t_(text) {}
  bool Whole() { return Value() && (Space(), at_ == t_.size()); }

 private:
  void Space() {
    while (at_ < t_.size() && std::string_view(" \t\n\r").find(t_[at_]) != std::string_view::npos)
      ++at_;
  }
  bool Take(char c) {
    Space();
    if (at_ < t_.size() && t_[at_] == c) return ++at_, true;
    return false;
  }
  bool Word(std::string_view w) {
    if (t_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool Value() {
    Space();
    if (at_ >= t_.size()) return false;
    const char c = t_[at_];
    if (c == '{') return Items('}', true);
    if (c == '[') return Items(']', false);
    if (c == '"') return String();
    if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t from = at_;
      while (at_ < t_.size() &&
             std::string_view("-+.eE0123456789").find(t_[at_]) != std::string_view::npos)
        ++at_;
      return at_ > from;
    }
    return Word("true") || Word("false") || Word("null");
  }
  bool Items(char close, bool object) {
    ++at_;
    if (Take(close)) return true;
    do {
      if (object && !(Space(), String() && Take(':'))) return false;
      if (!Value()) return false;
    } while (Take(','));
    return Take(close);
  }
  bool String() {
    if (at_ >= t_.size() || t_[at_] != '"') return false;
    for (++at_; at_ < t_.size();) {
      const auto c = static_cast<unsigned char>(t_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at_ >= t_.size()) return false;
        if (t_[at_] == 'u') {
          for (int k = 1; k <= 4; ++k)
            if (at_ + k >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[at_ + k])))
              return false;
          at_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(t_[at_]) != std::string_view::npos) {
          ++at_;
        } else {
          return false;
        }
        continue;
      }
      const std::size_t n = Utf8SequenceAt(t_, at_);
      if (n == 0) return false;
      at_ += n;
    }
    return false;
  }

  std::string_view t_;
  std::size_t at_ = 0;
};

TEST_F(ProgramsTest, ProgramPicksOneAndSaysWhenThereIsNone) {
  ASSERT_EQ(Run({"--format", "text", Path("game.tap")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("PRINT \"ONE\""), std::string::npos) << out_.str();
  out_.str("");
  ASSERT_EQ(Run({"--format", "text", "--program", "2", Path("game.tap")}), kExitProblems)
      << err_.str();
  EXPECT_NE(out_.str().find("PRINT \"TWO\""), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(),
            "listorama-cli: " + Path("game.tap") +
                " \u203A block 3: damaged (checksum mismatch), listed as far as it goes\n");
  err_.str("");

  EXPECT_EQ(Run({"--program", "3", Path("game.tap")}), kExitInputFailed);
  EXPECT_EQ(err_.str(),
            "listorama-cli: no program 3 in " + Path("game.tap") + ": it holds 2 programs\n");
  for (const char* bad : {"0", "x", "-1"}) {
    err_.str("");
    EXPECT_EQ(Run({"--program", bad, Path("game.tap")}), kExitUsage) << bad;
    EXPECT_NE(err_.str().find("--program takes a number from 1 or all"), std::string::npos);
  }
}

TEST_F(ProgramsTest, ProgramAllListsEachToItsOwnFile) {
  ASSERT_EQ(Run({"--format", "text", "--program", "all", Path("game.tap"), "-o", Path("out")}),
            kExitProblems)
      << err_.str();
  EXPECT_EQ(err_.str(), "listorama-cli: " + Path("game.tap") +
                            " \u203A block 3: damaged (checksum mismatch), listed as far as it "
                            "goes\nlistorama-cli: 1 converted (1 with problems), 0 failed\n");
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"game.1.txt", "game.2.txt"}));
  for (const char* n : {"1", "2"}) {
    out_.str("");
    ASSERT_NE(Run({"--format", "text", "--program", n, Path("game.tap")}), kExitInputFailed);
    EXPECT_EQ(ReadFile(Path("out/game.") + n + ".txt"), out_.str()) << n;
  }
  EXPECT_EQ(Run({"--program", "all", Path("game.tap")}), kExitUsage);
}

// Each program's own output is an output too: a link left as out/game.2.txt, or a --list
// file named as an input, replaced that input with a listing.
TEST_F(ProgramsTest, NumberedOutputsAndListFilesThatAreInputsAreRefused) {
  const std::string tape = ReadFile(Path("game.tap"));
  WriteFile(Path("snap.sna"), testing::SpectrumSna());
  fs::create_directories(Path("out"));
  ASSERT_EQ(symlink(Path("game.tap").c_str(), Path("out/game.2.txt").c_str()), 0);  // its own
  ASSERT_EQ(link(Path("game.tap").c_str(), Path("out/snap.1.txt").c_str()), 0);     // another's
  EXPECT_EQ(Run({"--format", "text", "--program", "all", Path("game.tap"), Path("snap.sna"), "-o",
                 Path("out")}),
            kExitInputFailed);
  for (const char* output : {"out/game.2.txt", "out/snap.1.txt"}) {
    EXPECT_NE(err_.str().find("cannot write " + Path(output) + ": it is the input file " +
                              Path("game.tap")),
              std::string::npos)
        << err_.str();
  }
  EXPECT_TRUE(ReadFile(Path("game.tap")) == tape);
  EXPECT_NE(ReadFile(Path("out/game.1.txt")).find("PRINT \"ONE\""), std::string::npos);

  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    err_.str("");
    EXPECT_EQ(Run({"--list", "--format", format, Path("game.tap"), "-o", Path("game.tap")}),
              kExitInputFailed);
    EXPECT_NE(err_.str().find("cannot write " + Path("game.tap") + ": it is the input file"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(ReadFile(Path("game.tap")) == tape);
  }
}

// One tape of thousands of programs is one file of the batch: a stop asked for while its
// programs were listed was only seen when all of them were done.
TEST_F(ProgramsTest, AStopEndsProgramAllWithinAFile) {
  const std::string program = std::string(LISTORAMA_BINARY_DIR) + "/src/cli/listorama-cli";
  const std::string one = ReadFile(Path("game.tap"));
  std::string tape;
  for (int i = 0; i < 10000; ++i) tape += one;  // 20,000 programs
  WriteFile(Path("many.tap"), tape);
  const std::string command = "exec '" + program + "' --format text --program all '" +
                              Path("many.tap") + "' -o '" + Path("out") + "' 2>'" +
                              Path("err.txt") + "'";
  FILE* child = popen(("( " + command + " ) & echo $!; wait $!; echo $?").c_str(), "r");
  ASSERT_NE(child, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(child, "%d", &pid), 1);
  while (!testing::Exists(Path("out/many.1.txt"))) usleep(1000);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(std::fscanf(child, "%d", &status), 1);
  pclose(child);
  EXPECT_EQ(status, kExitInterrupted) << ReadFile(Path("err.txt"));
  EXPECT_LT(ListFiles(Path("out")).size(), 20000u);
  EXPECT_NE(ReadFile(Path("err.txt")).find("(interrupted)"), std::string::npos);
}

TEST_F(ProgramsTest, ListShowsEveryProgramAsAlignedText) {
  WriteFile(Path("snap.sna"), testing::SpectrumSna());
  ASSERT_EQ(Run({"--list", Path("game.tap"), Path("snap.sna")}), kExitProblems) << err_.str();
  const std::string tap = Path("game.tap"), sna = Path("snap.sna");
  const std::string pad(tap.size() - 4, ' ');
  EXPECT_EQ(out_.str(),
            "FILE" + pad +
                "  #  SOURCE   NAME          LINE  PROGRAM  VARIABLES  MACHINE       ABOVE 9999  "
                "DAMAGED\n" +
                tap +
                "  1  block 1  \"one       \"    10       25          7  Spectrum               -  "
                "-\n" +
                tap +
                "  2  block 3  \"two       \"     -       25          7  Spectrum               -  "
                "checksum mismatch\n" +
                sna +
                "  1  -        -                -       10          0  Spectrum 48K           -  "
                "-\n");
}

// On a terminal the table fits its width: the long path shortened in the middle, the
// damage at its end, the columns still aligned; the damaged program in the mark colour.
TEST_F(ProgramsTest, ListOnATerminalFitsItsWidth) {
  const std::string tap = Path("a/rather/long/folder/of/games/game.tap");
  WriteFile(tap, AsString(TwoProgramTape()));
  CliEnvironment terminal;
  terminal.outIsTerminal = true;
  terminal.term = "xterm";
  struct Case {
    int columns;
    bool noColor;
    std::size_t widest;  // of the lines, in characters
  };
  // The narrowest table: FILE and DAMAGED down to their least, the source as it is.
  const std::size_t narrowest =
      16 + 2 + 1 + 2 + 7 + 2 + 12 + 2 + 4 + 2 + 7 + 2 + 9 + 2 + 8 + 2 + 10 + 2 + 12;
  const Case cases[] = {{120, false, 120}, {130, true, 130}, {40, false, narrowest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    terminal.columns = c.columns;
    terminal.noColor = c.noColor;
    ASSERT_EQ(Run({"--list", tap}, terminal), kExitProblems) << err_.str();
    std::string shown = out_.str();
    const std::string mark = "\x1b[38;2;254;0;0m", reset = "\x1b[0m";
    const std::size_t marked = shown.find(mark);
    if (c.noColor) {
      EXPECT_EQ(marked, std::string::npos);
    } else {
      ASSERT_NE(marked, std::string::npos);
      // The damaged program's row, and only it.
      EXPECT_EQ(shown.substr(marked + mark.size(), 4), tap.substr(0, 4));
      EXPECT_NE(shown.find("checksum", marked), std::string::npos);
      EXPECT_EQ(shown.find(mark, marked + 1), std::string::npos);
      shown.erase(shown.find(reset, marked), reset.size());
      shown.erase(marked, mark.size());
    }
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < shown.size();) {
      const std::size_t end = shown.find('\n', from);
      lines.push_back(shown.substr(from, end - from));
      from = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    // In characters: "…" is three bytes.
    const auto width = [](std::string_view text) {
      return static_cast<std::size_t>(
          std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
    };
    const auto at = [&](const std::string& line, const char* word) {
      return width(std::string_view(line).substr(0, line.find(word)));
    };
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, width(line));
    // Aligned: the machine column starts at the same place on every line.
    EXPECT_EQ(at(lines[1], "Spectrum"), at(lines[0], "MACHINE"));
    EXPECT_EQ(at(lines[2], "Spectrum"), at(lines[0], "MACHINE"));
    // The path kept its start and its file name.
    for (const std::string& line : {lines[1], lines[2]}) {
      EXPECT_EQ(line.substr(0, 4), tap.substr(0, 4)) << line;
      EXPECT_NE(line.find("\u2026"), std::string::npos) << line;
      EXPECT_NE(line.find("game.tap  "), std::string::npos) << line;
    }
    EXPECT_EQ(widest, c.widest);
  }
}

// --list writes no listings, so files whose listings would share a name are all listed,
// given by name or found by -r.
TEST_F(ProgramsTest, ListTakesFilesWhoseListingsWouldShareAName) {
  WriteFile(Path("in/game.sna"), testing::SpectrumSna());
  WriteFile(Path("in/game.tap"), ReadFile(Path("game.tap")));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list", Path("in/game.sna"), Path("in/game.tap")},
        std::vector<std::string>{"--list", "-r", Path("in")},
        std::vector<std::string>{"--list", "-r", Path("in"), Path("game.tap")}}) {
    SCOPED_TRACE(args.back());
    out_.str("");
    err_.str("");
    Run(args);
    EXPECT_EQ(err_.str().find("not converted"), std::string::npos) << err_.str();
    for (const char* file : {"in/game.sna", "in/game.tap"})
      EXPECT_NE(out_.str().find("\n" + Path(file) + " "), std::string::npos) << out_.str();
  }
}

TEST_F(ProgramsTest, ListShowsHowSureTheDecodingOfARecordingWas) {
  const auto [h1, d1] = test::SavedProgram("one", test::SmallProgram("ONE"), 10);
  WriteFile(Path("side.csw"),
            AsString(test::MakeCsw(test::RomPulses({h1, d1}, 0.3, 1000, 800), 44100, 1)));
  ASSERT_EQ(Run({"--list", Path("side.csw"), Path("game.tap")}), kExitProblems) << err_.str();
  const std::string text = out_.str();
  const auto line = [&](std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_TRUE(line(0).ends_with("DAMAGED            SURE")) << text;
  EXPECT_NE(line(1).find("block 1 at 0:00.3"), std::string::npos) << text;
  EXPECT_TRUE(line(1).ends_with("  -                  100.0%")) << text;
  EXPECT_TRUE(line(2).ends_with("  -                  -")) << text;  // a tape's bytes are bytes
  EXPECT_TRUE(line(3).ends_with("  checksum mismatch  -")) << text;

  ASSERT_EQ(Run({"--list", "--format", "json", Path("side.csw"), Path("game.tap")}), kExitProblems);
  EXPECT_NE(out_.str().find("\"damage\": \"\", \"lineAbove9999\": null, \"sureness\": 1}"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().find("\"sureness\"", out_.str().find("game.tap")), std::string::npos);
}

TEST_F(ProgramsTest, ListAsJsonForScripts) {
  WriteFile(Path("bad.szx"), "ZXST");
  EXPECT_EQ(Run({"--list", "--format", "json", Path("game.tap"), Path("bad.szx")}),
            kExitInputFailed);
  EXPECT_EQ(
      out_.str(),
      "[\n {\"file\": \"" + Path("game.tap") +
          "\", \"programs\": [\n"
          "  {\"number\": 1, \"source\": [\"block 1\"], \"name\": \"one       \", \"line\": 10, "
          "\"programLength\": 25, \"variablesLength\": 7, \"machine\": \"Spectrum\", "
          "\"machine128K\": false, \"keywords128\": false, \"damaged\": false, \"damage\": \"\", "
          "\"lineAbove9999\": null},\n"
          "  {\"number\": 2, \"source\": [\"block 3\"], \"name\": \"two       \", \"line\": null, "
          "\"programLength\": 25, \"variablesLength\": 7, \"machine\": \"Spectrum\", "
          "\"machine128K\": false, \"keywords128\": false, \"damaged\": true, \"damage\": "
          "\"checksum mismatch\", \"lineAbove9999\": null}\n"
          "  ], \"problems\": []},\n"
          " {\"file\": \"" +
          Path("bad.szx") + "\", \"error\": \"cannot read " + Path("bad.szx") +
          ": not an .szx snapshot (no \\\"ZXST\\\" signature)\"}\n]\n");
  EXPECT_EQ(Run({"--format", "json", Path("game.tap")}), kExitUsage);
  EXPECT_EQ(Run({"--list", "--image", "spectrum", Path("game.tap")}), kExitUsage);
}

TEST_F(ProgramsTest, ListShowsBytesFromFilesAsVisibleEscapes) {
  WriteHostileFiles();
  Run({"--list", Path(kZip), Path(kTape), Path(kSzx)});
  ExpectShowable(out_.str());
  const std::string table = out_.str();
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 6) << table;  // a heading, 5 rows
  for (const std::string& shown : std::vector<std::string>{
           Path(kZip), kMember + std::string(" \u203A block 1"), Path(kTapeShown) + "  2  block 3",
           Path("\\xE9mile.szx"), std::string(kChunkShown)})
    EXPECT_NE(table.find(shown), std::string::npos) << shown << "\n" << table;
}

TEST_F(ProgramsTest, MessagesShowBytesFromFilesAsVisibleEscapes) {
  WriteHostileFiles();
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  const std::string gone = Path("gone\x1B]2;x\x07.tap");
  const std::string goneShown = Path("gone\\x1B]2;x\\x07.tap");
  const Case cases[] = {
      {{"--list", gone}, goneShown},
      {{"--format", "text", "--program", "2", Path(kZip)},
       Path(kZip) + " \u203A " + kMember + " \u203A block 3: damaged"},
      {{"--format", "text", Path(kSzx)}, Path("\\xE9mile.szx") + ": damaged (" + kChunkShown},
      {{"--format", "text", gone, Path(kTape), "-o", Path("out")}, goneShown},
      {{"--format", "text", "-r", Path("no\nfolder\x1B[2J"), "-o", Path("out")},
       Path("no\\x0Afolder\\x1B[2J")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VisibleText(c.args.front() + " " + c.args.back()));
    Run(c.args);
    ExpectShowable(err_.str());
    EXPECT_NE(err_.str().find(c.shown), std::string::npos) << c.shown << "\n" << err_.str();
  }
}

TEST_F(ProgramsTest, ListAsJsonIsUtf8WhateverTheBytes) {
  WriteHostileFiles();
  Run({"--list", "--format", "json", Path(kZip), Path(kTape), Path(kSzx),
       Path("gone\x1B]2;x\x07\xFF.tap")});
  const std::string json = out_.str();
  ExpectShowable(json);
  EXPECT_TRUE(JsonReader(json).Whole()) << json;
  // Controls as \u00XX, a byte that is no UTF-8 as \u00XX of its value.
  for (const std::string& shown :
       std::vector<std::string>{"\"" + Path(kZip) + "\"",
                                std::string("\"source\": [\"a\\u001b]0;owned\\u0007\\u000ab.tap\""),
                                "ev\\u001b[31m\\u009b1mil\\u000a.tap", "\\u00e9mile.szx",
                                "chunk \\u00ff\\u00fe\\u0080\\u0001 runs past the end",
                                "gone\\u001b]2;x\\u0007\\u00ff.tap"})
    EXPECT_NE(json.find(shown), std::string::npos) << shown << "\n" << json;
}

// The machine is one thing, what the listing makes of codes 163 and 164 another: a tape
// knows no machine, and its PLAY shows as PLAY.
TEST_F(ProgramsTest, ListAsJsonSaysWhatTheListingDoesWith128Keywords) {
  test::Bytes line = {0x00, 0x0A, 0x05, 0x00, 0xA4, '"', 'a', '"', 0x0D};  // 10 PLAY "a"
  const auto [h, d] = test::SavedProgram("play", test::BasicProgram{line, line.size()});
  WriteFile(Path("play.tap"), AsString(test::Tap({h, d})));
  // A 128K .sna taken in 48 BASIC (FLAGS bit 4 clear).
  WriteFile(Path("snap.sna"), testing::SpectrumSna() + std::string(4 + 5 * 16384, '\0'));
  const auto fields = [&](const std::string& file) {
    const std::string json = out_.str();
    const std::size_t at = json.find("\"machine128K\"", json.find(Path(file)));
    return at == std::string::npos ? json : json.substr(at, json.find(", \"damaged", at) - at);
  };
  struct Case {
    const char* mode;
    const char *play, *snap, *zx81;
  } cases[] = {
      {"auto", "\"machine128K\": false, \"keywords128\": true",
       "\"machine128K\": true, \"keywords128\": false",
       "\"machine128K\": false, \"keywords128\": false"},
      {"off", "\"machine128K\": false, \"keywords128\": false",
       "\"machine128K\": true, \"keywords128\": false",
       "\"machine128K\": false, \"keywords128\": false"},
      {"on", "\"machine128K\": false, \"keywords128\": true",
       "\"machine128K\": true, \"keywords128\": true",
       "\"machine128K\": false, \"keywords128\": false"},
  };
  WriteFile(Path("game.p"), AsString(test::Zx81PImage()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    out_.str("");
    ASSERT_EQ(Run({"--list", "--format", "json", "--128k", c.mode, Path("play.tap"),
                   Path("snap.sna"), Path("game.p")}),
              kExitOk)
        << err_.str();
    EXPECT_EQ(fields("play.tap"), c.play);
    EXPECT_EQ(fields("snap.sna"), c.snap);
    EXPECT_EQ(fields("game.p"), c.zx81);
  }
}

// The dialect only for a program that is not 48K/128 BASIC, with the word for why.
TEST_F(ProgramsTest, ListSaysWhichDialectAProgramIsListedIn) {
  // 10 DEF PROC p: 20 END PROC, in Beta BASIC's codes.
  test::Bytes lines = {0x00, 0x0A, 0x03, 0x00, 0x81, 'p', 0x0D, 0x00, 0x14, 0x02, 0x00, 0x83, 0x0D};
  const auto [h, d] = test::SavedProgram("beta", test::BasicProgram{lines, lines.size()});
  WriteFile(Path("beta.tap"), AsString(test::Tap({h, d})));
  test::Bytes line = {0x00, 0x0A, 0x02, 0x00, 0xF5, 0x0D};  // 10 PRINT
  const auto [h2, d2] = test::SavedProgram("plain", test::BasicProgram{line, line.size()});
  WriteFile(Path("plain.tap"), AsString(test::Tap({h2, d2})));
  struct Case {
    std::vector<std::string> flags;
    const char *beta, *plain;  // the JSON after "keywords128": ...
  } cases[] = {
      {{}, ", \"dialect\": \"Beta BASIC\", \"dialectBy\": \"codes\", \"damaged", ", \"damaged"},
      {{"--dialect", "48k"}, ", \"damaged", ", \"damaged"},
      {{"--dialect", "ts2068", "--128k", "off"},
       ", \"dialect\": \"TS2068\", \"dialectBy\": \"chosen\", \"damaged",
       ", \"dialect\": \"TS2068\", \"dialectBy\": \"chosen\", \"damaged"},
  };
  const auto after128 = [&](const std::string& file) {
    const std::string json = out_.str();
    const std::size_t at = json.find("\"keywords128\"", json.find(Path(file)));
    if (at == std::string::npos) return json;
    const std::size_t from = json.find(',', at);
    return json.substr(from, json.find("\"damaged\"", at) + 8 - from);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "auto" : c.flags[1]);
    std::vector<std::string> args = {"--list", "--format", "json"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    args.insert(args.end(), {Path("beta.tap"), Path("plain.tap")});
    out_.str("");
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    EXPECT_EQ(after128("beta.tap"), c.beta);
    EXPECT_EQ(after128("plain.tap"), c.plain);
  }
  out_.str("");
  ASSERT_EQ(Run({"--list", Path("beta.tap"), Path("plain.tap")}), kExitOk) << err_.str();
  const std::string text = out_.str();
  EXPECT_NE(text.find("  MACHINE   DIALECT             ABOVE 9999  DAMAGED\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  Spectrum  Beta BASIC (codes)           -  -\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  Spectrum  48K/128 (plain)              -  -\n"), std::string::npos)
      << text;
  out_.str("");
  ASSERT_EQ(Run({"--list", Path("plain.tap")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str().find("DIALECT"), std::string::npos) << out_.str();
}

// A snapshot that names a TS2068 (or TC2068) as its machine is listed in the TS2068's BASIC,
// even when its program holds none of its commands; the TC2048's BASIC is the 48K's.
TEST_F(ProgramsTest, ASnapshotOfATs2068IsListedInItsBasic) {
  // 10 PRINT "|": STICK on a TS2068, which lists it everywhere.
  test::Bytes page5(16384, 0);
  const test::Bytes line = {0x00, 0x0A, 0x05, 0x00, 0xF5, '"', 0x7C, '"', 0x0D};
  std::copy(line.begin(), line.end(), page5.begin() + (23755 - 0x4000));
  const auto poke = [&](int address, int value) {
    page5[static_cast<std::size_t>(address - 0x4000)] = static_cast<std::uint8_t>(value & 0xFF);
    page5[static_cast<std::size_t>(address + 1 - 0x4000)] = static_cast<std::uint8_t>(value >> 8);
  };
  poke(23635, 23755);                                      // PROG
  poke(23627, 23755 + static_cast<int>(line.size()));      // VARS
  poke(23641, 23755 + static_cast<int>(line.size()) + 1);  // E_LINE, after the 0x80
  page5[23755 + line.size() - 0x4000] = 0x80;
  const test::Bytes empty(16384, 0);
  const auto z80 = [&](int length, int mode) {
    test::Bytes b = test::Z80Header(length, mode);
    for (const auto& [page, data] :
         {std::pair<int, const test::Bytes*>{8, &page5}, {4, &empty}, {5, &empty}})
      test::Append(b, test::Z80Block(page, *data));
    return b;
  };
  const auto szx = [&](int machine) {
    return test::MakeSzx(machine, {{5, page5, true}, {2, empty, false}, {0, empty, false}});
  };
  struct Case {
    const char* file;
    test::Bytes bytes;
    const char* dialect;  // the JSON after "keywords128": ...
    const char* machine;
  } cases[] = {
      {"ts.z80", z80(23, 128), ", \"dialect\": \"TS2068\", \"dialectBy\": \"machine\", \"damaged",
       "Timex TS2068"},
      {"tc2068.z80", z80(54, 15),
       ", \"dialect\": \"TS2068\", \"dialectBy\": \"machine\", \"damaged", "Timex TS2068"},
      {"tc2048.z80", z80(54, 14), ", \"damaged", "Timex"},
      {"tc2068.szx", szx(9), ", \"dialect\": \"TS2068\", \"dialectBy\": \"machine\", \"damaged",
       "Timex TS2068"},
      {"ts.szx", szx(12), ", \"dialect\": \"TS2068\", \"dialectBy\": \"machine\", \"damaged",
       "Timex TS2068"},
      {"tc2048.szx", szx(8), ", \"damaged", "Timex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(Path(c.file), AsString(c.bytes));
    out_.str("");
    ASSERT_EQ(Run({"--list", "--format", "json", Path(c.file)}), kExitOk) << err_.str();
    const std::string json = out_.str();
    EXPECT_NE(json.find(std::string("\"machine\": \"") + c.machine + "\""), std::string::npos)
        << json;
    const std::size_t at = json.find(',', json.find("\"keywords128\""));
    ASSERT_NE(at, std::string::npos) << json;
    EXPECT_EQ(json.substr(at, json.find("\"damaged\"") + 8 - at), c.dialect);
    out_.str("");
    ASSERT_EQ(Run({"--format", "text", Path(c.file)}), kExitOk) << err_.str();
    const bool ts2068 = std::string(c.dialect).find("TS2068") != std::string::npos;
    EXPECT_EQ(out_.str().find("PRINT \"STICK \"") != std::string::npos, ts2068) << out_.str();
    // The option still decides over the machine.
    out_.str("");
    ASSERT_EQ(Run({"--format", "text", "--dialect", "48k", Path(c.file)}), kExitOk);
    EXPECT_NE(out_.str().find("PRINT \"|\""), std::string::npos) << out_.str();
  }
}

TEST_F(ProgramsTest, BatchesPickUpTapesAndArchives) {
  const test::Bytes zip =
      test::MakeArchive("zip", "", {{"inner/a.tzx", test::Tzx({})}, {"b.tap", TwoProgramTape()}});
  WriteFile(Path("in/games.ZIP"), AsString(zip));
  WriteFile(Path("in/sub/game.Tap"), AsString(TwoProgramTape()));
  WriteFile(Path("in/notes.txt"), "x");
  ASSERT_EQ(Run({"-r", Path("in"), "-o", Path("out"), "--format", "text"}), kExitOk) << err_.str();
  EXPECT_EQ(ListFiles(Path("out")), (std::vector<std::string>{"games.txt", "sub/game.txt"}));
  EXPECT_NE(ReadFile(Path("out/games.txt")).find("PRINT \"ONE\""), std::string::npos);

  out_.str("");
  ASSERT_EQ(Run({"--list", "-r", Path("in")}), kExitProblems) << err_.str();  // a damaged one
  EXPECT_NE(out_.str().find("b.tap \u203A block 3"), std::string::npos) << out_.str();
}

// What the catalogue could not read was shown by --list alone: a conversion of the programs
// around it said "converted" and exited 0.
TEST_F(ProgramsTest, ConversionsReportWhatTheCatalogueCouldNotRead) {
  const auto [h, d] = test::SavedProgram("one", test::SmallProgram("ONE"));
  // One program, then a 0x18 block that throws the reader out of step.
  const test::Bytes broken =
      test::Tzx({test::Tzx10(h), test::Tzx10(d),
                 test::TzxBlock(0x18, test::Bytes{2, 0, 0, 0, 1, 1}), test::Bytes(8, 0xFF)});
  WriteFile(Path("broken.tzx"), AsString(broken));
  WriteFile(Path("snap.sna"), testing::SpectrumSna());
  WriteFile(Path("bad.szx"), "ZXST");
  const std::string tape = "listorama-cli: " + Path("broken.tzx") + ": block 4 (ID 0xFF) at byte " +
                           std::to_string(broken.size() - 8) +
                           ": its length (4294967299 bytes) runs past the end of the file (7 "
                           "bytes left); the tape is read no further\n";
  const std::string damaged = "listorama-cli: " + Path("game.tap") +
                              " \u203A block 3: damaged (checksum mismatch), listed as far as it "
                              "goes\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // its lines, before any line of failure
    std::string summary;
  } cases[] = {
      {"one to standard output", {Path("broken.tzx")}, kExitProblems, tape, ""},
      {"one to a file", {Path("broken.tzx"), "-o", Path("one.rtf")}, kExitProblems, tape, ""},
      {"every program",
       {"--program", "all", Path("broken.tzx"), "-o", Path("all")},
       kExitProblems,
       tape,
       "1 converted (1 with problems), 0 failed"},
      {"a batch",
       {Path("broken.tzx"), Path("snap.sna"), "-o", Path("batch")},
       kExitProblems,
       tape,
       "2 converted (1 with problems), 0 failed"},
      {"a batch's damaged program",
       {"--program", "2", Path("game.tap"), "-o", Path("second") + "/"},
       kExitProblems,
       damaged,
       "1 converted (1 with problems), 0 failed"},
      {"a failure as well",
       {"-j", "1", Path("broken.tzx"), Path("bad.szx"), "-o", Path("fail")},
       kExitInputFailed,
       tape,
       "1 converted (1 with problems), 1 failed"},
      {"the list", {"--list", Path("broken.tzx")}, kExitProblems, tape, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    err_.str("");
    EXPECT_EQ(Run(c.args), c.status);
    const std::string err = err_.str();
    EXPECT_EQ(err.substr(0, c.err.size()), c.err);
    if (!c.summary.empty()) {
      EXPECT_NE(err.find("listorama-cli: " + c.summary + "\n"), std::string::npos) << err;
    }
  }
}

// Only the first 16 MiB of a file are read; what follows was dropped without a word.
TEST_F(ProgramsTest, AFileCutOffAtTheLimitSaysSo) {
  std::string big = AsString(TwoProgramTape());
  big.resize((std::size_t{16} << 20) + 1, '\0');  // empty blocks, then one byte too many
  WriteFile(Path("big.tap"), big);
  const std::string cut = ": larger than 16 MiB; only its first 16 MiB are read\n";
  EXPECT_EQ(Run({"--list", Path("big.tap")}), kExitProblems);
  EXPECT_EQ(err_.str(), "listorama-cli: " + Path("big.tap") + cut);
  err_.str("");
  EXPECT_EQ(Run({Path("big.tap"), "-o", Path("big.rtf")}), kExitProblems);
  EXPECT_EQ(err_.str(), "listorama-cli: " + Path("big.tap") + cut);
  // A snapshot, read straight into the listing's image, says so as well.
  std::string snapshot = testing::SpectrumSna();
  snapshot.resize(big.size(), '\0');
  WriteFile(Path("big.sna"), snapshot);
  err_.str("");
  EXPECT_EQ(Run({Path("big.sna")}), kExitProblems);
  EXPECT_EQ(err_.str(), "listorama-cli: " + Path("big.sna") + cut);

  big.pop_back();  // exactly at the limit: all of it is read
  WriteFile(Path("big.tap"), big);
  err_.str("");
  EXPECT_EQ(Run({"--list", Path("big.tap")}), kExitProblems);  // the damaged program
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ProgramsTest, LoadersWithTrapLinesStillList) {
  // Line 0 of length 65535 holding machine code, as real loaders carry it: the line runs to
  // the end of the program area and the listing ends there.
  test::Bytes lines = {0x00, 0x00, 0xFF, 0xFF, 0xEA, 0xF3, 0xC9, 0xED, 0xED, 0x0D};
  test::BasicProgram program{lines, lines.size()};
  const auto [h, d] = test::SavedProgram("loader", program, 0);
  WriteFile(Path("loader.tap"), AsString(test::Tap({h, d})));
  ASSERT_EQ(Run({"--format", "text", "--all-codes", Path("loader.tap")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str().substr(0, 8), "   0 REM") << out_.str();
}

}  // namespace
}  // namespace listorama
