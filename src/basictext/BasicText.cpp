#include "basictext/BasicText.h"

#include <algorithm>
#include <string_view>

#include "basictext/BasicTextLines.h"
#include "basictext/ZmakebasLine.h"
#include "engine/Decode.h"
#include "engine/SystemVariables.h"

namespace listorama {

namespace {

using basictext::Code;
using basictext::Drawing;
using basictext::ProgramLine;

constexpr std::uint8_t kNumberMarker = 14;
constexpr std::uint8_t kValString = 174;
constexpr std::uint8_t kBin = 196;
constexpr std::uint8_t kRem = 234;

bool Alpha(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool Digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
bool Relation(char c) {
  return c == '<' || c == '>' || c == '=';
}

// How a line is written, from the most readable to the one that always comes back.
enum class Style {
  Readable,  // hidden numbers left to zmakebas where it makes the same bytes
  Plain,     // letters and digits outside strings and REMs as codes, every number written out
  Codes,     // every byte as \{n}
};

// One Spectrum line's text, tracking what zmakebas will make of the text written so far.
class SpectrumLine {
 public:
  SpectrumLine(std::span<const std::uint8_t> body, Style style, bool keywords128)
      : b_(body), style_(style), keywords128_(keywords128) {}

  std::string Text() {
    std::size_t i = 0;
    while (i < b_.size()) i = Byte(i);
    if (!out_.empty() && out_.back() == ' ') {
      out_.pop_back();  // outside strings and REMs it is ours; inside, a real one
      if (context_ != Context::Code) out_ += Code(' ');
    } else if (!out_.empty() && out_.back() == '\\') {
      out_.resize(out_.size() - 2);  // a final backslash would join the next line
      out_ += Code('\\');
    }
    return out_;
  }

 private:
  enum class Context { Code, String, Rem };

  std::size_t Byte(std::size_t i) {
    const std::uint8_t c = b_[i];
    if (style_ == Style::Codes) {
      Escape(c);
    } else if (parameters_ > 0) {
      --parameters_;  // INK 2 and the like: the parameter may be any byte
      Escape(c);
    } else if (context_ == Context::Code) {
      return CodeByte(i);
    } else {
      TextByte(c);
    }
    return i + 1;
  }

  // Outside strings and REMs, where zmakebas finds keywords and numbers and drops spaces.
  std::size_t CodeByte(std::size_t i) {
    const std::uint8_t c = b_[i];
    if (Digit(c) || (c == '.' && i + 1 < b_.size() && Digit(b_[i + 1]))) return Number(i);
    if (c == kNumberMarker) return Marker(i);
    if (c < 32) {
      Control(c);
    } else if (c == '"') {
      Literal(c);
      context_ = Context::String;
    } else if (c == ' ') {
      Escape(c);
    } else if (c == kValString) {
      Escape(c);  // zmakebas reads "VAL$" as VAL and a dollar
    } else if (c >= 165 || (keywords128_ && (c == 163 || c == 164))) {
      Keyword(c, i + 1 < b_.size());
    } else if (c >= 144 && i + 1 < b_.size() && Alpha(b_[i + 1])) {
      Escape(c);  // \a followed by letters could read as a keyword
    } else if (Alpha(c)) {
      if (style_ == Style::Plain) {
        Escape(c);
      } else {
        if (afterKeyword_) Put(" ", false);
        Literal(c);
      }
    } else if (Relation(static_cast<char>(c))) {
      if (Relation(last_)) Put(" ", false);  // "<" and ">" side by side would be <>
      Literal(c);
    } else {
      TextByte(c);
    }
    return i + 1;
  }

  // Inside strings and REMs everything is taken as it stands, but for the escapes.
  void TextByte(std::uint8_t c) {
    if (c == '"') {
      Literal(c);
      if (context_ == Context::String) context_ = Context::Code;
    } else if (c < 32) {
      Control(c);
    } else if (c >= 165) {
      Escape(c);
    } else if (c >= 144) {
      Put(std::string{'\\', static_cast<char>('a' + (c - 144))}, true);
    } else if (c >= 128) {
      Put(Drawing(c), false);
    } else if (c == 127) {
      Put("\\*", false);
    } else if (c == '\\') {
      Put("\\\\", false);
    } else {
      Literal(c);
    }
  }

  void Control(std::uint8_t c) {
    if (context_ != Context::Rem) {
      if (c >= 16 && c <= 21) parameters_ = 1;
      if (c == 22 || c == 23) parameters_ = 2;
    }
    Escape(c);
  }

  void Keyword(std::uint8_t code, bool more) {
    std::string_view text =
        code >= 165 ? SpectrumKeywords[code - 165] : Spectrum128Keywords[code - 163];
    if (text.front() == ' ' && (out_.empty() || last_ == ' ')) text.remove_prefix(1);
    std::string piece(text);
    if (piece.front() != ' ' &&
        (Alpha(static_cast<std::uint8_t>(last_)) || (Relation(piece.front()) && Relation(last_))))
      piece.insert(0, " ");
    if (code == kRem) {
      context_ = Context::Rem;
      piece.pop_back();  // "REM " takes exactly one space away
      if (more) piece += ' ';
    }
    Put(piece, false);
    afterKeyword_ = Alpha(static_cast<std::uint8_t>(piece.back())) || piece.back() == '$';
  }

  // A run of digits: left for zmakebas to number when it makes the same five bytes that
  // follow, otherwise written so that zmakebas sees no number in it.
  std::size_t Number(std::size_t i) {
    const bool afterBin = i > 0 && b_[i - 1] == kBin;
    std::size_t j = i;
    if (afterBin)
      while (j < b_.size() && (b_[j] == '0' || b_[j] == '1')) ++j;
    if (j == i)
      while (j < b_.size() && (Digit(b_[j]) || b_[j] == '.')) ++j;
    if (!afterBin && j + 1 < b_.size() && (b_[j] == 'e' || b_[j] == 'E')) {
      std::size_t k = j + 1;
      if (b_[k] == '+' || b_[k] == '-') ++k;
      if (k < b_.size() && Digit(b_[k])) {
        while (k < b_.size() && Digit(b_[k])) ++k;
        j = k;
      }
    }
    if (style_ == Style::Readable && !prevAlpha_ && j + 5 < b_.size() && b_[j] == kNumberMarker) {
      // What zmakebas reads: the digits and what follows the hidden number.
      std::string text(b_.begin() + static_cast<std::ptrdiff_t>(i),
                       b_.begin() + static_cast<std::ptrdiff_t>(j));
      for (std::size_t k = j + 6; k < std::min(b_.size(), j + 9); ++k) {
        if (b_[k] >= 128) break;
        text += static_cast<char>(b_[k]);
      }
      const auto scanned = ZmakebasScanNumber(text, afterBin);
      const auto form = scanned ? ZmakebasNumber(scanned->second) : std::nullopt;
      if (scanned && scanned->first == j - i && form &&
          std::equal(form->begin(), form->end(), b_.begin() + static_cast<std::ptrdiff_t>(j + 1),
                     [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        for (std::size_t k = i; k < j; ++k) Literal(b_[k]);
        return j + 6;
      }
    }
    std::size_t k = i;
    if (prevAlpha_ && style_ == Style::Readable) Literal(b_[k++]);  // part of a name: a1
    for (; k < j; ++k) Escape(b_[k]);
    return j;
  }

  // A hidden number with no digits before it that zmakebas would number, such as DEF FN's
  // parameter placeholders (zmakebas 1.2 makes none).
  std::size_t Marker(std::size_t i) {
    const std::size_t end = std::min(b_.size(), i + 6);
    for (std::size_t k = i; k < end; ++k) Escape(b_[k]);
    return end;
  }

  void Literal(std::uint8_t c) { Put(std::string(1, static_cast<char>(c)), Alpha(c)); }
  void Escape(std::uint8_t c) { Put(Code(c), false); }

  // `alphaEnd`: zmakebas sees a letter before whatever comes next.
  void Put(const std::string& piece, bool alphaEnd) {
    out_ += piece;
    last_ = out_.back();
    prevAlpha_ = alphaEnd;
    afterKeyword_ = false;
  }

  std::span<const std::uint8_t> b_;
  Style style_;
  bool keywords128_;  // 163 and 164 are SPECTRUM and PLAY, which zmakebas knows as words
  std::string out_;
  Context context_ = Context::Code;
  char last_ = 0;              // the last character written
  bool prevAlpha_ = false;     // zmakebas sees a letter just before the next character
  bool afterKeyword_ = false;  // a keyword ending in a letter or $ came last
  int parameters_ = 0;         // bytes still to come as parameters of a control code
};

std::string SpectrumLineText(const ProgramLine& line, bool keywords128, std::string& why) {
  std::string bytes;
  bytes += static_cast<char>(line.number >> 8);
  bytes += static_cast<char>(line.number & 0xFF);
  const std::size_t length = line.body.size() + 1;
  bytes += static_cast<char>(length & 0xFF);
  bytes += static_cast<char>(length >> 8);
  bytes.append(line.body.begin(), line.body.end());
  bytes += '\x0D';

  bool tooLong = false;
  for (const Style style : {Style::Readable, Style::Plain, Style::Codes}) {
    std::string text = std::to_string(line.number);
    if (!line.body.empty()) text += " " + SpectrumLine(line.body, style, keywords128).Text();
    if (text.size() > kZmakebasMaxLineText) {
      tooLong = true;
      continue;
    }
    if (ZmakebasLine(text) == bytes) return text;
  }
  why = tooLong ? "is longer than zmakebas reads (" + std::to_string(kZmakebasMaxLineText) +
                      " characters)"
                : "cannot be written so that zmakebas gives it back";
  return {};
}

}  // namespace

BasicText SpectrumBasicText(std::span<const std::uint8_t> program, const ProgramLabel& label,
                            bool keywords128) {
  return basictext::WriteLines(
      program, 0x0D, 16383, true, "zmakebas", label,  // 16383: the last line the Spectrum ROM lists
      [keywords128](const ProgramLine& line, std::string& why) {
        return SpectrumLineText(line, keywords128, why);
      },
      basictext::EscapeAll);
}

BasicText MakeBasicText(const MemoryImage& image, MachineKind kind, const ProgramLabel& label,
                        bool keywords128, bool nextBasic) {
  const std::span<const std::uint8_t> memory(image);
  if (kind == MachineKind::ZX81) {
    const int end = static_cast<int>(PeekWord(image, kZx81DFile));
    const int length = std::max(0, end - kZx81FirstLine);
    return Zx81BasicText(
        memory.subspan(kZx81FirstLine - kImageBase, static_cast<std::size_t>(length)), label);
  }
  if (kind == MachineKind::ZX80) {
    BasicText none = SpectrumBasicText({}, label);
    none.text += "# a ZX80 program: zmakebas has no notation for ZX80 BASIC\n";
    return none;
  }
  const int prog = static_cast<int>(PeekWord(image, kProg));
  const int vars = static_cast<int>(PeekWord(image, kVars));
  if (kind != MachineKind::Spectrum || prog < kImageBase || prog >= vars) {
    BasicText none = SpectrumBasicText({}, label);
    none.text += "# no BASIC program here: PROG and VARS frame no program area\n";
    return none;
  }
  const auto area = memory.subspan(static_cast<std::size_t>(prog - kImageBase),
                                   static_cast<std::size_t>(vars - prog));
  return nextBasic ? NextBasicText(area, label) : SpectrumBasicText(area, label, keywords128);
}

}  // namespace listorama
