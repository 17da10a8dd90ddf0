// The text, HTML and BASIC text outputs of whole example programs, as the CLI writes them:
// the text agrees with listbasic, the page carries the built font and the program's
// colours, the BASIC text converts back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <span>
#include <sstream>

#include "../import/ContainerFixtures.h"
#include "CliTestSupport.h"
#include "cli/Convert.h"
#include "document/EmbeddedFont.h"
#include "document/HtmlRender.h"
#include "support/PeerTools.h"

namespace listorama {
namespace {

// The text of the Spectrum example agrees with listbasic (fuse-emulator-utils) in its line
// numbers and in the keywords of every line; strings differ by design (graphics, colours).
TEST(TextRender, AgreesWithListbasic) {
  const std::string example = testing::ExamplePath("colours.z80");
  if (example.empty()) GTEST_SKIP() << "examples/colours.z80 is missing";
  LISTORAMA_NEED_PEER(test::HaveProgram("listbasic"), "listbasic (fuse-emulator-utils)");

  std::string theirs;
  {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("listbasic '" + example + "'").c_str(), "r"),
                                               pclose);
    ASSERT_TRUE(pipe);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;)
      theirs.append(buf, n);
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--format", "text", example}, out, err), kExitOk) << err.str();

  // Line number, then the words in capitals outside strings, up to a REM.
  auto parse = [](const std::string& listing) {
    std::vector<std::pair<int, std::vector<std::string>>> lines;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
      std::size_t at = line.find_first_not_of(' ');
      if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) continue;
      std::size_t digits = 0;
      const int number = std::stoi(line.substr(at), &digits);
      std::vector<std::string> words;
      std::string word;
      bool quoted = false;
      for (at += digits; at <= line.size(); ++at) {
        const char c = at < line.size() ? line[at] : ' ';
        if (c == '"') quoted = !quoted;
        if (!quoted &&
            (std::isupper(static_cast<unsigned char>(c)) || (c == '$' && !word.empty()))) {
          word += c;
          continue;
        }
        if (!word.empty()) words.push_back(word);
        if (word == "REM") break;
        word.clear();
      }
      lines.emplace_back(number, words);
    }
    return lines;
  };
  const auto expected = parse(theirs);
  ASSERT_GT(expected.size(), 10u) << theirs;
  EXPECT_EQ(parse(out.str()), expected);
}

TEST(HtmlRender, ExamplePageCarriesTheFontAndColours) {
  const std::string example = testing::ExamplePath("colours.z80");
  if (example.empty()) GTEST_SKIP() << "examples/colours.z80 is missing";
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--format", "html", example}, out, err), kExitOk) << err.str();
  const std::string page = out.str();

  EXPECT_NE(page.find("<title>colours.z80</title>"), std::string::npos);
  EXPECT_NE(page.find("background: #a0a0a0;"), std::string::npos);     // Spectrum paper
  EXPECT_NE(page.find(".f3 { color: #a00000; }"), std::string::npos);  // red ink
  EXPECT_NE(page.find("<span class=\"f3 h8\">Red\u00A0"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f1 h8 i\">flashing</span>"), std::string::npos);

  const struct {
    const char* head;
    std::span<const std::uint8_t> built;
    const char* file;
  } faces[] = {
      {"@font-face { font-family: \"ZX Spectrum\"; src: url(data:font/ttf;base64,",
       EmbeddedListingFont(), LISTORAMA_FONT_FILE},
      {"@font-face { font-family: \"ZX Spectrum\"; font-weight: bold; src: "
       "url(data:font/ttf;base64,",
       EmbeddedListingBoldFont(), LISTORAMA_FONT_BOLD_FILE},
  };
  std::size_t previous = 0;
  for (const auto& face : faces) {
    SCOPED_TRACE(face.head);
    const std::string built(face.built.begin(), face.built.end());
    ASSERT_GE(built.size(), 12u);
    EXPECT_EQ(built.substr(0, 4), std::string("\0\1\0\0", 4));  // TrueType
    // The page must carry exactly the face that was built, and nothing else in its place.
    EXPECT_EQ(testing::ReadFile(face.file), built);
    const std::size_t begin =
        page.find(face.head + Base64(face.built) + ") format(\"truetype\"); }");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_GT(begin, previous);  // the Bold face after the Regular one
    previous = begin;
  }
}

