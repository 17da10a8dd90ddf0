// BASIC text for zmakebas: tricky Spectrum lines and thousands of generated ones go through
// the real zmakebas (-r) and must come back byte for byte; the readable cases also give the
// text a person expects. ZX81 text follows its own table, NextBASIC text bas2txt's spacing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "basictext/BasicText.h"
#include "basictext/ZmakebasLine.h"
#include "common/Utf8.h"
#include "engine/Decode.h"
#include "support/PeerTools.h"
#include "support/TempDir.h"

namespace listorama {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool HaveZmakebas() {
  return std::system("command -v zmakebas >/dev/null 2>&1") == 0;
}

// The raw program zmakebas makes of `text`, or nothing when it fails.
std::optional<Bytes> Zmakebas(const std::string& text) {
  const test::TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::ofstream(dir / "in.bas", std::ios::binary) << text;
  const std::string command = "zmakebas -r -o '" + (dir / "out.raw").string() + "' '" +
                              (dir / "in.bas").string() + "' >/dev/null 2>&1";
  std::optional<Bytes> result;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(dir / "out.raw", std::ios::binary);
    result = Bytes(std::istreambuf_iterator<char>(in), {});
  }
  return result;
}

// A program line: number, length, body and ENTER.
Bytes Line(int number, const Bytes& body) {
  Bytes line = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF),
                static_cast<std::uint8_t>((body.size() + 1) & 0xFF),
                static_cast<std::uint8_t>((body.size() + 1) >> 8)};
  line.insert(line.end(), body.begin(), body.end());
  line.push_back(0x0D);
  return line;
}

Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A hidden number: the marker and five bytes.
Bytes N(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
  return {14, b0, b1, b2, b3, b4};
}
Bytes Int(unsigned n) {
  return N(0, 0, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8), 0);
}
constexpr std::uint8_t kPrint = 245, kLet = 241, kRem = 234, kDefFn = 206, kBin = 196, kTo = 204,
                       kFor = 235, kIf = 250, kThen = 203, kGoTo = 236;

// Text lines without the comment lines.
std::string Lines(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.empty() || line[0] != '#') out += line + "\n";
  return out;
}

// The model of zmakebas agrees with zmakebas on what it does with the traps of its input,
// and refuses what it does not follow.
TEST(ZmakebasLine, AgreesWithZmakebas) {
  const char* const lines[] = {
      "1 PRINT \"rem\": LET prem=1: REM  print  x",  // a "rem" inside a word comes first
      "2 let premium=rem",
      "3 go  to 10: goto 10: GO TO 10: go sub 5",
      "4 PRINT VAL$ a$; VAL b; CODE c",
      "5 LET a12=1e5x+0x1F+.5-+.5*1.",
      "6 PRINT BIN 101; BIN 0x1F;BIN1",
      "7 PRINT chr$a;CHR$ 65; inkey$",
      "8 PRINT \"\\a\\{0}\\*`\\\\\";\\  \\':\\{255}",
      "9 IF a<>b OR a<=b AND a>=b THEN PRINT a<>=b; a< >b",
      "10\t  PRINT\t\"\ttab\"",
      "11 DEF FN f(x,y)=x*y",
      "12 REM",
      "13 randomise: randomize: open#4: close #4: deffn",
      "14 PRINT 65536;65535;1E38;0.1;1e-5;123456789012",
      "15 PRINT \\t\\u\\a\\b to",
      "16 PLAY \"a\": SPECTRUM",
  };
  LISTORAMA_NEED_PEER(HaveZmakebas(), "zmakebas");
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const auto model = ZmakebasLine(line);
    ASSERT_TRUE(model);
    EXPECT_EQ(Zmakebas(std::string(line) + "\n"), Bytes(model->begin(), model->end()));
  }
  for (const char* refused : {"# a comment", "", "10 PRINT \\v", "10 PRINT \\{0x41}",
                              "10 PRINT 1\\", "10000 PRINT", "x PRINT", "10 PRINT 1E39"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(ZmakebasLine(refused));
  }
  EXPECT_FALSE(ZmakebasLine("10 REM " + std::string(kZmakebasMaxLineText - 7, 'x') + "y"));
  EXPECT_TRUE(ZmakebasLine("10 REM " + std::string(kZmakebasMaxLineText - 7, 'x')));
}

