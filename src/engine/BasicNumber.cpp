#include "engine/BasicNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace listorama {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The most significant digits a mark may take: more than any five-byte value needs to read
// otherwise than a value 2^-24 of it away, fewer than the 17 that %.16e gives.
constexpr int kMostDigits = 16;

// `count` (1 to kMostDigits) significant digits of a positive value, rounded half up on the
// decimal digits as the ROM does (printf alone would round an exact tie to even), and the
// power of ten of the first.
struct Digits {
  std::string digits;  // `count` characters
  int exponent = 0;    // value = d.ddddddd * 10^exponent
};

Digits SignificantDigits(double value, int count) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16e", value);  // d.dddddddddddddddde[+-]x
  std::string all;
  all += buf[0];
  all.append(buf + 2, 16);
  Digits d;
  d.exponent = std::atoi(buf + 19);
  const auto n = static_cast<std::size_t>(count);
  d.digits = all.substr(0, n);
  if (all[n] >= '5') {
    int i = count - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits = "1" + std::string(n - 1, '0');
      ++d.exponent;
    }
  }
  return d;
}

}  // namespace

namespace {

// As FormatBasicNumber, with `count` significant digits in place of PRINT's 8.
std::string FormatWithDigits(double value, MachineKind machine, int count) {
  if (value == 0 || std::isnan(value)) return "0";
  if (value < 0) return "-" + FormatWithDigits(-value, machine, count);
  if (std::isinf(value)) return "1E+39";  // cannot come from five bytes; kept finite in text

  const Digits d = SignificantDigits(value, count);
  std::string significant = d.digits;
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
  const int before = d.exponent + 1;  // digits before the point; 0 or less for fractions
  const int mostBefore = machine == MachineKind::ZX81 ? 13 : 8;

  std::string out;
  if (before > mostBefore || before < -4) {
    out += significant[0];
    if (significant.size() > 1) out += "." + significant.substr(1);
    out += d.exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(d.exponent));
  } else if (before > 0) {
    const auto whole = static_cast<std::size_t>(before);
    out = significant.substr(0, whole);
    if (out.size() < whole) out.append(whole - out.size(), '0');
    if (significant.size() > whole) out += "." + significant.substr(whole);
  } else {
    out = before == 0 ? "0." : ".";
    out.append(static_cast<std::size_t>(-before), '0');
    out += significant;
  }
  return out;
}

}  // namespace

std::string FormatBasicNumber(double value, MachineKind machine) {
  return FormatWithDigits(value, machine, 8);
}

std::string FormatDifferingNumber(double stored, std::optional<double> digits,
                                  MachineKind machine) {
  int count = 8;
  std::string shown = FormatWithDigits(stored, machine, count);
  if (!digits) return shown;
  while (count < kMostDigits && shown == FormatWithDigits(*digits, machine, count))
    shown = FormatWithDigits(stored, machine, ++count);
  return shown;
}

void NumberText::Reset() {
  text_.clear();
  binary_ = point_ = exponent_ = false;
}

void NumberText::StartBinary() {
  Reset();
  binary_ = true;
}

void NumberText::Add(char c) {
  if (c == ' ') return;
  if (binary_) {
    if (c == '0' || c == '1')
      text_ += c;
    else
      Reset();
    return;
  }
  const char last = text_.empty() ? '\0' : text_.back();
  if (IsDigit(c)) {
    text_ += c;
  } else if (c == '.' && !point_ && !exponent_) {
    text_ += c;
    point_ = true;
  } else if ((c == 'E' || c == 'e') && !exponent_ && (IsDigit(last) || last == '.')) {
    text_ += 'E';
    exponent_ = true;
  } else if ((c == '+' || c == '-') && last == 'E') {
    text_ += c;
  } else {
    Reset();
    if (c == '.') Add(c);  // ".5" after something else starts a number of its own
  }
}

std::optional<double> NumberText::Value() const {
  if (binary_) {
    // BIN with no binary digits after it is 0, and stores 0.
    double value = 0;
    for (const char c : text_) value = value * 2 + (c - '0');
    return value;
  }
  if (text_.empty()) return std::nullopt;
  const std::size_t e = text_.find('E');
  const std::string mantissa = text_.substr(0, e);
  if (mantissa.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  if (e != std::string::npos && !IsDigit(text_.back())) return std::nullopt;  // "1E", "1E-"
  double value = std::strtod(text_.c_str(), nullptr);
  // The smallest five-byte value is 2^-128; the ROM's reader makes 0 of anything below it.
  if (value < std::ldexp(1.0, -128)) value = 0;
  return value;
}

bool NumberDiffers(double stored, std::optional<double> digits) {
  if (!digits) return true;
  const double a = std::fabs(stored), b = std::fabs(*digits);
  if (stored == *digits) return false;
  return std::fabs(stored - *digits) > std::ldexp(std::fmax(a, b), -24);
}

}  // namespace listorama
