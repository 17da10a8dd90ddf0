// The ZX80 decoder: its character set, its token table and the ROM's spacing rule, inverse
// video, the ends of its program, and its variables area.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Decode80.h"
#include "engine/SystemVariables.h"

namespace listorama::test {
namespace {

// The program at 0x4028, VARS after it, then the variables and their 0x80, E_LINE after.
MemoryImage Zx80Memory(const Bytes& program, const Bytes& variables = {}) {
  MemoryImage image{};
  const int vars = kZx80FirstLine + static_cast<int>(program.size());
  PokeWord(image, kZx80Vars, static_cast<unsigned>(vars));
  PokeWord(image, kZx80ELine, static_cast<unsigned>(vars + static_cast<int>(variables.size()) + 1));
  std::copy(program.begin(), program.end(), image.begin() + (kZx80FirstLine - kImageBase));
  std::copy(variables.begin(), variables.end(), image.begin() + (vars - kImageBase));
  image[static_cast<std::size_t>(vars - kImageBase) + variables.size()] = 0x80;
  return image;
}

Bytes Line(unsigned number, const Bytes& body, bool withNewline = true) {
  Bytes line = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 255)};
  for (const std::uint8_t b : body) line.push_back(b);
  if (withNewline) line.push_back(0x76);
  return line;
}

// The listing's lines, a space as "<A0>" written as a plain space.
std::vector<std::string> Listed(const MemoryImage& image, const ListingOptions& options = Plain()) {
  std::vector<std::string> lines = OutputLines(Render(MachineKind::ZX80, image, options));
  for (std::string& l : lines)
    for (std::size_t at; (at = l.find("<A0>")) != std::string::npos;) l.replace(at, 4, " ");
  return lines;
}

// Line 10's text after its number.
std::string Line10(const Bytes& body, const ListingOptions& options = Plain()) {
  const std::vector<std::string> lines = Listed(Zx80Memory(Line(10, body)), options);
  // With colours the line starts with them.
  const std::size_t at = lines.size() == 1 ? lines[0].find("  10\\'af") : std::string::npos;
  if (at == std::string::npos) return "(not one line 10)";
  return lines[0].substr(at + 8);
}

TEST(Zx80Decoder, EveryTokenBetweenTwoLetters) {
  const char* const expected[] = {
      "A\"B",      "A THEN B",     "A TO B",    "A;B",           "A,B",      "A)B",
      "A(B",       "A NOT B",      "A-B",       "A+B",           "A*B",      "A/B",
      "A AND B",   "A OR B",       "A**B",      "A=B",           "A>B",      "A<B",
      "A LIST B",  "A RETURN B",   "A CLS B",   "A DIM B",       "A SAVE B", "A FOR B",
      "A GO TO B", "A POKE B",     "A INPUT B", "A RANDOMISE B", "A LET B",  "A?B",
      "A?B",       "A NEXT B",     "A PRINT B", "A?B",           "A NEW B",  "A RUN B",
      "A STOP B",  "A CONTINUE B", "A IF B",    "A GO SUB B",    "A LOAD B", "A CLEAR B",
      "A REM B",   "A?B",
  };
  static_assert(std::size(expected) == 0x100 - 0xD4);
  for (int code = 0xC0; code <= 0xFF; ++code) {
    SCOPED_TRACE(code);
    const std::string want = code < 0xD4 ? "A?B" : expected[code - 0xD4];  // below the table
    EXPECT_EQ(Line10({38, static_cast<std::uint8_t>(code), 39}), want);
  }
}

TEST(Zx80Decoder, SpacesByTheRomsRule) {
  const struct Case {
    const char* name;
    Bytes body;
    const char* shown;
  } cases[] = {
      {"first keyword after the number", {0xF4, 38}, "PRINT A"},
      {"keyword after a character", {38, 0xF4}, "A PRINT "},
      {"keyword after keyword", {0xFA, 38, 0xD5, 0xF4, 39}, "IF A THEN PRINT B"},
      {"keyword after a space", {38, 0, 0xD5, 39}, "A THEN B"},
      {"keyword after a sign", {0xDA, 0xDB, 38, 0xD9}, "( NOT A)"},
      {"keyword after digits", {29, 28, 0xD6, 30}, "10 TO 2"},
      {"two words in one keyword", {0xEC, 29, 28}, "GO TO 10"},
      {"sign after keyword", {0xF4, 0xD4, 38, 0xD4}, "PRINT \"A\""},
      {"quotes as characters", {0xF4, 1, 38, 1}, "PRINT \"A\""},
      {"functions spelled out", {0xEF, 58, 56, 55, 16, 29, 17}, "RANDOMISE USR(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Line10(c.body), c.shown);
  }
  ListingOptions bold = Plain();
  bold.keywordhighlight = 1;
  EXPECT_EQ(Line10({0xF4, 38, 0xDD, 39}, bold), "\\b PRINT \\b0 A+B");
}

TEST(Zx80Decoder, CharacterSet) {
  // 0-63 as the ROM's bitmaps show them; the graphics by the font's glyphs of the same
  // pattern (blocks 0xE0 + 1 top right, 2 top left, 4 bottom right, 8 bottom left; greys
  // 0xF0 full, lower half, upper half).
  const char* const plain[64] = {
      " ",     "\"",    "\\'ea", "\\'ec", "\\'e2", "\\'e1", "\\'e8", "\\'e4", "\\'e9", "\\'f0",
      "\\'f1", "\\'f2", "\\'a3", "$",     ":",     "?",     "(",     ")",     "-",     "+",
      "*",     "/",     "=",     ">",     "<",     ";",     ",",     ".",     "0",     "1",
      "2",     "3",     "4",     "5",     "6",     "7",     "8",     "9",     "A",     "B",
      "C",     "D",     "E",     "F",     "G",     "H",     "I",     "J",     "K",     "L",
      "M",     "N",     "O",     "P",     "Q",     "R",     "S",     "T",     "U",     "V",
      "W",     "X",     "Y",     "Z",
  };
  // 128-139: the inverse space alone is the whole block, the inverse graphics are glyphs.
  const char* const inverseGlyphs[12] = {"\\'ef", nullptr, "\\'e5", "\\'e3", "\\'ed", "\\'ee",
                                         "\\'e7", "\\'eb", "\\'e6", "\\'f3", "\\'f4", "\\'f5"};
  ListingOptions o;
  o.padlines = 0;
  const std::string on = "\\cf2 \\highlight1 ", off = "\\cf1 \\highlight2 ";
  for (int code = 0; code < 64; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Line10({static_cast<std::uint8_t>(code)}), plain[code]);
    const auto inverse = static_cast<std::uint8_t>(code + 128);
    const std::string shown =
        code < 12 && inverseGlyphs[code] ? inverseGlyphs[code] : on + plain[code] + off;
    EXPECT_EQ(Line10({inverse}, o), shown);
  }
  for (const int code : {64, 100, 0x75, 0x77, 127})
    EXPECT_EQ(Line10({static_cast<std::uint8_t>(code)}), "?");
}