TEST(TextInverse, EachMachinesDefaultAndLowerCaseOnlyForTheZX81AndZX80) {
  using S = InverseStyle;
  const struct {
    std::optional<S> asked;
    MachineKind kind;
    S style;
  } cases[] = {
      {{}, MachineKind::ZX81, S::Percent},
      {{}, MachineKind::Spectrum, S::None},
      {S::None, MachineKind::ZX81, S::None},
      {S::Brackets, MachineKind::Spectrum, S::Brackets},
      {S::LowerCase, MachineKind::ZX81, S::LowerCase},
      {S::LowerCase, MachineKind::Spectrum, S::Percent},
      {{}, MachineKind::ZX80, S::Percent},
      {S::LowerCase, MachineKind::ZX80, S::LowerCase},
      {S::Brackets, MachineKind::ZX80, S::Brackets},
  };
  for (const auto& c : cases) EXPECT_EQ(TextInverseStyle(c.asked, c.kind), c.style);
}

// --inverse reaches the text, and only the text.
TEST(TextInverse, FlagMarksTextAndLeavesTheRtf) {
  const std::string example = testing::ExamplePath("inverse.p");
  if (example.empty()) GTEST_SKIP() << "examples/inverse.p is missing";
  auto run = [&example](std::vector<std::string> args) {
    std::ostringstream out, err;
    args.push_back(example);
    EXPECT_EQ(RunCli(args, out, err), kExitOk) << err.str();
    return out.str();
  };
  EXPECT_NE(run({"--format", "text"}).find("  10 REM %L%I%S%T%O%R%A%M%A ZX81"), std::string::npos);
  EXPECT_NE(run({"--format", "text", "--inverse", "brackets"}).find("  10 REM [L][I][S]"),
            std::string::npos);
  EXPECT_NE(run({"--format", "text", "--inverse", "none"}).find("  10 REM LISTORAMA ZX81"),
            std::string::npos);
  EXPECT_EQ(run({"--inverse", "brackets"}), run({}));
}

// BASIC text: the Spectrum example goes back through zmakebas to its program bytes, and the
// ZX81 example's text is its own source (which uses the same notation) without the notes.
class BasicTextOutput : public testing::CliFixture {};

TEST_F(BasicTextOutput, ExamplesConvertBack) {
  const std::string spectrum = testing::ExamplePath("colours.z80");
  const std::string zx81 = testing::ExamplePath("inverse.p");
  if (spectrum.empty() || zx81.empty()) GTEST_SKIP() << "the examples are missing";
  LISTORAMA_NEED_PEER(test::HaveProgram("zmakebas"), "zmakebas");

  ASSERT_EQ(Run({spectrum, "-o", Path("colours.bas"), "--memory-out", Path("mem.bin")}), kExitOk)
      << err_.str();
  const std::string command =
      "zmakebas -r -o '" + Path("colours.raw") + "' '" + Path("colours.bas") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing::ReadFile(Path("colours.bas"));
  const std::string memory = testing::ReadFile(Path("mem.bin"));
  auto word = [&memory](int address) {
    return static_cast<std::uint8_t>(memory[address - 0x4000]) |
           static_cast<std::uint8_t>(memory[address + 1 - 0x4000]) << 8;
  };
  const int prog = word(23635), vars = word(23627);
  EXPECT_EQ(testing::ReadFile(Path("colours.raw")),
            memory.substr(static_cast<std::size_t>(prog - 0x4000),
                          static_cast<std::size_t>(vars - prog)));

  ASSERT_EQ(Run({"--format", "bas", zx81}), kExitOk) << err_.str();
  std::istringstream source(testing::ReadFile(LISTORAMA_SOURCE_DIR "/examples/inverse.bas"));
  std::string expected;
  for (std::string line; std::getline(source, line);)
    if (!line.empty() && line[0] != '#') expected += line + "\n";
  EXPECT_EQ(out_.str(), expected);
}

