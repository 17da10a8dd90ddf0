// The ZX81 half of BasicText.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "basictext/BasicText.h"
#include "basictext/BasicTextLines.h"
#include "engine/Decode81.h"

namespace listorama {

namespace {

using basictext::Code;
using basictext::ProgramLine;

constexpr std::uint8_t kQuote = 11;
constexpr std::uint8_t kPoint = 27;
constexpr std::uint8_t kZero = 28, kNine = 37;
constexpr std::uint8_t kLetterE = 42;
constexpr std::uint8_t kInverseSpace = 128;
constexpr std::uint8_t kNumberMarker = 126;
constexpr std::uint8_t kQuoteImage = 192;
constexpr std::uint8_t kRem = 234;

bool Digit81(std::uint8_t c) {
  return c >= kZero && c <= kNine;
}
bool Inverse81(std::uint8_t c) {
  return c >= 139 && c <= 191;
}
bool Keyword81(std::uint8_t c) {
  return (c >= 64 && c <= 66) || c >= 192;
}

// The five bytes a correctly rounded conversion stores for `value`: exponent + 128, then the
// mantissa with its top bit replaced by the sign; zero as five zeros.
std::string Zx81Number(double value) {
  std::string out(5, '\0');
  if (value == 0 || !std::isfinite(value)) return out;
  int exponent = 0;
  const double m = std::frexp(std::fabs(value), &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::floor(std::ldexp(m, 32) + 0.5));
  if (mantissa >> 32) {
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent + 128 < 1 || exponent + 128 > 255) return std::string(5, '\xFF');
  mantissa = (mantissa & 0x7FFFFFFFu) | (value < 0 ? 0x80000000u : 0);
  out[0] = static_cast<char>(exponent + 128);
  for (int k = 0; k < 4; ++k) out[1 + k] = static_cast<char>(mantissa >> (24 - 8 * k));
  return out;
}

// A character of the ZX81's set, as text: its own character, £, a drawing or a grey.
std::string Character(std::uint8_t c) {
  if (c == 0) return " ";
  if (c == kQuote) return "\"";
  if (c == 12) return "\xC2\xA3";  // £
  if (c >= 13 && c <= 63) return std::string(1, Zx81Characters[c - 13]);
  if ((c >= 8 && c <= 10) || (c >= 136 && c <= 138)) {
    static constexpr const char* kGreys[] = {"\\##", "\\,,", "\\~~"};
    return std::string(c >= 136 ? "%" : "") + kGreys[(c & 0x7F) - 8];
  }
  if ((c >= 1 && c <= 7) || (c >= 128 && c <= 135))
    return basictext::Drawing(static_cast<std::uint8_t>(Zx81GraphicCode(c)));
  if (Inverse81(c)) return "%" + Character(static_cast<std::uint8_t>(c - 128));
  return Code(c);
}

class Zx81Line {
 public:
  explicit Zx81Line(std::span<const std::uint8_t> body) : b_(body) {}

  std::string Text() {
    std::size_t i = 0;
    while (i < b_.size()) i = Byte(i);
    while (!out_.empty() && out_.back() == ' ' && context_ == Context::Code) out_.pop_back();
    return out_;
  }

 private:
  enum class Context { Code, String, Rem };

  std::size_t Byte(std::size_t i) {
    const std::uint8_t c = b_[i];
    if (c == kQuote) {
      out_ += '"';
      if (context_ != Context::Rem)
        context_ = context_ == Context::String ? Context::Code : Context::String;
    } else if (context_ == Context::Code) {
      if (Digit81(c) || (c == kPoint && i + 1 < b_.size() && Digit81(b_[i + 1]))) return Number(i);
      if (c == kNumberMarker) {
        const std::size_t end = std::min(b_.size(), i + 6);
        for (std::size_t k = i; k < end; ++k) out_ += Code(b_[k]);
        return end;
      }
      if (Keyword81(c)) {
        Keyword(c, i + 1 < b_.size());
      } else {
        // Outside strings a space is not kept, and letters after RND, PI or INKEY$ go apart.
        if (c == 0) {
          out_ += Code(c);
        } else {
          if (afterWord_ && c >= 38 && c <= 63) out_ += ' ';
          out_ += Glyph(i);
        }
      }
    } else if (c == kQuoteImage && context_ == Context::String) {
      out_ += "\"\"";
    } else if (Keyword81(c) || c == kNumberMarker || c == 118) {
      out_ += Code(c);
    } else {
      out_ += Glyph(i);
    }
    afterWord_ = false;
    if (context_ == Context::Code && Keyword81(c)) afterWord_ = !out_.empty() && out_.back() != ' ';
    return i + 1;
  }