TEST(Zx80Decoder, InverseSpaceInsideInverseTextIsInverse) {
  ListingOptions o;
  o.padlines = 0;
  EXPECT_EQ(Line10({166, 128, 167}, o),
            "\\cf2 \\highlight1 A\\cf1 \\highlight2 \\cf2 \\highlight1  B\\cf1 \\highlight2 ");
  EXPECT_EQ(Line10({38, 128, 39}, o), "A\\'efB");
}

TEST(Zx80Decoder, ProgramEnds) {
  Bytes program = Line(10, {0xF4, 38});
  for (const std::uint8_t b : Line(9999, {0xFE})) program.push_back(b);
  Bytes marker = program;
  for (const std::uint8_t b : Line(0x4000 | 30, {0xFE})) marker.push_back(b);
  for (const std::uint8_t b : Line(40, {0xFE})) marker.push_back(b);
  EXPECT_EQ(Listed(Zx80Memory(program)),
            (std::vector<std::string>{"  10\\'afPRINT A", "9999\\'afREM "}));
  EXPECT_EQ(Listed(Zx80Memory(marker)), Listed(Zx80Memory(program)));  // stops at 0x4000 on

  // A last line without its NEWLINE is listed as far as VARS.
  Bytes cut = Line(10, {0xF4, 38});
  for (const std::uint8_t b : Line(20, {0xFE, 38, 39}, false)) cut.push_back(b);
  EXPECT_EQ(Listed(Zx80Memory(cut)),
            (std::vector<std::string>{"  10\\'afPRINT A", "  20\\'afREM AB"}));

  // VARS in the system variables lists nothing; at the top of memory, with the variables'
  // 0x80 gone, the zeros up to it.
  MemoryImage low = Zx80Memory(program);
  PokeWord(low, kZx80Vars, 0x4010);
  EXPECT_TRUE(Listed(low).empty());
  MemoryImage high = Zx80Memory(program);
  high[PeekWord(high, kZx80Vars) - kImageBase] = 0;
  PokeWord(high, kZx80Vars, 0xFFFF);
  const std::vector<std::string> lines = Listed(high);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 9), "   0\\'af ");
}

TEST(Zx80Decoder, Variables) {
  ListingOptions o = Plain();
  o.variables = 1;
  const Bytes program = Line(10, {0xF4, 38});
  const struct Case {
    const char* name;
    Bytes area;
    std::vector<std::string> shown;
  } cases[] = {
      {"integer", {0x66, 5, 0}, {"A = 5"}},
      {"negative", {0x66, 0xFE, 0xFF}, {"A = -2"}},
      {"extremes", {0x66, 0x00, 0x80, 0x67, 0xFF, 0x7F}, {"A = -32768", "B = 32767"}},
      {"long name", {0x59, 52, 57, 38, 49 | 0x80, 55, 0}, {"TOTAL = 55"}},
      {"string", {0x87, 45, 174, 0x01}, {"B$ = \"HI\""}},
      {"array", {0xA8, 2, 1, 0, 2, 0, 3, 0}, {"C(2) = 1, 2, 3"}},
      {"FOR", {0xEE, 1, 0, 10, 0, 20, 0}, {"FOR I = 1 TO 10, loop at line 20"}},
      {"string without its quote", {0x87, 45, 46}, {"The rest of the variables area is damaged."}},
      {"array past E_LINE",
       {0x66, 1, 0, 0xA8, 9, 1, 0},
       {"A = 1", "The rest of the variables area is damaged."}},
      {"FOR cut", {0xEE, 1, 0}, {"The rest of the variables area is damaged."}},
      {"type 1", {0x26}, {"The rest of the variables area is damaged."}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> want = {"  10\\'afPRINT A"};
    if (!c.shown.empty()) want.push_back("");
    want.insert(want.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(Listed(Zx80Memory(program, c.area), o), want);
  }
  MemoryImage none = Zx80Memory(program);
  PokeWord(none, kZx80ELine, 0x4000);
  EXPECT_EQ(Listed(none, o),
            (std::vector<std::string>{"  10\\'afPRINT A", "",
                                      "The rest of the variables area is damaged."}));
}

}  // namespace
}  // namespace listorama::test
