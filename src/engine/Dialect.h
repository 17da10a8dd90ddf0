// The BASICs that share the Spectrum's program format but give some codes below 165 (or
// below 32) keyword meanings: NextBASIC, Beta BASIC and the Timex TS2068's BASIC. Each is a
// table of tokens, with where each stands, and the few rules that differ from 48K BASIC;
// the decoder reads them, it does not branch on the dialect.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/LineContext.h"
#include "engine/ListingTypes.h"
#include "engine/Tokens.h"

namespace listorama {

// Where a dialect's code is its keyword; elsewhere it is what 48K BASIC makes of it.
enum class TokenPlace : std::uint8_t {
  None,
  Statement,   // where a statement keyword stands: a statement start outside strings
  Expression,  // anywhere outside strings and REMs
  Always,      // everywhere, strings too (the ROM's lister has no other glyph for it)
};

struct DialectToken {
  std::uint8_t code;
  TokenPlace place;
  std::string_view text;  // spaced as the ROM spaces its own keywords
  // Whether the keyword opens a statement of its own, rather than standing only inside one
  // (a function, an operator, a word after another keyword): what Auto weighs where two
  // dialects share a code.
  bool command = place == TokenPlace::Statement;
};

struct DialectRules {
  Dialect dialect;
  std::string_view name;                 // as the options and --list name it
  std::span<const DialectToken> tokens;  // ascending codes
  LineSyntax syntax;                     // kSpectrumSyntax with the dialect's statement rules
  // The code whose hidden number has no digits before it (NextBASIC's PRIVATE), -1 for none.
  int bareNumberAfter;
};

// Beta BASIC 1.8: 128-164 at statement starts; UNTIL (after DO), ON (GO TO ON), REF (in a
// PROC's parameters) and USING (after PRINT) inside statements too.
inline constexpr DialectToken kBetaTokens[] = {
    {128, TokenPlace::Statement, " KEYWORDS "}, {129, TokenPlace::Statement, " DEF PROC "},
    {130, TokenPlace::Statement, " PROC "},     {131, TokenPlace::Statement, " END PROC "},
    {132, TokenPlace::Statement, " RENUM "},    {133, TokenPlace::Statement, " WINDOW "},
    {134, TokenPlace::Statement, " AUTO "},     {135, TokenPlace::Statement, " DELETE "},
    {136, TokenPlace::Expression, " REF "},     {137, TokenPlace::Statement, " JOIN "},
    {138, TokenPlace::Statement, " EDIT "},     {139, TokenPlace::Statement, " KEYIN "},
    {140, TokenPlace::Statement, " LOCAL "},    {141, TokenPlace::Statement, " DEFAULT "},
    {142, TokenPlace::Statement, " DEF KEY "},  {143, TokenPlace::Statement, " CSIZE "},
    {144, TokenPlace::Statement, " ALTER "},    {145, TokenPlace::Statement, " BLANK "},
    {146, TokenPlace::Statement, " CLOCK "},    {147, TokenPlace::Statement, " DO "},
    {148, TokenPlace::Statement, " ELSE "},     {149, TokenPlace::Statement, " FILL "},
    {150, TokenPlace::Statement, " GET "},      {151, TokenPlace::Statement, " ENDIF "},
    {152, TokenPlace::Statement, " EXIT IF "},  {153, TokenPlace::Statement, " WHILE "},
    {154, TokenPlace::Expression, " UNTIL "},   {155, TokenPlace::Statement, " LOOP "},
    {156, TokenPlace::Statement, " SORT "},     {157, TokenPlace::Statement, " ON ERROR "},
    {158, TokenPlace::Expression, " ON "},      {159, TokenPlace::Statement, " DPOKE "},
    {160, TokenPlace::Statement, " POP "},      {161, TokenPlace::Statement, " ROLL "},
    {162, TokenPlace::Statement, " SCROLL "},   {163, TokenPlace::Statement, " TRACE "},
    {164, TokenPlace::Expression, " USING "},
};

// NextBASIC (NextZXOS 2.08 on; 0x81-0x86 are new there): tokens wherever they are typed.
// The commands are marked: TIME is a PRINT item and TIME$, REF stands in a PROC's parameters,
// UNTIL after REPEAT, and PEEK$, DPEEK, MOD, << and >> in expressions; REG, BANK and SPRITE
// are commands and, after %, functions too.
inline constexpr DialectToken kNextTokens[] = {
    {0x81, TokenPlace::Expression, " TIME ", false},
    {0x82, TokenPlace::Expression, " PRIVATE ", true},
    {0x83, TokenPlace::Expression, " IF ", true},
    {0x84, TokenPlace::Expression, " ENDIF ", true},
    {0x85, TokenPlace::Expression, " EXIT ", true},
    {0x86, TokenPlace::Expression, " REF ", false},
    {0x87, TokenPlace::Expression, "PEEK$ ", false},
    {0x88, TokenPlace::Expression, "REG ", true},
    {0x89, TokenPlace::Expression, " DPOKE ", true},
    {0x8A, TokenPlace::Expression, "DPEEK ", false},
    {0x8B, TokenPlace::Expression, " MOD ", false},
    {0x8C, TokenPlace::Expression, "<<", false},
    {0x8D, TokenPlace::Expression, ">>", false},
    {0x8E, TokenPlace::Expression, " UNTIL ", false},
    {0x8F, TokenPlace::Expression, " ERROR ", true},
    {0x90, TokenPlace::Expression, " ON ", true},
    {0x91, TokenPlace::Expression, " DEFPROC ", true},
    {0x92, TokenPlace::Expression, " ENDPROC ", true},
    {0x93, TokenPlace::Expression, " PROC ", true},
    {0x94, TokenPlace::Expression, " LOCAL ", true},
    {0x95, TokenPlace::Expression, " DRIVER ", true},
    {0x96, TokenPlace::Expression, " WHILE ", true},
    {0x97, TokenPlace::Expression, " REPEAT ", true},
    {0x98, TokenPlace::Expression, " ELSE ", true},
    {0x99, TokenPlace::Expression, " REMOUNT ", true},
    {0x9A, TokenPlace::Expression, " BANK ", true},
    {0x9B, TokenPlace::Expression, " TILE ", true},
    {0x9C, TokenPlace::Expression, " LAYER ", true},
    {0x9D, TokenPlace::Expression, " PALETTE ", true},
    {0x9E, TokenPlace::Expression, " SPRITE ", true},
    {0x9F, TokenPlace::Expression, " PWD ", true},
    {0xA0, TokenPlace::Expression, " CD ", true},
    {0xA1, TokenPlace::Expression, " MKDIR ", true},
    {0xA2, TokenPlace::Expression, " RMDIR ", true},
    {0xA3, TokenPlace::Expression, " SPECTRUM ", true},
    {0xA4, TokenPlace::Expression, " PLAY ", true},
};

// TS2068: four commands where a command stands, two functions that the ROM lists as
// themselves everywhere. 144-164 stay UDGs.
inline constexpr DialectToken kTimexTokens[] = {
    {0x0C, TokenPlace::Statement, " DELETE "}, {0x7B, TokenPlace::Statement, " ON ERR "},
    {0x7C, TokenPlace::Always, "STICK "},      {0x7D, TokenPlace::Statement, " SOUND "},
    {0x7E, TokenPlace::Always, "FREE"},        {0x7F, TokenPlace::Statement, " RESET "},
};

inline constexpr DialectRules kBetaRules{
    Dialect::Beta, "Beta BASIC", kBetaTokens,
    // ELSE begins a statement of its own.
    LineSyntax{kQuote, kRem, kThen, kColon, ' ', kDefFn, true, 148, -1}, -1};
inline constexpr DialectRules kNextRules{
    Dialect::Next, "NextBASIC", kNextTokens,
    // ELSE begins a statement even inside IF ... THEN's; ; opens a comment.
    LineSyntax{kQuote, kRem, kThen, kColon, ' ', kDefFn, true, 0x98, -1, ';'}, 0x82};
inline constexpr DialectRules kTimexRules{
    Dialect::Timex, "TS2068", kTimexTokens,
    // After ON ERR a command follows (GO TO, CONTINUE, RESET).
    LineSyntax{kQuote, kRem, kThen, kColon, ' ', kDefFn, true, -1, 0x7B}, -1};

namespace dialect_detail {
constexpr bool IsLetter(int b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
// The first bytes of a line that no 48K line starts with but another dialect's can (its
// codes, %, LET left out, a dot command, a ; comment), and spaces and colour codes, which
// may hide one behind them.
inline constexpr std::array<bool, 256> kMayOpen = [] {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] =
        (b >= 128 && b <= 162) || b == 0x0C || b == 0x7B || b == 0x7D || b == 0x7F || b == '%' ||
        b == '.' || b == ';' || IsLetter(b) || b == ' ' || (b >= 16 && b <= 23);
  return table;
}();
}  // namespace dialect_detail

// Whether a line whose body starts with `b` may be another dialect's: Auto looks no further
// at a program none of whose lines may.
constexpr bool MayOpenAnotherDialect(int b) {
  return dialect_detail::kMayOpen[static_cast<std::size_t>(b & 255)];
}

// The rules of a dialect that has a table; nullptr for Auto and 48K/128 BASIC.
const DialectRules* RulesOf(Dialect dialect);
// The option's name of the dialect: "48K/128", "NextBASIC", "Beta BASIC", "TS2068", "Auto".
std::string_view DialectName(Dialect dialect);

// Why Auto chose what it chose, in a word for --list.
enum class DialectReason : std::uint8_t {
  Chosen,    // the option named it
  Plain,     // nothing in the program is another dialect's
  Line0,     // Beta BASIC's line 0 of DEF FN entries into its code
  Codes,     // the dialect's codes where its statements start
  Integers,  // NextBASIC's % integers, whose literals carry no hidden number
  Machine,   // the snapshot was taken on a TS2068 (or TC2068)
};
std::string_view ReasonWord(DialectReason reason);

struct DialectChoice {
  Dialect dialect = Dialect::Sinclair;
  DialectReason reason = DialectReason::Plain;
};

// The choice as --list and the Programs panel show it: "Beta BASIC (line0)".
std::string DialectChoiceText(const DialectChoice& choice);

// The dialect the listing uses: the option's unless Auto; for Auto, from the program: Beta
// BASIC's line 0, NextBASIC's % literals without a hidden number, Beta's or NextBASIC's codes
// at statement starts, the TS2068's commands at statement starts, or a snapshot's machine that
// is a TS2068. Between Beta BASIC and NextBASIC, whose codes are the same, NextBASIC's
// statements that leave out LET (or are dot commands or ; comments) decide, then the codes
// that open a statement in one of them only; a tie goes to NextBASIC in a +3DOS file, to Beta
// BASIC elsewhere. Only a program with a line that starts so (after spaces and colours) is
// looked at further, so that a plain program costs a step a line. 48K/128 for the ZX81, for a
// program in 128 BASIC (Lists128Keywords), and where nothing points elsewhere.
DialectChoice ChooseDialect(const ListingOptions& options, MachineKind kind, MachineClass machine,
                            Carrier carrier, const MemoryImage& memory);

}  // namespace listorama
