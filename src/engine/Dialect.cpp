#include "engine/Dialect.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/Basic128.h"
#include "engine/Decode.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"

namespace listorama {

const DialectRules* RulesOf(Dialect dialect) {
  switch (dialect) {
    case Dialect::Beta:
      return &kBetaRules;
    case Dialect::Next:
      return &kNextRules;
    case Dialect::Timex:
      return &kTimexRules;
    case Dialect::Auto:
    case Dialect::Sinclair:
      break;
  }
  return nullptr;
}

std::string_view DialectName(Dialect dialect) {
  if (const DialectRules* rules = RulesOf(dialect)) return rules->name;
  return dialect == Dialect::Sinclair ? "48K/128" : "Auto";
}

std::string_view ReasonWord(DialectReason reason) {
  switch (reason) {
    case DialectReason::Chosen:
      return "chosen";
    case DialectReason::Plain:
      return "plain";
    case DialectReason::Line0:
      return "line0";
    case DialectReason::Codes:
      return "codes";
    case DialectReason::Integers:
      return "integers";
    case DialectReason::Machine:
      return "machine";
  }
  return "plain";
}

std::string DialectChoiceText(const DialectChoice& choice) {
  return std::string(DialectName(choice.dialect)) + " (" + std::string(ReasonWord(choice.reason)) +
         ")";
}

namespace {

// Beta BASIC 1.8's code runs from 55801 to the top of memory; its line 0's USR 0s hold
// addresses there in their hidden numbers.
constexpr int kBetaCodeStart = 55801;

constexpr bool IsLetter(int b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
constexpr bool IsTimexCommand(int b) {
  return b == 0x0C || b == 0x7B || b == 0x7D || b == 0x7F;
}
// Codes 128-162 are keywords of both Beta BASIC and NextBASIC at a statement start; 163 and
// 164 are left to keywords128.
constexpr bool IsBetaOrNextCode(int b) {
  return b >= 128 && b <= 162;
}

// Which side a code at a statement start speaks for, from the two tables: +1 where it opens a
// statement in NextBASIC but not in Beta BASIC, -1 the other way, 0 where both or neither.
// A code that one table lacks is nothing in that dialect.
constexpr std::array<int, 256> kNextOverBeta = [] {
  std::array<int, 256> side{};
  for (const DialectToken& t : kNextTokens) side[t.code] += t.command ? 1 : 0;
  for (const DialectToken& t : kBetaTokens) side[t.code] -= t.command ? 1 : 0;
  return side;
}();

// Line 0, starting DEF FN, with a USR whose hidden number points into Beta BASIC's code.
bool HasBetaLine0(const MemoryImage& memory, int prog, int vars) {
  if (PeekWordBE(memory, prog) != 0) return false;
  const int end = std::min(vars, prog + 4 + static_cast<int>(PeekWord(memory, prog + 2)));
  int pos = SkipSpacesAndColours(memory, prog + 4, end);
  if (pos >= end || PeekByte(memory, pos) != kDefFn) return false;
  bool usr = false;
  for (; pos < end; ++pos) {
    const int b = PeekByte(memory, pos);
    if (b == kUsr) usr = true;
    if (b != kNumberMarker) continue;
    if (usr && DecodeStoredNumber(memory, pos + 1) >= kBetaCodeStart) return true;
    pos += 5;
  }
  return false;
}

// A code that no 48K line starts with but another dialect's can.
constexpr bool OpensAnotherDialect(int b) {
  return IsBetaOrNextCode(b) || IsTimexCommand(b) || b == '%' || IsLetter(b) || b == '.' ||
         b == ';';
}

// % then an integer literal, decimal, $hex or @binary, with no hidden number after it.
bool IsBareIntegerLiteral(const MemoryImage& memory, int pos, int end) {
  int at = pos + 1;
  const int first = at < end ? PeekByte(memory, at) : kEnter;
  const bool hex = first == '$', binary = first == '@';
  if (hex || binary) ++at;
  const int digitsFrom = at;
  for (; at < end; ++at) {
    const int c = PeekByte(memory, at);
    const bool digit = binary ? (c == '0' || c == '1')
                              : (c >= '0' && c <= '9') ||
                                    (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) break;
  }
  return at > digitsFrom && (at >= end || PeekByte(memory, at) != kNumberMarker);
}

// Whether the TS2068 command at `pos` has what it takes after it: GO TO, CONTINUE or RESET
// after ON ERR, a number or a name after DELETE and SOUND, nothing after RESET. A 48K
// program's stray brace or copyright sign does not.
bool TakesWhatTimexTakes(const MemoryImage& memory, int code, int pos, int end) {
  const int at = SkipSpacesAndColours(memory, pos + 1, end);
  const int b = at < end ? PeekByte(memory, at) : kEnter;
  switch (code) {
    case 0x7B:
      return b == 236 || b == 232 || b == 0x7F;
    case 0x7F:
      return b == kColon || b == kEnter;
    default:
      return (b >= '0' && b <= '9') || IsLetter(b) || b == '(';
  }
}

}  // namespace

DialectChoice ChooseDialect(const ListingOptions& options, MachineKind kind, MachineClass machine,
                            Carrier carrier, const MemoryImage& memory) {
  if (kind != MachineKind::Spectrum) return {};
  const Dialect chosen = DialectOption(options.dialect);
  if (chosen != Dialect::Auto) return {chosen, DialectReason::Chosen};
  // The machine's own BASIC, whatever the program holds.
  if (machine == MachineClass::Ts2068) return {Dialect::Timex, DialectReason::Machine};
  if (machine == MachineClass::Spectrum128 && (PeekByte(memory, kFlags) & 0x10) != 0) return {};
  const int prog = static_cast<int>(PeekWord(memory, kProg));
  const int vars = static_cast<int>(PeekWord(memory, kVars));
  if (prog < kImageBase || prog >= vars) return {};
  if (HasBetaLine0(memory, prog, vars)) return {Dialect::Beta, DialectReason::Line0};

  // A step a line: only a program with a line that opens unlike 48K BASIC is read through.
  // Offsets into the image; a line whose first body byte lies past VARS opens nothing.
  bool opens = false;
  const std::uint8_t* const image = memory.data();
  for (int at = prog - kImageBase, stop = vars - kImageBase; at + 4 < stop;) {
    // The length in one load with the number: the step to the next line is the loop's
    // one chain of loads.
    std::uint32_t header;
    std::memcpy(&header, image + at, 4);
    const int length = static_cast<int>(std::endian::native == std::endian::little
                                            ? header >> 16
                                            : (header & 0xFF) << 8 | (header >> 8 & 0xFF));
    if (image[at] * 256 + image[at + 1] > 9999) break;
    if (MayOpenAnotherDialect(image[at + 4])) {
      const int line = at + kImageBase, end = std::min(vars, line + 4 + length);
      const int from = SkipSpacesAndColours(memory, line + 4, end);
      if (from < end && OpensAnotherDialect(PeekByte(memory, from))) {
        opens = true;
        break;
      }
    }
    at += 4 + length;
  }
  if (!opens) return {};

  // Beta's and NextBASIC's codes count only where two different ones open statements: a
  // 48K program that stores one graphic there is damaged, not another BASIC.
  std::array<bool, 256> opened{};
  // NextBASIC's statements that 48K BASIC has no keyword for: LET left out, a dot command,
  // a ; comment.
  int codes = 0, timex = 0, integers = 0, nextStatements = 0;
  LineContext where;
  for (int line = prog; line < vars;) {
    if (PeekWordBE(memory, line) > 9999) break;
    const int end = std::min(vars, line + 4 + static_cast<int>(PeekWord(memory, line + 2)));
    where.StartLine(kSpectrumSyntax);
    // A line's evidence counts only when the line is BASIC: a code below 32 that no dialect
    // stores outside strings says it holds machine code, whose bytes prove nothing.
    std::array<bool, 256> lineOpened = opened;
    int lineCodes = 0, lineTimex = 0, lineIntegers = 0, lineNext = 0;
    bool basic = true;
    int pos = line + 4;
    for (; pos < end; ++pos) {
      const int b = PeekByte(memory, pos);
      if (b == kNumberMarker) {
        pos += 5;
        continue;
      }
      const bool start = where.AtStatementStart();
      if (b < 32 && b != kEnter && !(b >= kInk && b <= kTab) && !where.InText() &&
          !(b == 0x0C && start))
        basic = false;
      if (start) {
        if (IsBetaOrNextCode(b) && !lineOpened[static_cast<std::size_t>(b)]) {
          lineOpened[static_cast<std::size_t>(b)] = true;
          ++lineCodes;
        }
        lineTimex += IsTimexCommand(b) && TakesWhatTimexTakes(memory, b, pos, end);
        lineNext += IsLetter(b) || b == '.' || b == ';';
        lineIntegers += b == '%';  // a % variable given a value
      }
      if (b == '%' && !where.InText()) lineIntegers += IsBareIntegerLiteral(memory, pos, end);
      where.Feed(b);
    }
    if (basic) {
      opened = lineOpened;
      codes += lineCodes;
      timex += lineTimex;
      integers += lineIntegers;
      nextStatements += lineNext;
    }
    line = pos;
  }
  if (integers > 0) return {Dialect::Next, DialectReason::Integers};
  if (codes >= 2 && codes >= timex) {
    if (nextStatements > 0) return {Dialect::Next, DialectReason::Codes};
    // Each code that opened a statement once counts once, as `codes` counts them.
    int nextOverBeta = 0;
    for (int b = 128; b <= 162; ++b)
      if (opened[static_cast<std::size_t>(b)])
        nextOverBeta += kNextOverBeta[static_cast<std::size_t>(b)];
    // NextBASIC's 163 and 164 are 128 BASIC's, so a program that looks like 128 BASIC may be
    // NextBASIC's but not Beta BASIC 1.8's, whose TRACE and USING they are.
    if (nextOverBeta > 0 || (nextOverBeta == 0 && carrier == Carrier::Plus3Dos))
      return {Dialect::Next, DialectReason::Codes};
    if (!ProgramLooksLike128Basic(memory)) return {Dialect::Beta, DialectReason::Codes};
  }
  if (timex > 0) return {Dialect::Timex, DialectReason::Codes};
  return {};
}

}  // namespace listorama