// A tape's name and LINE go into comment lines, so the tape zmakebas makes from the text
// with them is the tape the text came from.
TEST_F(BasicTextOutput, TapeComesBackWithItsNameAndLine) {
  LISTORAMA_NEED_PEER(test::HaveProgram("zmakebas"), "zmakebas");
  auto zmakebas = [this](const std::string& from, const std::string& to) {
    const std::string command =
        "zmakebas -a 20 -n GAME -o '" + Path(to) + "' '" + from + "' >/dev/null 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(zmakebas(LISTORAMA_SOURCE_DIR "/examples/colours.bas", "game.tap"), 0);
  ASSERT_EQ(Run({Path("game.tap"), "-o", Path("game.bas")}), kExitOk) << err_.str();
  const std::string text = testing::ReadFile(Path("game.bas"));
  EXPECT_EQ(text.substr(0, 33), "# name \"GAME      \"\n# LINE 20\n10 ");
  ASSERT_EQ(zmakebas(Path("game.bas"), "again.tap"), 0) << text;
  EXPECT_EQ(testing::ReadFile(Path("again.tap")), testing::ReadFile(Path("game.tap")));
}

// A Beta BASIC or TS2068 program's text says, in the text and on stderr with status 3, that
// zmakebas does not know its keywords, and still gives back its bytes.
TEST_F(BasicTextOutput, AnotherDialectIsSaidAndComesBack) {
  LISTORAMA_NEED_PEER(test::HaveProgram("zmakebas"), "zmakebas");
  struct Case {
    const char* name;
    test::Bytes lines;
  } cases[] = {
      // 10 DEF PROC p: PRINT "\x99": 20 END PROC
      {"Beta BASIC",
       {0x00, 0x0A, 0x08, 0x00, 0x81, 'p', ':', 0xF5, '"', 0x99, '"', 0x0D, 0x00, 0x14, 0x02, 0x00,
        0x83, 0x0D}},
      // 10 ON ERR GO TO 90: 20 RESET
      {"TS2068", {0x00, 0x0A, 0x0B, 0x00, 0x7B, 0xEC, '9',  '0',  14,   0,   0,
                  90,   0,    0,    0x0D, 0x00, 0x14, 0x02, 0x00, 0x7F, 0x0D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [h, d] = test::SavedProgram("prog", test::BasicProgram{c.lines, c.lines.size()});
    const test::Bytes tape = test::Tap({h, d});
    testing::WriteFile(Path("prog.tap"), std::string(tape.begin(), tape.end()));
    err_.str("");
    ASSERT_EQ(Run({Path("prog.tap"), "-o", Path("prog.bas")}), kExitProblems) << err_.str();
    const std::string note = "a " + std::string(c.name) +
                             " program: zmakebas knows 48K/128 BASIC only, so this dialect's "
                             "keywords are written as the codes that hold them";
    EXPECT_NE(err_.str().find(Path("prog.tap") + ": " + note), std::string::npos) << err_.str();
    const std::string text = testing::ReadFile(Path("prog.bas"));
    EXPECT_EQ(text.rfind("# " + note + "\n", 0), 0u) << text;
    const std::string command =
        "zmakebas -r -o '" + Path("prog.raw") + "' '" + Path("prog.bas") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << text;
    EXPECT_EQ(testing::ReadFile(Path("prog.raw")), std::string(c.lines.begin(), c.lines.end()));
    // Listed as 48K/128 BASIC, nothing is lost.
    out_.str("");
    err_.str("");
    ASSERT_EQ(Run({Path("prog.tap"), "--dialect", "48k", "--format", "bas"}), kExitOk);
    EXPECT_EQ(out_.str().find("zmakebas knows"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
    // Other formats have no such problem.
    ASSERT_EQ(Run({Path("prog.tap"), "--format", "text"}), kExitOk) << err_.str();
  }
}

}  // namespace
}  // namespace listorama