  // An inverse space stands between inverse characters; anywhere else code 128 is the full
  // block, as the listing shows it.
  std::string Glyph(std::size_t i) const {
    if (b_[i] != kInverseSpace) return Character(b_[i]);
    std::size_t before = i, after = i;
    while (before > 0 && b_[before - 1] == kInverseSpace) --before;
    while (after < b_.size() && b_[after] == kInverseSpace) ++after;
    const bool between =
        before > 0 && after < b_.size() && Inverse81(b_[before - 1]) && Inverse81(b_[after]);
    return between ? "% " : Character(kInverseSpace);
  }

  void Keyword(std::uint8_t code, bool more) {
    std::string_view text = Zx81KeywordText(code);
    if (code == 195) text = "\\{195}";  // no keyword has this code
    if (text.front() == ' ' && (out_.empty() || out_.back() == ' ')) text.remove_prefix(1);
    std::string piece(text);
    if (code == kRem) {
      context_ = Context::Rem;
      piece.pop_back();
      if (more) piece += ' ';
    }
    if (!out_.empty() && piece.front() != ' ' && out_.back() >= 'A' && out_.back() <= 'Z')
      piece.insert(0, " ");
    out_ += piece;
  }

  // Digits whose hidden number is what they say are written alone; otherwise the digits and
  // the hidden number as codes.
  std::size_t Number(std::size_t i) {
    std::size_t j = i;
    while (j < b_.size() && (Digit81(b_[j]) || b_[j] == kPoint)) ++j;
    if (j + 1 < b_.size() && b_[j] == kLetterE) {
      std::size_t k = j + 1;
      if (b_[k] == 21 || b_[k] == 22) ++k;  // + or -
      if (k < b_.size() && Digit81(b_[k])) {
        while (k < b_.size() && Digit81(b_[k])) ++k;
        j = k;
      }
    }
    std::string digits;
    for (std::size_t k = i; k < j; ++k) digits += Zx81Characters[b_[k] - 13];
    if (j + 5 < b_.size() && b_[j] == kNumberMarker) {
      double value = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
      const std::string form = Zx81Number(value);
      if (std::equal(form.begin(), form.end(), b_.begin() + static_cast<std::ptrdiff_t>(j + 1),
                     [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        out_ += digits;
        return j + 6;
      }
      for (std::size_t k = i; k < j + 6; ++k) out_ += Code(b_[k]);
      return j + 6;
    }
    for (std::size_t k = i; k < j; ++k) out_ += Code(b_[k]);
    return j;
  }

  std::span<const std::uint8_t> b_;
  std::string out_;
  Context context_ = Context::Code;
  bool afterWord_ = false;  // a keyword that ends in a letter or $ came last
};

std::string Zx81LineText(const ProgramLine& line, std::string&) {
  std::string text = std::to_string(line.number);
  if (!line.body.empty()) text += " " + Zx81Line(line.body).Text();
  return text;
}

// The ZX81's characters where it has them, otherwise \{n}.
std::string EscapeAll81(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) out += Character(b);
  return out;
}

}  // namespace

BasicText Zx81BasicText(std::span<const std::uint8_t> program, const ProgramLabel& label) {
  // The ZX81 stays at 9999: no account of its ROM past it is at hand.
  return basictext::WriteLines(program, 118, 9999, false, "zmakebas", label, Zx81LineText,
                               EscapeAll81);
}

}  // namespace listorama
