// NextBASIC as the text txt2bas (1.22) reads, in UTF-8. Each line is written as bas2txt
// writes it, so that the two tools' round trip holds: keywords as words with bas2txt's
// spaces, hidden numbers left out (txt2bas makes them again from the digits), integer
// literals, dot commands and ; comments as the text they are stored as. Inside strings and
// comments £ and © are themselves, the block graphics their Unicode quadrants and the UDGs
// \A-\U; any other code above 127 is the character of that number, which txt2bas stores
// as that byte.
//
// What txt2bas is known not to give back keeps the line as a # comment with a note: a
// hidden number other than the one txt2bas makes of its digits (or one with no digits, but
// for PRIVATE's and DEF FN's), a literal without one outside a % expression, control codes,
// letters outside strings that txt2bas takes for a keyword ("at"), a \A in a string (a UDG
// to txt2bas), code 169 in a string (which it reads as ©, 127), and spaces at the end of a
// line, which it trims.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "basictext/BasicText.h"
#include "basictext/BasicTextLines.h"
#include "common/Utf8.h"
#include "engine/Decode.h"
#include "engine/Dialect.h"
#include "engine/ListingFont.h"

namespace listorama {

namespace {

using basictext::ProgramLine;

constexpr std::uint8_t kNumberMarker = 14, kPrivate = 0x82, kBin = 0xC4, kDefFn = 0xCE, kRem = 0xEA;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The word of a keyword code, NextBASIC's below 165; empty for any other code.
std::string_view Word(std::uint8_t c) {
  if (c >= 165) return Trimmed(SpectrumKeywords[c - 165]);
  for (const DialectToken& token : kNextTokens)
    if (token.code == c) return Trimmed(token.text);
  return {};
}

// What bas2txt spaces as a keyword: the codes with words, and the four signs it keeps in the
// same table.
bool SpacedAsKeyword(int c) {
  return c == ':' || c == ';' || c == '<' || c == '>' ||
         !Word(static_cast<std::uint8_t>(c)).empty();
}

bool Letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(int c) {
  return c >= '0' && c <= '9';
}
bool HexDigit(int c) {
  return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A code inside a string or comment as txt2bas reads it back.
void AppendTextCode(std::string& out, std::uint8_t c) {
  if (c == kPoundCode) {
    AppendUtf8(out, 0xA3);
  } else if (c == 127) {
    AppendUtf8(out, 0xA9);
  } else if (c > 128 && c < 144) {
    AppendUtf8(out, GlyphTextCharacter(BlockGlyph(c - 128)));
  } else if (c >= 144 && c <= 164) {
    out += '\\';
    out += static_cast<char>('A' + (c - 144));
  } else {
    AppendUtf8(out, c);
  }
}

// The five bytes txt2bas stores after a literal of `value`: the small-integer form for
// whole numbers up to 65535, otherwise its own rounding of the floating form; none for a
// value too large for a double, on which txt2bas never ends.
std::optional<std::array<std::uint8_t, 5>> Txt2basNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  std::array<std::uint8_t, 5> out{};
  if (value == std::floor(value) && std::fabs(value) <= 65535) {
    const auto n = static_cast<std::int32_t>(value);
    out[1] = n < 0 ? 0xFF : 0x00;
    out[2] = static_cast<std::uint8_t>(n & 0xFF);
    out[3] = static_cast<std::uint8_t>((n >> 8) & 0xFF);
    return out;
  }
  double x = std::fabs(value);
  int exponent = 0x80;
  while (x < 0.5) {
    x *= 2;
    --exponent;
  }
  while (x >= 1) {
    x *= 0.5;
    ++exponent;
  }
  // Rounded up from a half, and kept to 32 bits, as its mantissa is.
  const auto mantissa =
      static_cast<std::uint32_t>(std::fmod(std::floor(x * 4294967296.0 + 0.5), 4294967296.0));
  out[0] = static_cast<std::uint8_t>(exponent & 0xFF);
  for (int k = 0; k < 4; ++k) out[1 + k] = static_cast<std::uint8_t>(mantissa >> (24 - 8 * k));
  if (value >= 0) out[1] &= 0x7F;
  return out;
}

bool IsKeywordText(std::string_view letters) {
  std::string upper(letters);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (int c = 0x81; c <= 0xFF; ++c)
    if (Word(static_cast<std::uint8_t>(c)) == upper) return true;
  return false;
}

// The end of the literal that starts at `i` (a decimal, $hex, @binary, or BIN's digits), or
// `i` when none does.
std::size_t LiteralEnd(std::span<const std::uint8_t> b, std::size_t i, bool afterBin) {
  const auto at = [&](std::size_t k) { return k < b.size() ? int{b[k]} : -1; };
  std::size_t j = i;
  if (at(i) == '$' || at(i) == '@' || afterBin) {
    const bool hex = at(i) == '$';
    if (!afterBin) ++j;
    const std::size_t from = j;
    while (hex ? HexDigit(at(j)) : (at(j) == '0' || at(j) == '1')) ++j;
    return j > from ? j : i;
  }
  while (Digit(at(j)) || at(j) == '.') ++j;
  if (j == i || (j == i + 1 && at(i) == '.')) return i;
  if (at(j) == 'e' || at(j) == 'E') {
    std::size_t k = j + 1;
    if (at(k) == '+' || at(k) == '-') ++k;
    if (Digit(at(k))) {
      while (Digit(at(k))) ++k;
      j = k;
    }
  }
  return j;
}

double LiteralValue(const std::string& text, bool afterBin) {
  if (text[0] == '$') return static_cast<double>(std::strtoull(text.c_str() + 1, nullptr, 16));
  if (text[0] == '@') return static_cast<double>(std::strtoull(text.c_str() + 1, nullptr, 2));
  if (afterBin) return static_cast<double>(std::strtoull(text.c_str(), nullptr, 2));
  return std::strtod(text.c_str(), nullptr);
}

// Why txt2bas would not give the line's body back, or empty when nothing known says so.
std::string WhyNotBack(std::span<const std::uint8_t> b) {
  bool inString = false, inComment = false, integers = false, defFn = false, start = true;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const std::uint8_t c = b[i];
    if (c < 32 && c != kNumberMarker)
      return "holds control codes, which txt2bas's text has no notation for";
    if (inString || inComment) {
      if (c == '\\' && i + 1 < b.size() && b[i + 1] >= 'A' && b[i + 1] <= 'U')
        return "holds \\" + std::string(1, static_cast<char>(b[i + 1])) +
               " in a string, which txt2bas reads as a UDG";
      if (c == 169) return "holds code 169 in a string, which txt2bas reads as \u00A9 (127)";
      if (c == '"') inString = !inString;
      continue;
    }
    const bool atStart = start;
    start = c == ':' || (c == ' ' && atStart);
    const int before = i > 0 ? b[i - 1] : -1;
    if (c == '"') {
      inString = true;
    } else if (c == kRem || (c == ';' && atStart) || (c == '.' && atStart)) {
      inComment = true;  // a comment, or a dot command: text to the end of the line
    } else if (c == ':') {
      integers = defFn = false;
    } else if (c == kDefFn) {
      defFn = true;
    } else if (c == '%') {
      integers = true;
    } else if (Letter(c)) {
      std::size_t j = i;
      while (j < b.size() && (Letter(b[j]) || Digit(b[j]) || b[j] == '_')) ++j;
      const std::string run(b.begin() + static_cast<std::ptrdiff_t>(i),
                            b.begin() + static_cast<std::ptrdiff_t>(j));
      const bool letters = std::all_of(run.begin(), run.end(), [](char l) { return Letter(l); });
      if (letters &&
          (IsKeywordText(run) || (j < b.size() && b[j] == '$' && IsKeywordText(run + "$"))))
        return "holds \"" + run + "\" outside strings, which txt2bas takes for a keyword";
      i = j - 1;
    } else if (c == kNumberMarker) {
      // With no digits before it: only PRIVATE's and DEF FN's parameters' are made.
      const bool made = before == kPrivate || (defFn && (Letter(before) || before == '$'));
      if (i + 5 >= b.size() || !made ||
          !std::all_of(b.begin() + static_cast<std::ptrdiff_t>(i + 1),
                       b.begin() + static_cast<std::ptrdiff_t>(i + 6),
                       [](std::uint8_t x) { return x == 0; }))
        return "holds a hidden number with no digits before it, which txt2bas does not make";
      i += 5;
    } else if (!Letter(before) && !Digit(before) && before != '_') {
      const bool afterBin = before == kBin;
      const std::size_t end = LiteralEnd(b, i, afterBin);
      if (end == i) continue;
      if (end < b.size() && b[end] == kNumberMarker) {
        if (end + 5 >= b.size()) return "ends inside a hidden number";
        const std::string text(b.begin() + static_cast<std::ptrdiff_t>(i),
                               b.begin() + static_cast<std::ptrdiff_t>(end));
        const auto wanted = Txt2basNumber(LiteralValue(text, afterBin));
        if (!wanted) return "holds a number too large for txt2bas to store";
        if (!std::equal(wanted->begin(), wanted->end(),
                        b.begin() + static_cast<std::ptrdiff_t>(end + 1)))
          return "holds a hidden number that differs from the one txt2bas makes of its digits";
        i = end + 5;
      } else if (!integers) {
        return "holds a number without its hidden form outside a % expression, which txt2bas "
               "would give one";
      } else {
        i = end - 1;
      }
    }
  }
  if (!b.empty() && (b.back() == ' ' || b.back() == 0xA0))
    return "ends in a space, which txt2bas trims";
  return {};
}

// The line's text as bas2txt writes it.
std::string LineText(const ProgramLine& line) {
  std::string out = std::to_string(line.number) + " ";
  const auto b = line.body;
  bool inString = false, inComment = false;
  int last = -1, lastNonSpace = -1;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const std::uint8_t c = b[i];
    const int next = i + 1 < b.size() ? b[i + 1] : -1;
    if (inString || inComment) {
      AppendTextCode(out, c);
    } else if (c == ';') {
      if (lastNonSpace == -1 || lastNonSpace == ':') inComment = true;
      out += ';';
      if (next >= 0 && SpacedAsKeyword(next)) out += ' ';
    } else if (c == ':') {
      out += next == ';' ? ": " : ":";
    } else if (SpacedAsKeyword(c)) {
      if (c == kRem) inComment = true;
      const std::string_view word = c == '<' || c == '>'
                                        ? std::string_view(reinterpret_cast<const char*>(&b[i]), 1)
                                        : Word(c);
      if (last == ':' || (last != -1 && !SpacedAsKeyword(last) && last != ' ')) out += ' ';
      out += word;
      out += ' ';
    } else if (c == kNumberMarker) {
      i += std::min<std::size_t>(5, b.size() - 1 - i);
      last = c;
      lastNonSpace = c;
      continue;
    } else {
      AppendUtf8(out, c);
    }
    if (c == '"') inString = !inString;
    if (c != ' ') lastNonSpace = c;
    last = c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

BasicText NextBasicText(std::span<const std::uint8_t> program, const ProgramLabel& label) {
  // txt2bas's own directive gives the header's LINE back.
  ProgramLabel named{label.name, std::nullopt};
  BasicText text = basictext::WriteLines(
      program, 0x0D, 9999, false, "txt2bas", named,
      [](const ProgramLine& line, std::string& why) {
        why = WhyNotBack(line.body);
        return why.empty() ? LineText(line) : std::string();
      },
      basictext::EscapeAll);
  if (label.autostart) text.text.insert(0, "#autostart " + std::to_string(*label.autostart) + "\n");
  return text;
}

}  // namespace listorama
