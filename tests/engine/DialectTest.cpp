// The BASIC dialects: Beta BASIC, NextBASIC and TS2068 BASIC, their tokens, where they
// stand, and how Auto tells a program's dialect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Basic128.h"
#include "engine/Dialect.h"

namespace listorama::test {
namespace {

ListingOptions In(Dialect dialect, ListingOptions o = Plain()) {
  o.dialect = static_cast<std::int32_t>(dialect);
  return o;
}

// The text as Show writes it: spaces of keywords as <A0>.
std::string Spaced(std::string text) {
  std::string out;
  for (const char c : text) out += c == ' ' ? std::string("<A0>") : std::string(1, c);
  return out;
}

struct Word {
  int code;
  const char* name;  // without the spaces a listing puts around it
};

// The keywords by code, as the machines' ROMs and listbasic/bas2txt list them.
const std::vector<Word> kBetaWords = {
    {128, "KEYWORDS"}, {129, "DEF PROC"}, {130, "PROC"},   {131, "END PROC"}, {132, "RENUM"},
    {133, "WINDOW"},   {134, "AUTO"},     {135, "DELETE"}, {136, "REF"},      {137, "JOIN"},
    {138, "EDIT"},     {139, "KEYIN"},    {140, "LOCAL"},  {141, "DEFAULT"},  {142, "DEF KEY"},
    {143, "CSIZE"},    {144, "ALTER"},    {145, "BLANK"},  {146, "CLOCK"},    {147, "DO"},
    {148, "ELSE"},     {149, "FILL"},     {150, "GET"},    {151, "ENDIF"},    {152, "EXIT IF"},
    {153, "WHILE"},    {154, "UNTIL"},    {155, "LOOP"},   {156, "SORT"},     {157, "ON ERROR"},
    {158, "ON"},       {159, "DPOKE"},    {160, "POP"},    {161, "ROLL"},     {162, "SCROLL"},
    {163, "TRACE"},    {164, "USING"}};
const std::vector<Word> kNextWords = {
    {0x81, "TIME"},   {0x82, "PRIVATE"}, {0x83, "IF"},      {0x84, "ENDIF"},   {0x85, "EXIT"},
    {0x86, "REF"},    {0x87, "PEEK$"},   {0x88, "REG"},     {0x89, "DPOKE"},   {0x8A, "DPEEK"},
    {0x8B, "MOD"},    {0x8C, "<<"},      {0x8D, ">>"},      {0x8E, "UNTIL"},   {0x8F, "ERROR"},
    {0x90, "ON"},     {0x91, "DEFPROC"}, {0x92, "ENDPROC"}, {0x93, "PROC"},    {0x94, "LOCAL"},
    {0x95, "DRIVER"}, {0x96, "WHILE"},   {0x97, "REPEAT"},  {0x98, "ELSE"},    {0x99, "REMOUNT"},
    {0x9A, "BANK"},   {0x9B, "TILE"},    {0x9C, "LAYER"},   {0x9D, "PALETTE"}, {0x9E, "SPRITE"},
    {0x9F, "PWD"},    {0xA0, "CD"},      {0xA1, "MKDIR"},   {0xA2, "RMDIR"},   {0xA3, "SPECTRUM"},
    {0xA4, "PLAY"}};
const std::vector<Word> kTimexWords = {{0x0C, "DELETE"}, {0x7B, "ON ERR"}, {0x7C, "STICK"},
                                       {0x7D, "SOUND"},  {0x7E, "FREE"},   {0x7F, "RESET"}};

struct DialectCase {
  Dialect dialect;
  const std::vector<Word>* words;
};
const DialectCase kDialects[] = {
    {Dialect::Beta, &kBetaWords}, {Dialect::Next, &kNextWords}, {Dialect::Timex, &kTimexWords}};

// Every token of each table: its keyword at a statement start, and inside a string what it
// is in 48K BASIC, but for the TS2068's two functions, which its ROM lists everywhere.
TEST(Dialect, EveryTokenAtAStatementStartAndInAString) {
  for (const DialectCase& d : kDialects) {
    for (const Word& w : *d.words) {
      SCOPED_TRACE(std::string(DialectName(d.dialect)) + " " + w.name);
      const auto code = static_cast<std::uint8_t>(w.code);
      const std::string start = ListLine({code, '1'}, In(d.dialect));
      EXPECT_EQ(start.rfind(Spaced(w.name), 0), 0u) << start;
      const Bytes quoted = {0xF5, '"', code, '"'};
      const bool always = w.code == 0x7C || w.code == 0x7E;
      if (always)
        EXPECT_NE(ListLine(quoted, In(d.dialect)).find(w.name), std::string::npos);
      else
        EXPECT_EQ(ListLine(quoted, In(d.dialect)), ListLine(quoted, In(Dialect::Sinclair)));
    }
  }
}

// Where a code cannot stand as its keyword it is what 48K BASIC makes of it.
TEST(Dialect, ACodeWhereItsKeywordCannotStand) {
  struct Case {
    const char* name;
    Dialect dialect;
    Bytes body;
  } cases[] = {
      {"Beta: a command inside PRINT", Dialect::Beta, {0xF5, '1', '+', 130}},
      {"Beta: in a REM", Dialect::Beta, {0xEA, 129, 130}},
      {"TS2068: a brace in an expression", Dialect::Timex, {0xF5, 'x', 0x7B, 'y'}},
      {"TS2068: RESET after PRINT", Dialect::Timex, {0xF5, 0x7F}},
      {"TS2068: erase inside a line", Dialect::Timex, {'a', 'b', 0x0C, 'c'}},
      {"TS2068: UDGs stay UDGs", Dialect::Timex, {0x90, 0xA3, 0xA4}},
      {"NextBASIC: in a string", Dialect::Next, {'"', 0x93, '"'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListLine(c.body, In(c.dialect)), ListLine(c.body, In(Dialect::Sinclair)));
  }
}

TEST(Dialect, KeywordsInsideStatementsAndTheirSpacing) {
  ListingOptions bold = Plain();
  bold.keywordhighlight = 1;
  ListingOptions split = Plain();
  split.splitlines = 1;
  struct Case {
    const char* name;
    Dialect dialect;
    Bytes body;
    ListingOptions options;
    const char* shown;
  } cases[] = {
      {"Beta: UNTIL after DO",
       Dialect::Beta,
       {147, 154, 'a', '=', 'g'},
       Plain(),
       "DO<A0>UNTIL<A0>a=g|}}|"},
      {"Beta: GO TO ON",
       Dialect::Beta,
       {0xEC, 158, 'o', ';', '4'},
       Plain(),
       "GO<A0>TO<A0>ON<A0>o;4|}}|"},
      {"Beta: USING after PRINT",
       Dialect::Beta,
       {0xF5, 164, '"', '#', '"'},
       Plain(),
       "PRINT<A0>USING<A0>\"#\"|}}|"},
      {"Beta: REF in parameters",
       Dialect::Beta,
       {129, 'p', 136, 'a'},
       Plain(),
       "DEF<A0>PROC<A0>p<A0>REF<A0>a|}}|"},
      {"Beta: ELSE starts a statement",
       Dialect::Beta,
       {148, 130, 'x'},
       Plain(),
       "ELSE<A0>PROC<A0>x|}}|"},
      {"Beta: after THEN and after a colon",
       Dialect::Beta,
       {0xFA, 'a', 0xCB, 161, '1', ':', 148, ':', 162, '1'},
       Plain(),
       "IF<A0>a<A0>THEN<A0>ROLL<A0>1:<A0>ELSE<A0>:<A0>SCROLL<A0>1|}}|"},
      {"Beta: a ROM keyword after one",
       Dialect::Beta,
       {148, 0xF5, '1'},
       Plain(),
       "ELSE<A0>PRINT<A0>1|}}|"},
      {"Beta: in bold", Dialect::Beta, {130, 'x'}, bold, "\\b PROC<A0>\\b0 x|}}|"},
      {"Beta: split before a statement of its own",
       Dialect::Beta,
       {0xF5, '1', ':', 130, 'x'},
       split,
       "PRINT<A0>1|\\line :<A0>PROC<A0>x|}}|"},
      {"NextBASIC: % literals are text",
       Dialect::Next,
       {0xF1, '%', 'a', '=', '%', '$', 'F', 'F', 0x8B, '@', '1', '0'},
       Plain(),
       "LET<A0>%a=%$FF<A0>MOD<A0>@10|}}|"},
      {"NextBASIC: shifts",
       Dialect::Next,
       {0xF5, '%', 'a', 0x8C, '1'},
       Plain(),
       "PRINT<A0>%a<<1|}}|"},
      {"NextBASIC: REG after %",
       Dialect::Next,
       {0xF1, '%', 's', '=', '%', 0x88, '7'},
       Plain(),
       "LET<A0>%s=%REG<A0>7|}}|"},
      {"NextBASIC: ELSE IF",
       Dialect::Next,
       {0x98, 0x83, '%', 'a'},
       Plain(),
       "ELSE<A0>IF<A0>%a|}}|"},
      {"NextBASIC: a ; comment is text",
       Dialect::Next,
       {';', ' ', 0x93, ':', 0x93},
       Plain(),
       ";<A0>\\'f9:\\'f9|}}|"},
      {"NextBASIC: a dot command, then a statement",
       Dialect::Next,
       {'.', 'c', 'd', ' ', 'x', ':', 0x93, 'p'},
       Plain(),
       ".cd<A0>x:<A0>PROC<A0>p|}}|"},
      {"TS2068: ON ERR GO TO",
       Dialect::Timex,
       {0x7B, 0xEC, '9', '0'},
       Plain(),
       "ON<A0>ERR<A0>GO<A0>TO<A0>90|}}|"},
      {"TS2068: after a colon",
       Dialect::Timex,
       {0xF5, '1', ':', 0x7B, 0xE8},
       Plain(),
       "PRINT<A0>1:<A0>ON<A0>ERR<A0>CONTINUE<A0>|}}|"},
      {"TS2068: STICK in an expression",
       Dialect::Timex,
       {0xF1, 's', '=', 0x7C, '(', '1', ')'},
       Plain(),
       "LET<A0>s=STICK<A0>(1)|}}|"},
      {"TS2068: FREE", Dialect::Timex, {0xF5, 0x7E}, Plain(), "PRINT<A0>FREE|}}|"},
      {"TS2068: DELETE",
       Dialect::Timex,
       {0x0C, '2', '0', ',', '3', '0'},
       Plain(),
       "DELETE<A0>20,30|}}|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListLine(c.body, In(c.dialect, c.options)), c.shown);
  }
}

// PRIVATE stores a zero that no digits stand for; it is no number that differs.
TEST(Dialect, NextBasicPrivateHidesANumberWithoutDigits) {
  ListingOptions marks = Plain();
  marks.differingnumbers = 1;
  const Bytes body = Concat({{0x82, 14}, SmallInt(0), {'a'}});
  EXPECT_EQ(ListLine(body, In(Dialect::Next, marks)), "PRIVATE<A0>a|}}|");
  EXPECT_NE(ListLine(body, In(Dialect::Sinclair, marks)).find("[0]"), std::string::npos);
}

MemoryImage Image(const SpectrumProgram& p, bool flags128 = false) {
  MemoryImage image{};
  p.Store(image);
  if (flags128) image[kFlags - kImageBase] = 0x10;
  return image;
}

TEST(Dialect, AutoTellsTheDialectFromTheProgram) {
  const Bytes betaLine0 =
      Concat({{0xCE, 'r', '(', 'n', ')', '=', 0xC0, '0', 14}, StoredFloat(58368), {':', 0xEA}});
  const Bytes plainLine0 =
      Concat({{0xCE, 'r', '(', 'n', ')', '=', 0xC0, '0', 14}, SmallInt(0), {':', 0xEA}});
  struct Case {
    const char* name;
    SpectrumProgram program;
    MachineClass machine;
    bool flags128;
    Dialect dialect;
    DialectReason reason;
  } cases[] = {
      {"a 48K program",
       SpectrumProgram().Line(10, {0xF5, '"', 129, 153, '"'}).Line(20, {0xF1, 'a'}),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"Beta BASIC's line 0", SpectrumProgram().Line(0, betaLine0).Line(10, {0xF5}),
       MachineClass::Unknown, false, Dialect::Beta, DialectReason::Line0},
      {"a line 0 of USR 0", SpectrumProgram().Line(0, plainLine0).Line(10, {0xF5}),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"Beta BASIC's line 0 in a 48K snapshot", SpectrumProgram().Line(0, betaLine0),
       MachineClass::Spectrum48, false, Dialect::Beta, DialectReason::Line0},
      {"Beta codes at statement starts",
       SpectrumProgram().Line(10, {129, 'p'}).Line(20, {0xF5, '1', ':', 131}),
       MachineClass::Unknown, false, Dialect::Beta, DialectReason::Codes},
      {"Beta codes behind a space",
       SpectrumProgram().Line(10, {' ', 129, 'p'}).Line(20, {' ', 131}), MachineClass::Unknown,
       false, Dialect::Beta, DialectReason::Codes},
      {"one code where a statement starts: damage",
       SpectrumProgram().Line(10, {129, ':', 0xF5}).Line(20, {129, '=', '1'}),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"Beta codes in a snapshot in 128 BASIC",
       SpectrumProgram().Line(10, {129, 'p'}).Line(20, {131}), MachineClass::Spectrum128, true,
       Dialect::Sinclair, DialectReason::Plain},
      {"NextBASIC's % literal",
       SpectrumProgram().Line(10, {0x97}).Line(20, {0xF1, '%', 'a', '=', '%', '1', '2'}),
       MachineClass::Unknown, false, Dialect::Next, DialectReason::Integers},
      {"a % before a number with its hidden form",
       SpectrumProgram().Line(10, {'x'}).Line(20, Concat({{0xF5, '%', '1', 14}, SmallInt(1)})),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"NextBASIC's % variable where a statement starts",
       SpectrumProgram().Line(10, {'%', 'a', '=', '1'}), MachineClass::Unknown, false,
       Dialect::Next, DialectReason::Integers},
      {"NextBASIC's codes and a dot command",
       SpectrumProgram().Line(10, {0x97}).Line(20, {'.', 'l', 's'}).Line(30, {0x8E}),
       MachineClass::Unknown, false, Dialect::Next, DialectReason::Codes},
      {"NextBASIC's codes and LET left out",
       SpectrumProgram().Line(10, {0x97}).Line(20, {'n', '$', '=', '"', '"'}).Line(30, {0x8E}),
       MachineClass::Unknown, false, Dialect::Next, DialectReason::Codes},
      {"machine code in a line is no evidence",
       SpectrumProgram()
           .Line(10, {'x', ':', 0x81, 0x05, ':', 0x83, 0x01, '%', '1', '2', 0x1F})
           .Line(20, {0xF5}),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"TS2068's ON ERR GO TO", SpectrumProgram().Line(10, {0x7B, 0xEC, '9', '0'}),
       MachineClass::Unknown, false, Dialect::Timex, DialectReason::Codes},
      {"a brace where a statement starts", SpectrumProgram().Line(10, {0x7B, 'x', 0x7D}),
       MachineClass::Unknown, false, Dialect::Sinclair, DialectReason::Plain},
      {"a plain program in a TS2068's snapshot", SpectrumProgram().Line(10, {0xF5}),
       MachineClass::Ts2068, false, Dialect::Timex, DialectReason::Machine},
      {"Beta codes in a TS2068's snapshot", SpectrumProgram().Line(10, {129, 'p'}).Line(20, {131}),
       MachineClass::Ts2068, false, Dialect::Timex, DialectReason::Machine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DialectChoice choice = ChooseDialect(Plain(), MachineKind::Spectrum, c.machine,
                                               Carrier::Other, Image(c.program, c.flags128));
    EXPECT_EQ(choice.dialect, c.dialect);
    EXPECT_EQ(choice.reason, c.reason);
  }
}

// Where NextBASIC's and Beta BASIC's codes are the same, the codes that are a statement's
// keyword in one and only a function, an operator, a word inside a statement or nothing in
// the other say which; a +3DOS file, NextBASIC's own form, settles a tie.
TEST(Dialect, AutoTellsNextBasicFromBetaBasicByTheirStatementKeywords) {
  // NextBASIC's LAYER, SPRITE and BANK: Beta's SORT, and its ON and UNTIL, which stand only
  // inside statements.
  const SpectrumProgram next = SpectrumProgram()
                                   .Line(10, {0x9C, '2', ',', '1'})
                                   .Line(20, {0x9E, '1', ',', '9'})
                                   .Line(30, {0x9A, '2', '0', ':', 0x9E, 0xF5, '1'});
  // Beta's KEYWORDS (nothing in NextBASIC), DEF PROC (its TIME), PROC, DO and LOOP.
  const SpectrumProgram beta = SpectrumProgram()
                                   .Line(10, {128, '1'})
                                   .Line(20, {129, 'p'})
                                   .Line(30, {147, ':', 130, 'p', ':', 155});
  // DEFPROC, ENDPROC, REPEAT and an UNTIL where a statement starts, which NextBASIC has only
  // after REPEAT: BLANK, CLOCK, ENDIF and DEF KEY in Beta BASIC.
  const SpectrumProgram nextAndUntil =
      SpectrumProgram().Line(10, {0x91, 'm'}).Line(20, {0x92}).Line(30, {0x97, ':', 0x8E});
  // Two of NextBASIC's statements (REG, SPRITE) against Beta's DEF KEY.
  const SpectrumProgram mostlyNext =
      SpectrumProgram().Line(10, {0x88, '7', ',', '3'}).Line(20, {0x9E, '1'}).Line(30, {0x8E, '1'});
  // Codes that open statements in both: DEFPROC, ENDPROC, PROC and REPEAT (Beta's BLANK,
  // CLOCK, DO and ENDIF).
  const SpectrumProgram both =
      SpectrumProgram().Line(10, {0x91, 'm'}).Line(20, {0x92}).Line(30, {0x93, 'm', ':', 0x97});
  const SpectrumProgram oneCode = SpectrumProgram().Line(10, {0x9E, '1'}).Line(20, {0x9E, '2'});
  const SpectrumProgram graphics =
      SpectrumProgram()
          .Line(10, {0xF5, '"', 0x9E, 0x9A, 128, 129, '"'})
          .Line(20, {0xF1, 'a', '$', '=', '"', 0x88, 0x8E, '"', ':', 0xEA, '"', 0x9C, '"'});
  struct Case {
    const char* name;
    const SpectrumProgram* program;
    Carrier carrier;
    Dialect dialect;
    DialectReason reason;
  } cases[] = {
      {"NextBASIC's statement keywords", &next, Carrier::Other, Dialect::Next,
       DialectReason::Codes},
      {"NextBASIC's statement keywords in a +3DOS file", &next, Carrier::Plus3Dos, Dialect::Next,
       DialectReason::Codes},
      {"Beta BASIC's statement keywords", &beta, Carrier::Other, Dialect::Beta,
       DialectReason::Codes},
      {"Beta BASIC's statement keywords in a +3DOS file", &beta, Carrier::Plus3Dos, Dialect::Beta,
       DialectReason::Codes},
      {"one of Beta's against none of NextBASIC's", &nextAndUntil, Carrier::Plus3Dos, Dialect::Beta,
       DialectReason::Codes},
      {"two of NextBASIC's against one of Beta's", &mostlyNext, Carrier::Other, Dialect::Next,
       DialectReason::Codes},
      {"codes of both: a tie", &both, Carrier::Other, Dialect::Beta, DialectReason::Codes},
      {"codes of both in a +3DOS file", &both, Carrier::Plus3Dos, Dialect::Next,
       DialectReason::Codes},
      {"one code only", &oneCode, Carrier::Plus3Dos, Dialect::Sinclair, DialectReason::Plain},
      {"graphics in strings", &graphics, Carrier::Other, Dialect::Sinclair, DialectReason::Plain},
      {"graphics in strings in a +3DOS file", &graphics, Carrier::Plus3Dos, Dialect::Sinclair,
       DialectReason::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DialectChoice choice = ChooseDialect(Plain(), MachineKind::Spectrum,
                                               MachineClass::Unknown, c.carrier, Image(*c.program));
    EXPECT_EQ(choice.dialect, c.dialect);
    EXPECT_EQ(choice.reason, c.reason);
  }
}

TEST(Dialect, TheOptionDecidesAndNeverForTheZx81) {
  const MemoryImage image = Image(SpectrumProgram().Line(10, {0xF5}));
  const DialectChoice chosen = ChooseDialect(In(Dialect::Timex), MachineKind::Spectrum,
                                             MachineClass::Unknown, Carrier::Other, image);
  EXPECT_EQ(chosen.dialect, Dialect::Timex);
  EXPECT_EQ(chosen.reason, DialectReason::Chosen);
  EXPECT_EQ(ChooseDialect(In(Dialect::Beta), MachineKind::ZX81, MachineClass::Unknown,
                          Carrier::Other, image)
                .dialect,
            Dialect::Sinclair);
  // Values outside the option's range count as Auto.
  EXPECT_EQ(ChooseDialect(In(static_cast<Dialect>(9)), MachineKind::Spectrum, MachineClass::Unknown,
                          Carrier::Other, image)
                .reason,
            DialectReason::Plain);
}

// Auto lists what it chose: a Beta BASIC program as Beta BASIC, whether its codes open lines
// or only its line 0 tells, and a plain one as it was.
TEST(Dialect, AutoListsTheChosenDialect) {
  SpectrumProgram beta;
  beta.Line(10, {129, 'p'}).Line(20, {131});
  SpectrumProgram line0;
  line0.Line(0, Concat({{0xCE, 'r', '(', 'n', ')', '=', 0xC0, '0', 14}, StoredFloat(58368)}))
      .Line(10, {0xF5, '1', ':', 130, 'x'});
  SpectrumProgram next;
  next.Line(10, {0xF1, 'a', '=', '1', 14, 0, 0, 1, 0, 0, ':', 0x97}).Line(20, {'%', 'a', '=', '1'});
  for (const SpectrumProgram* p : {&beta, &line0}) {
    EXPECT_EQ(RenderSpectrum(*p, Plain()), RenderSpectrum(*p, In(Dialect::Beta)));
    EXPECT_NE(RenderSpectrum(*p, Plain()), RenderSpectrum(*p, In(Dialect::Sinclair)));
  }
  EXPECT_EQ(RenderSpectrum(next, Plain()), RenderSpectrum(next, In(Dialect::Next)));
  EXPECT_NE(RenderSpectrum(next, Plain()), RenderSpectrum(next, In(Dialect::Sinclair)));
  SpectrumProgram plain;
  plain.Line(10, {0xF5, '"', 129, 130, '"'}).Line(20, {' ', 0xF5, 's'});
  EXPECT_EQ(RenderSpectrum(plain, Plain()), RenderSpectrum(plain, In(Dialect::Sinclair)));
}

}  // namespace
}  // namespace listorama::test