TEST(SpectrumBasicText, TrickyLinesComeBackThroughZmakebas) {
  LISTORAMA_NEED_PEER(HaveZmakebas(), "zmakebas");
  struct Case {
    const char* name;
    Bytes body;
    const char* text;  // the expected line, or nullptr where only the bytes matter
  };
  const Case cases[] = {
      {"colour codes in a string", Bytes{kPrint} + B("\"\x10\x02Red\x11\x22\x13\x01\""),
       "10 PRINT \"\\{16}\\{2}Red\\{17}\\{34}\\{19}\\{1}\""},
      {"UDGs, blocks, copyright, pound and backslash",
       Bytes{kPrint} + B("\"") + Bytes{144, 164, 128, 135, 143, 127} + B("`\\\""),
       "10 PRINT \"\\a\\u\\  \\':\\::\\*`\\\\\""},
      {"a string cut off by the line's end, ending in a backslash", Bytes{kPrint} + B("\"a \\"),
       "10 PRINT \"a \\{92}"},
      {"a string ending in a space", Bytes{kPrint} + B("\"a "), "10 PRINT \"a\\{32}"},
      {"numbers zmakebas writes alike",
       Bytes{kPrint} + B("1") + Int(1) + B("+65535") + Int(65535) + B("*1E5") +
           N(0x91, 0x43, 0x50, 0, 0),
       "10 PRINT 1+65535*1E5"},
      {"a lying number", Bytes{kPrint} + B("1") + Int(2),
       "10 PRINT \\{49}\\{14}\\{0}\\{0}\\{2}\\{0}\\{0}"},
      {"the Spectrum's own 0.5", Bytes{kPrint} + B("0.5") + N(0x7F, 0x7F, 0xFF, 0xFF, 0xFF),
       nullptr},
      {"a hidden number with no digits", Bytes{kPrint} + B("a") + Int(3), nullptr},
      {"digits that are part of a name", Bytes{kLet} + B("a12=5") + Int(5), "10 LET a1\\{50}=5"},
      {"a number zmakebas would read on into the next letters",
       Bytes{kPrint} + B("1") + Int(1) + B("e5"), nullptr},
      {"a number zmakebas would read as hex", Bytes{kPrint} + B("0") + Int(0) + B("x1"), nullptr},
      {"BIN", Bytes{kPrint, kBin} + B("101") + Int(5), "10 PRINT BIN 101"},
      {"BIN with a lying value", Bytes{kPrint, kBin} + B("101") + Int(6), nullptr},
      {"spaces outside strings", Bytes{kLet} + B("a = 1") + Int(1), "10 LET a\\{32}=\\{32}1"},
      {"a keyword spelled in letters", Bytes{kLet} + B("print=1") + Int(1), nullptr},
      {"a name that runs into the next keyword",
       Bytes{kFor} + B("i=go") + Bytes{kTo} + B("5") + Int(5), nullptr},
      {"relations written as characters",
       Bytes{kIf} + B("a<>b") + Bytes{kThen, kGoTo} + B("1") + Int(1), "10 IF a< >b THEN GO TO 1"},
      {"a relation keyword beside characters", Bytes{kIf, 'a', '<', 200, 'b', kThen, kPrint},
       "10 IF a< >=b THEN PRINT"},
      {"DEF FN with its placeholders", Bytes{kDefFn} + B("f(x") + N(0, 0, 0, 0, 0) + B(")=x"),
       "10 DEF FN f(x\\{14}\\{0}\\{0}\\{0}\\{0}\\{0})=x"},
      {"DEF FN after it was called", Bytes{kDefFn} + B("f(x") + Int(7) + B(")=x"), nullptr},
      {"DEF FN without '='", Bytes{kDefFn} + B("f(x") + N(0, 0, 0, 0, 0) + B(")"), nullptr},
      {"REM with machine code", Bytes{kRem, 0x21, 0x00, 0x40, 0x0D, 0x22, 0xC9, 0x5C, 0x20},
       "10 REM !\\{0}@\\{13}\"\\{201}\\\\\\{32}"},
      {"REM with leading spaces and keywords in it", Bytes{kRem} + B("  x") + Bytes{kPrint},
       "10 REM   x\\{245}"},
      {"an empty REM", Bytes{kRem}, "10 REM"},
      {"an empty line", Bytes{}, "10"},
      {"a body starting with a space", B(" ") + Bytes{kPrint}, "10 \\{32} PRINT"},
      {"a UDG before letters outside strings", Bytes{kPrint, 144} + B("to"), nullptr},
      {"letters after RND", Bytes{kPrint, 165} + B("x"), "10 PRINT RND x"},
      {"ENTER inside a line", Bytes{kPrint} + B("a") + Bytes{0x0D} + B("b"), "10 PRINT a\\{13}b"},
      {"tabs and other control bytes", Bytes{kPrint, 9, 1, 6, 0x16, 1, 2}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes program = Line(10, c.body) + Line(20, Bytes{kPrint} + B("\"after\""));
    const BasicText text = SpectrumBasicText(program);
    EXPECT_EQ(text.inexactLines, 0) << text.text;
    EXPECT_EQ(Zmakebas(text.text), program) << text.text;
    if (c.text) {
      EXPECT_EQ(text.text, std::string(c.text) + "\n20 PRINT \"after\"\n");
    }
  }
}

// In 128 BASIC codes 163 and 164 outside strings are SPECTRUM and PLAY, words zmakebas
// knows; inside strings they stay the graphics \t and \u.
TEST(SpectrumBasicText, Keywords128AsWords) {
  const Bytes program = Line(10, Bytes{164, '"', 163, 164, '"', ':', 163});
  const BasicText text = SpectrumBasicText(program, {}, true);
  EXPECT_EQ(text.text, "10 PLAY \"\\t\\u\": SPECTRUM\n");
  EXPECT_EQ(SpectrumBasicText(program).text, "10 \\u\"\\t\\u\":\\t\n");
  if (HaveZmakebas()) {
    EXPECT_EQ(Zmakebas(text.text), program);
  }
}

TEST(SpectrumBasicText, LinesNoTextGivesBackAreNotes) {
  const Bytes program = Line(10, Bytes{kPrint}) + Line(5, Bytes{kPrint} + B("\"x\"")) +
                        Line(20, Bytes{kRem} + Bytes(400, 0xC9)) + Bytes{0, 30, 5, 0, kPrint} +
                        Line(40, B("a")) + Line(10000, Bytes{kPrint}) + B("junk");
  const BasicText text = SpectrumBasicText(program, {"GAME", 10});
  EXPECT_EQ(text.inexactLines, 4);
  EXPECT_EQ(Lines(text.text), "10 PRINT\n");
  EXPECT_EQ(text.text.substr(0, 24), "# name \"GAME\"\n# LINE 10\n");
  EXPECT_EQ(text.text.substr(24, 78),
            "# 4 parts do not convert back exactly and are kept as comments: see the notes\n");
  for (const char* note : {"line 5 is not numbered above the line before it",
                           "line 20 is longer than zmakebas reads (2029 characters)",
                           "line 30 does not end with the end-of-line code",
                           "bytes after the last line are not BASIC lines", "#5 PRINT"})
    EXPECT_NE(text.text.find(note), std::string::npos) << note << "\n" << text.text;
  if (HaveZmakebas()) {
    EXPECT_EQ(Zmakebas(text.text), Line(10, Bytes{kPrint}));
  }
}

// Lines numbered 10000 to 16383 are lines the machine lists, which zmakebas does not take:
// each is a note of its own, and only bytes past the last line are called so.
TEST(SpectrumBasicText, LinesAbove9999AreNotesOfTheirOwn) {
  const Bytes first = Line(10, Bytes{kPrint});
  struct Case {
    const char* name;
    Bytes program;
    const char* summary;
    std::vector<const char*> notes;
    bool trailing;  // "bytes after the last line"
  } cases[] = {
      {"one such line",
       first + Line(12679, Bytes{kRem} + B("x")),
       "# 1 part does not convert back exactly and is kept as a comment: see the notes\n",
       {"line 12679 is numbered above 9999, which zmakebas does not take", "#12679 \\{234}x"},
       false},
      {"up to 16383, then bytes",
       first + Line(16383, Bytes{kRem}) + Line(16384, Bytes{kRem}),
       "# 2 parts do not convert back exactly and are kept as comments: see the notes\n",
       {"line 16383 is numbered above 9999", "6 bytes after the last line are not BASIC lines"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BasicText text = SpectrumBasicText(c.program);
    EXPECT_EQ(Lines(text.text), "10 PRINT\n");
    EXPECT_EQ(text.text.substr(0, text.text.find('\n') + 1), c.summary);
    for (const char* note : c.notes)
      EXPECT_NE(text.text.find(note), std::string::npos) << note << "\n" << text.text;
    EXPECT_EQ(text.text.find("bytes after the last line") != std::string::npos, c.trailing)
        << text.text;
    if (HaveZmakebas()) {
      EXPECT_EQ(Zmakebas(text.text), first);
    }
  }
}

// The ten name bytes of the tape header that `zmakebas -n name` writes, or nothing.
std::optional<Bytes> ZmakebasHeaderName(const std::string& name) {
  const test::TempDir temp;
  const std::filesystem::path& dir = temp.path();
  std::ofstream(dir / "in.bas", std::ios::binary) << "10 PRINT\n";
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command = "zmakebas -n " + quoted + " -o '" + (dir / "out.tap").string() +
                              "' '" + (dir / "in.bas").string() + "' >/dev/null 2>&1";
  std::optional<Bytes> result;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(dir / "out.tap", std::ios::binary);
    const Bytes tap(std::istreambuf_iterator<char>(in), {});
    // Block length (2), flag, type, then the name.
    if (tap.size() >= 14) result = Bytes(tap.begin() + 4, tap.begin() + 14);
  }
  return result;
}

// The name comment holds what `zmakebas -n` takes, so that it rebuilds the same header; a
// name it cannot carry is said to be so, with its exact bytes.
TEST(SpectrumBasicText, TheNameRoundTripsThroughZmakebasN) {
  struct Case {
    const char* name;
    std::string stored;  // as the tape header holds it
    const char* comment;
  } cases[] = {
      {"plain", "GAME      ", "# name \"GAME      \"\n"},
      {"a backslash is taken as it is", "A\\B", "# name \"A\\B\"\n"},
      {"quotes of both kinds", "it's \"q\"", "# name \"it's \"q\"\"\n"},
      {"code 127", "BETA \x7F    ",
       "# name \"BETA \\{127}    \", which zmakebas -n cannot carry: its bytes are 66 69 84 65 "
       "32 127 32 32 32 32\n"},
      {"a keyword", "\xC5x",
       "# name \"\\{197}x\", which zmakebas -n cannot carry: its bytes are "
       "197 120\n"},
      {"a control code", "a\x10",
       "# name \"a\\{16}\", which zmakebas -n cannot carry: its bytes "
       "are 97 16\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        SpectrumBasicText(Line(10, Bytes{kPrint}), {c.stored, std::nullopt}).text;
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.comment);
    if (!HaveZmakebas() || text.find("cannot carry") != std::string::npos) continue;
    const std::size_t open = text.find('"'), close = text.find('\n') - 1;
    Bytes header = B(c.stored);
    header.resize(10, ' ');
    EXPECT_EQ(ZmakebasHeaderName(text.substr(open + 1, close - open - 1)), header);
  }
}

TEST(SpectrumBasicText, MemoryImageWithoutAProgramGivesANote) {
  MemoryImage image{};
  const BasicText text = MakeBasicText(image, MachineKind::Spectrum);
  EXPECT_EQ(Lines(text.text), "");
  EXPECT_NE(text.text.find("no BASIC program"), std::string::npos);
}

// Bodies from a mix of everything a line can hold, right and wrong.
Bytes RandomBody(std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Bytes body;
  const int parts = 1 + pick(8);
  for (int p = 0; p < parts; ++p) {
    switch (pick(12)) {
      case 0:  // a keyword
      case 1:
        body.push_back(static_cast<std::uint8_t>(165 + pick(91)));
        break;
      case 2: {  // letters, at times a keyword's word
        static const char* const kWords[] = {"a",     "x1", "to",   "print", "go", "rem", "def",
                                             "total", "e",  "open", "b",     "in", "fn"};
        for (const char c : std::string_view(kWords[pick(13)])) body.push_back(c);
        break;
      }
      case 3: {  // a number as zmakebas stores it, whole or not, or lying
        std::string digits = std::to_string(pick(70000));
        if (pick(3) == 0) digits += "." + std::to_string(pick(1000));
        for (const char c : digits) body.push_back(static_cast<std::uint8_t>(c));
        const auto form = ZmakebasNumber(std::stod(digits));
        const Bytes hidden = pick(4) == 0 ? N(static_cast<std::uint8_t>(pick(256)), 1, 2, 3, 4)
                                          : Bytes{14,
                                                  static_cast<std::uint8_t>((*form)[0]),
                                                  static_cast<std::uint8_t>((*form)[1]),
                                                  static_cast<std::uint8_t>((*form)[2]),
                                                  static_cast<std::uint8_t>((*form)[3]),
                                                  static_cast<std::uint8_t>((*form)[4])};
        body.insert(body.end(), hidden.begin(), hidden.end());
        break;
      }
      case 4: {  // a string of anything but ENTER
        body.push_back('"');
        for (int k = pick(10); k > 0; --k) {
          const auto b = static_cast<std::uint8_t>(pick(256));
          body.push_back(b == 0x0D ? 'x' : b);
        }
        if (pick(4)) body.push_back('"');
        break;
      }
      case 5:  // punctuation and relations
        body.push_back(static_cast<std::uint8_t>("<>=,()+-*/:;.$#\\` "[pick(18)]));
        break;
      case 6:  // a colour code and its parameter
        body.push_back(static_cast<std::uint8_t>(16 + pick(8)));
        body.push_back(static_cast<std::uint8_t>(pick(256)));
        break;
      case 7:  // graphics
        body.push_back(static_cast<std::uint8_t>(127 + pick(38)));
        break;
      case 8:  // DEF FN's parameters
        body.push_back(kDefFn);
        body.push_back('f');
        body.push_back('(');
        body.push_back('x');
        for (int k = 0; k < 6; ++k) body.push_back(k == 0 ? 14 : pick(5) == 0 ? 1 : 0);
        body.push_back(')');
        if (pick(3)) body.push_back('=');
        break;
      case 9:  // a REM and bytes of any kind, to the end of the line
        body.push_back(kRem);
        for (int k = pick(12); k > 0; --k) body.push_back(static_cast<std::uint8_t>(pick(256)));
        return body;
      case 10:  // a digit, sign or point with what may follow
        body.push_back(static_cast<std::uint8_t>("0123456789.+-eE"[pick(15)]));
        break;
      default:  // a control byte
        body.push_back(static_cast<std::uint8_t>(pick(32)));
        break;
    }
  }
  return body;
}

// Thousands of lines in batches, each batch one program through one zmakebas run.
TEST(SpectrumBasicText, GeneratedProgramsComeBackThroughZmakebas) {
  LISTORAMA_NEED_PEER(HaveZmakebas(), "zmakebas");
  std::mt19937 rng(20261222);
  int lines = 0;
  for (int batch = 0; batch < 20; ++batch) {
    Bytes program;
    for (int n = 1; n <= 200; ++n, ++lines)
      program = program + Line(n * 7 + batch, RandomBody(rng));
    SCOPED_TRACE(batch);
    const BasicText text = SpectrumBasicText(program);
    EXPECT_EQ(text.inexactLines, 0) << text.text;
    const auto back = Zmakebas(text.text);
    ASSERT_TRUE(back) << text.text;
    if (*back == program) continue;
    // Name the first line that differs.
    std::istringstream in(Lines(text.text));
    for (std::string line; std::getline(in, line);) {
      const auto one = Zmakebas(line + "\n");
      const auto model = ZmakebasLine(line);
      ASSERT_TRUE(one && model && *one == Bytes(model->begin(), model->end())) << line;
    }
    ADD_FAILURE() << "batch " << batch << " differs";
  }
  EXPECT_EQ(lines, 4000);
}

// NextBASIC lines as bas2txt spaces them, and each trap txt2bas is known to fall into kept
// as a note with its reason (the round trip through txt2bas itself is tests/cli's).
TEST(NextBasicText, LinesAsBas2txtWritesThemAndNotesForTheRest) {
  constexpr std::uint8_t kRepeat = 0x97, kUntil = 0x8E, kPrivate = 0x82, kReg = 0x88, kAt = 0xAC;
  struct Case {
    const char* name;
    Bytes body;
    const char* text;  // the line, or the note's reason
    bool kept;
  } cases[] = {
      {"keywords and signs",
       Bytes{kRepeat, ':', kLet} + B("%a=%a+1:") + Bytes{kRepeat, kUntil} + B("%a>10"),
       "10 REPEAT : LET %a=%a+1: REPEAT UNTIL %a > 10", true},
      {"integer literals carry no hidden number", B("%b=%") + Bytes{kReg} + B("$7f&@11"),
       "10 %b=% REG $7f&@11", true},
      {"numbers with txt2bas's hidden forms",
       Bytes{kLet} + B("b=$FF") + Int(255) + B(":") + Bytes{kLet} + B("d=1.5") +
           N(0x81, 0x40, 0, 0, 0) + B(":") + Bytes{kLet} + B("e=") + Bytes{kBin} + B("101") +
           Int(5),
       "10 LET b=$FF: LET d=1.5: LET e= BIN 101", true},
      {"PRIVATE's and DEF FN's bare numbers",
       Bytes{kPrivate} + N(0, 0, 0, 0, 0) + B("a:") + Bytes{kDefFn} + B("f(x") + N(0, 0, 0, 0, 0) +
           B(")=x"),
       "10 PRIVATE a: DEF FN f(x)=x", true},
      {"a comment, then ; in it", B("; a; b"), "10 ; a; b", true},
      {"a dot command", B(".ls -l"), "10 .ls -l", true},
      {"graphics and UDGs in a string", Bytes{kPrint, '"', 0x60, 0x7F, 0x81, 0x90, 0xA4, 0xC8, '"'},
       "10 PRINT \"\u00A3\u00A9\u259D\\A\\U\u00C8\"", true},
      {"a hidden number unlike its digits", Bytes{kPrint} + B("1") + Int(2),
       "holds a hidden number that differs from the one txt2bas makes of its digits", false},
      {"a hidden number with no digits", Bytes{kPrint} + B("a") + Int(2),
       "holds a hidden number with no digits before it, which txt2bas does not make", false},
      {"a number too large for a double",
       Bytes{kPrint} + B("1e999") + N(0xFF, 0x7F, 0xFF, 0xFF, 0xFF),
       "holds a number too large for txt2bas to store", false},
      {"a number without its hidden form", Bytes{kPrint} + B("12"),
       "holds a number without its hidden form outside a % expression, which txt2bas would "
       "give one",
       false},
      {"a colour code", Bytes{kPrint, '"', 16, 2, 'x', '"'},
       "holds control codes, which txt2bas's text has no notation for", false},
      {"a variable named as a keyword", Bytes{kPrint} + B("at"),
       "holds \"at\" outside strings, which txt2bas takes for a keyword", false},
      {"a backslash and a capital in a string", Bytes{kPrint} + B("\"\\B\""),
       "holds \\B in a string, which txt2bas reads as a UDG", false},
      {"code 169 in a string", Bytes{kPrint, '"', 169, '"'},
       "holds code 169 in a string, which txt2bas reads as \u00A9 (127)", false},
      {"a space at the end", Bytes{kRem} + B("x "), "ends in a space, which txt2bas trims", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BasicText text = NextBasicText(Line(10, c.body), {});
    EXPECT_EQ(text.inexactLines, c.kept ? 0 : 1) << text.text;
    if (c.kept)
      EXPECT_EQ(text.text, std::string(c.text) + "\n");
    else
      EXPECT_NE(text.text.find("# not converted back exactly: line 10 " + std::string(c.text)),
                std::string::npos)
          << text.text;
  }
  // The program's LINE as txt2bas's directive, its name as a comment.
  EXPECT_EQ(NextBasicText(Line(10, Bytes{kAt}), {"GAME", 10}).text,
            "#autostart 10\n# name \"GAME\"\n10 AT\n");
}

TEST(Zx81BasicText, CharactersInverseVideoAndNumbers) {
  struct Case {
    const char* name;
    Bytes body;
    const char* text;
  };
  constexpr std::uint8_t kPrint81 = 245, kRem81 = 234, kGoTo81 = 236, kThen81 = 222;
  const Case cases[] = {
      {"letters, digits and inverse letters in a string",
       Bytes{kPrint81, 11, 38, 29, 166 + 1, 128, 166 + 2, 11}, "10 PRINT \"A1%B% %C\""},
      {"code 128 beside normal letters is the full block", Bytes{kRem81, 38, 128, 39},
       "10 REM A\\::B"},
      {"block graphics and greys, normal and inverse", Bytes{kRem81, 1, 7, 129, 8, 9, 10, 136, 138},
       "10 REM \\' \\:'\\.:\\##\\,,\\~~%\\##%\\~~"},
      {"pound, quote image and inverse quote", Bytes{kPrint81, 11, 12, 192, 139, 140, 11},
       "10 PRINT \"\xC2\xA3\"\"%\"%\xC2\xA3\""},
      {"codes without a character", Bytes{kRem81, 67, 127, kPrint81, 118},
       "10 REM \\{67}\\{127}\\{245}\\{118}"},
      {"a number and its hidden value", Bytes{kGoTo81, 29, 28, 126, 0x84, 0x20, 0, 0, 0},
       "10 GOTO 10"},
      {"a lying number", Bytes{kGoTo81, 29, 126, 0x84, 0x20, 0, 0, 0},
       "10 GOTO \\{29}\\{126}\\{132}\\{32}\\{0}\\{0}\\{0}"},
      {"keyword spacing", Bytes{250, 38, kThen81, kGoTo81, 29, 126, 0x81, 0, 0, 0, 0},
       "10 IF A THEN GOTO 1"},
      {"letters after PI go apart", Bytes{kPrint81, 66, 38}, "10 PRINT PI A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes body = c.body;
    body.push_back(118);
    Bytes program = {0, 10, static_cast<std::uint8_t>(body.size()), 0};
    program = program + body;
    const BasicText text = Zx81BasicText(program);
    EXPECT_EQ(text.text, std::string(c.text) + "\n");
    EXPECT_EQ(text.inexactLines, 0);
  }
}

// A line kept as a comment goes on over several comment lines; each must be whole UTF-8,
// the ZX81's pound being two bytes, and together they must hold all of it.
TEST(Zx81BasicText, LongCommentsAreCutBetweenCharacters) {
  for (const std::size_t pounds : {495u, 496u, 1500u}) {  // a whole piece, just over, several
    SCOPED_TRACE(pounds);
    Bytes body = {234};  // REM, then pounds, and no end-of-line code
    body.insert(body.end(), pounds, 12);
    Bytes program = {0, 10, static_cast<std::uint8_t>((body.size() + 1) & 0xFF),
                     static_cast<std::uint8_t>((body.size() + 1) >> 8)};
    program = program + body + Bytes{0};
    const std::string text = Zx81BasicText(program).text;
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      for (std::size_t i = 0; i < line.size();
           i += std::max<std::size_t>(1, Utf8SequenceAt(line, i)))
        ASSERT_NE(Utf8SequenceAt(line, i), 0u) << "at " << i << " of " << line;
      if (line.rfind("#10 ", 0) == 0 || (!kept.empty() && line.rfind("#\xC2\xA3", 0) == 0))
        kept += line.substr(1);
    }
    std::string all = "10 \\{234}";
    for (std::size_t k = 0; k < pounds; ++k) all += "\xC2\xA3";
    all += " ";  // the code 0 that stands in for the end-of-line code
    EXPECT_EQ(kept, all);
  }
}

}  // namespace
}  // namespace listorama
