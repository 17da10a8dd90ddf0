#include "basictext/ZmakebasLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Decode.h"
#include "engine/Tokens.h"

namespace listorama {

namespace {

constexpr std::uint8_t kFiller = 1;          // what zmakebas leaves where a keyword's letters were
constexpr std::size_t kMaxBody = 4096 - 10;  // zmakebas 1.2's line buffer, less its margin

bool Alpha(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool Digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
bool HexDigit(std::uint8_t c) {
  return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool Space(std::uint8_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
std::uint8_t Lower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
}

struct Keyword {
  std::string word;  // lower case, as zmakebas looks for it
  std::uint8_t code;
};

// zmakebas's search order: from COPY down, so that "go to" is taken before "to" and "def fn"
// before "fn"; each spelling, then its alternative. VAL comes before VAL$, so zmakebas 1.2
// reads "val$" as VAL and a dollar.
std::vector<Keyword> MakeKeywords() {
  std::vector<Keyword> list;
  auto add = [&list](int code) {
    std::string word;
    for (const char c : std::string_view(SpectrumKeywords[code - 165]))
      if (c != ' ' || (!word.empty() && word.back() != ' ')) word += static_cast<char>(Lower(c));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    list.push_back({word, static_cast<std::uint8_t>(code)});
    const char* alternative = code == 249      ? "randomise"
                              : code == 237    ? "gosub"
                              : code == 236    ? "goto"
                              : code == 212    ? "close#"
                              : code == 211    ? "open#"
                              : code == kDefFn ? "deffn"
                                               : nullptr;
    if (alternative) list.push_back({alternative, static_cast<std::uint8_t>(code)});
  };
  for (int code = 255; code >= 165; --code) add(code);
  list.push_back({"play", 164});
  list.push_back({"spectrum", 163});
  return list;
}

const std::vector<Keyword>& Keywords() {
  static const std::vector<Keyword> list = MakeKeywords();
  return list;
}

// A zero-terminated working copy: index 0 is the blank zmakebas keeps before the line, and
// reads past the end give 0.
class Buffer {
 public:
  explicit Buffer(std::string_view text) {
    b_.reserve(text.size() + 1);
    b_.push_back(' ');
    b_.insert(b_.end(), text.begin(), text.end());
  }
  std::uint8_t operator[](std::size_t i) const { return i < b_.size() ? b_[i] : 0; }
  void Set(std::size_t i, std::uint8_t c) {
    if (i < b_.size()) b_[i] = c;
  }
  std::size_t End() const { return b_.size(); }

 private:
  std::vector<std::uint8_t> b_;
};

// The lower-case copy's text from `from` on, as far as `end`.
std::size_t Find(const Buffer& b, std::size_t end, std::string_view word, std::size_t from) {
  for (std::size_t i = from; i + word.size() <= end; ++i) {
    std::size_t k = 0;
    while (k < word.size() && b[i + k] == static_cast<std::uint8_t>(word[k])) ++k;
    if (k == word.size()) return i;
  }
  return std::string_view::npos;
}

// How much of the text from `at` strtod takes, and its value; nothing when the number is
// out of range.
std::optional<std::pair<std::size_t, double>> ScanNumber(const Buffer& b, std::size_t at) {
  std::size_t i = at;
  const bool negative = b[i] == '-';
  if (b[i] == '-' || b[i] == '+') ++i;
  std::string digits;
  auto format = std::chars_format::general;
  auto take = [&](auto accept) {
    while (accept(b[i])) digits += static_cast<char>(b[i++]);
  };
  // Digits with a point among them, then an exponent after `mark` (e or p) when digits follow.
  auto mantissaAndExponent = [&](auto accept, char mark) {
    take(accept);
    if (b[i] == '.') digits += static_cast<char>(b[i++]);
    take(accept);
    if (Lower(b[i]) == mark &&
        (Digit(b[i + 1]) || ((b[i + 1] == '-' || b[i + 1] == '+') && Digit(b[i + 2])))) {
      digits += static_cast<char>(b[i++]);
      if (!Digit(b[i])) digits += static_cast<char>(b[i++]);
      take(Digit);
    }
  };
  if (b[i] == '0' && (b[i + 1] == 'x' || b[i + 1] == 'X') &&
      (HexDigit(b[i + 2]) || (b[i + 2] == '.' && HexDigit(b[i + 3])))) {
    format = std::chars_format::hex;
    i += 2;
    mantissaAndExponent(HexDigit, 'p');
  } else {
    mantissaAndExponent(Digit, 'e');
  }
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, format);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return std::pair{i - at, negative ? -value : value};
}

// BIN's digits (or BIN 0x... in hex) from `at`, as zmakebas reads them.
std::optional<std::pair<std::size_t, double>> ScanBinary(const Buffer& b, std::size_t at) {
  std::size_t i = at;
  if (b[i] != '0' && b[i] != '1') return std::nullopt;
  std::uint64_t v = 0;
  if (b[i + 1] == 'x' || b[i + 1] == 'X') {
    i += 2;
    if (!HexDigit(b[i])) return std::nullopt;
    for (; HexDigit(b[i]); ++i)
      v = v * 16 + static_cast<std::uint64_t>(Digit(b[i]) ? b[i] - '0' : (Lower(b[i]) - 'a' + 10));
  } else {
    for (; b[i] == '0' || b[i] == '1'; ++i) v = v * 2 + static_cast<std::uint64_t>(b[i] - '0');
  }
  return std::pair{i - at, static_cast<double>(v)};
}

// The eight-bit code of \{n}, written in decimal as the text writer does; the position of
// the closing brace in `close`.
std::optional<std::uint8_t> ScanCode(const Buffer& b, std::size_t at, std::size_t& close) {
  unsigned value = 0;
  std::size_t i = at;
  if (!Digit(b[i]) || (b[i] == '0' && Digit(b[i + 1]))) return std::nullopt;
  for (; Digit(b[i]) && value <= 255; ++i) value = value * 10 + (b[i] - '0');
  if (b[i] != '}' || value > 255) return std::nullopt;
  close = i;
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> BlockGraphic(std::uint8_t left, std::uint8_t right) {
  // Each half: ' top quarter, . bottom quarter, : both, space neither.
  auto half = [](std::uint8_t c) -> int {
    switch (c) {
      case ' ':
        return 0;
      case '\'':
        return 1;
      case '.':
        return 2;
      case ':':
        return 3;
      default:
        return -1;
    }
  };
  const int l = half(left), r = half(right);
  if (l < 0 || r < 0) return std::nullopt;
  // Code bits: 1 top right, 2 top left, 4 bottom right, 8 bottom left.
  return static_cast<std::uint8_t>(128 + (r & 1) + ((l & 1) << 1) + ((r & 2) << 1) +
                                   ((l & 2) << 2));
}

}  // namespace

std::optional<std::pair<std::size_t, double>> ZmakebasScanNumber(std::string_view text,
                                                                 bool afterBin) {
  Buffer b(text);
  return afterBin ? ScanBinary(b, 1) : ScanNumber(b, 1);
}

std::optional<std::string> ZmakebasNumber(double value) {
  std::string out(5, '\0');
  if (!std::isfinite(value)) return std::nullopt;
  const double magnitude = std::fabs(value);
  if (magnitude <= 65535 && magnitude == std::floor(magnitude)) {
    const auto n = static_cast<unsigned>(magnitude);
    out[2] = static_cast<char>(n & 0xFF);
    out[3] = static_cast<char>(n >> 8);
    return out;
  }
  int exponent = 0;
  double m = std::frexp(magnitude, &exponent);  // 0.5 <= m < 1, as zmakebas's halving gives
  if (exponent < -128 || exponent > 127) return std::nullopt;
  m *= 2;
  std::uint32_t mantissa = 0;
  for (int bit = 0; bit < 32; ++bit) {
    const int whole = static_cast<int>(m);
    mantissa = (mantissa << 1) | static_cast<std::uint32_t>(whole);
    m = (m - whole) * 2;
  }
  if (static_cast<int>(m) != 0 && mantissa != 0xFFFFFFFFu) ++mantissa;
  mantissa &= 0x7FFFFFFFu;
  out[0] = static_cast<char>(128 + exponent);
  for (int k = 0; k < 4; ++k) out[1 + k] = static_cast<char>(mantissa >> (24 - 8 * k));
  return out;
}

std::optional<std::string> ZmakebasLine(std::string_view text) {
  if (text.empty() || text.front() == '#' || text.size() > kZmakebasMaxLineText) return {};
  if (text.back() == '\\') return {};  // it would go on with the next input line
  for (const char c : text)
    if (c == '\0' || c == '\n') return {};

  std::size_t p = 0;
  while (p < text.size() && Space(static_cast<std::uint8_t>(text[p]))) ++p;
  if (p == text.size() || !Digit(static_cast<std::uint8_t>(text[p]))) return {};
  int number = 0;
  for (; p < text.size() && Digit(static_cast<std::uint8_t>(text[p])); ++p) {
    number = number * 10 + (text[p] - '0');
    if (number > 9999) return {};
  }
  while (p < text.size() && Space(static_cast<std::uint8_t>(text[p]))) ++p;

  Buffer buf(text.substr(p));
  Buffer lower(text.substr(p));
  lower.Set(0, 0);
  bool quoted = false;
  for (std::size_t i = 1; i < buf.End(); ++i) {
    if (buf[i] == '"') quoted = !quoted;
    lower.Set(i, quoted && buf[i] != '"' ? ' ' : Lower(buf[i]));
  }

  // The first "rem" ends the search for keywords; zmakebas only looks at the first.
  std::size_t end = lower.End();
  std::size_t rem = Find(lower, end, "rem", 1);
  if (rem != std::string_view::npos && !Alpha(lower[rem - 1]) && !Alpha(lower[rem + 3])) {
    end = rem;
    for (std::size_t k = 1; k <= 2; ++k) {
      buf.Set(rem + k, kFiller);
      lower.Set(rem + k, kFiller);
    }
    if (lower[rem + 3] == ' ') buf.Set(rem + 3, kFiller);
    lower.Set(rem, 0);
  } else {
    rem = std::string_view::npos;
  }

  for (const Keyword& k : Keywords()) {
    const bool symbol = k.word[0] == '<' || k.word[1] == '=';
    for (std::size_t at = Find(lower, end, k.word, 1); at != std::string_view::npos;
         at = Find(lower, end, k.word, at + k.word.size())) {
      if (!symbol && (Alpha(lower[at - 1]) || Alpha(lower[at + k.word.size()]))) continue;
      buf.Set(at, k.code);
      lower.Set(at, k.code);
      std::size_t f = 1;
      for (; f < k.word.size(); ++f) {
        buf.Set(at + f, kFiller);
        lower.Set(at + f, kFiller);
      }
      while (at + f < buf.End() && buf[at + f] == ' ') buf.Set(at + f++, kFiller);
      if (k.code == kBin) {  // the token goes right before the digits
        buf.Set(at, kFiller);
        lower.Set(at, kFiller);
        buf.Set(at + f - 1, kBin);
        lower.Set(at + f - 1, kBin);
      }
    }
  }
  if (rem != std::string_view::npos) buf.Set(rem, kRem);

  std::string body;
  bool inRem = false;
  quoted = false;
  std::size_t i = 1;
  while (i < buf.End()) {
    if (body.size() > kMaxBody) return {};  // "line too big"
    const std::uint8_t c = buf[i];
    if (c == '"') quoted = !quoted;
    if (c == kFiller || c == '\t' || (!quoted && !inRem && c == ' ')) {
      ++i;
      continue;
    }
    if (c == kRem) inRem = true;
    if (c == '\\') {
      const std::uint8_t e = buf[i + 1];
      if (Alpha(e) && (Lower(e) < 'v')) {
        body += static_cast<char>(144 + Lower(e) - 'a');
      } else if (e == '\\' || e == '@') {
        body += static_cast<char>(e);
      } else if (e == '*') {
        body += '\x7F';
      } else if (e == '\'' || e == '.' || e == ':' || e == ' ') {
        const auto block = BlockGraphic(e, buf[i + 2]);
        if (!block) return {};
        body += static_cast<char>(*block);
        ++i;
      } else if (e == '{') {
        std::size_t close = 0;
        const auto code = ScanCode(buf, i + 2, close);
        if (!code) return {};
        body += static_cast<char>(*code);
        i = close - 1;
      } else {
        return {};  // an unknown escape: zmakebas warns and takes the letter as it is
      }
      i += 2;
      continue;
    }
    const bool startsNumber = Digit(c) ||
                              ((c == '-' || c == '+' || c == '.') && Digit(buf[i + 1])) ||
                              ((c == '-' || c == '+') && buf[i + 1] == '.' && Digit(buf[i + 2]));
    if (!inRem && !quoted && !Alpha(buf[i - 1]) && startsNumber) {
      const auto scanned = buf[i - 1] == kBin ? ScanBinary(buf, i) : ScanNumber(buf, i);
      if (!scanned) return {};
      const auto form = ZmakebasNumber(scanned->second);
      if (!form) return {};
      for (std::size_t k = 0; k < scanned->first; ++k) body += static_cast<char>(buf[i + k]);
      body += '\x0E';
      body += *form;
      i += scanned->first;
      continue;
    }
    body += static_cast<char>(c);
    ++i;
  }
  body += '\x0D';

  std::string line;
  line += static_cast<char>(number >> 8);
  line += static_cast<char>(number & 0xFF);
  line += static_cast<char>(body.size() & 0xFF);
  line += static_cast<char>(body.size() >> 8);
  return line + body;
}

}  // namespace listorama
