#include "engine/Variables.h"

#include <string>
#include <vector>

#include "engine/Decode80.h"
#include "engine/Decode81.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"

namespace listorama {

namespace {

struct MachineLayout {
  MachineKind kind;
  int varsAddress;
  int elineAddress;
  int forSize;  // bytes of a FOR entry after its first byte
  int paper;
};
constexpr MachineLayout kSpectrumLayout{MachineKind::Spectrum, kVars, kELine, 18, 8};
constexpr MachineLayout kZx81Layout{MachineKind::ZX81, kZx81Vars, kZx81ELine, 17, 2};

constexpr int kNumberSize = 5;

// The lines of a variables area: a blank line before the first, the program's colours,
// flashing and pending parameters ended there, and each line ended as the writer ends one.
class VariableLines {
 public:
  VariableLines(DecodeContext& cx, int paper) : cx_(cx), paper_(paper) {}

  void BeginLine() {
    if (!begun_) {
      begun_ = true;
      cx_.out.PutBlankLine();
      cx_.state.PendingParameters = 0;
      cx_.out.state().skipLeadingSpace = false;
      cx_.out.SetInverse(false);
      cx_.out.SetBright(false);
      cx_.out.SetItalic(false);
      cx_.out.SetBold(false);
      cx_.out.SetInk(1);
      cx_.out.SetPaper(paper_);
    }
    cx_.state.PreviousByte = -1;
  }
  void EndLine() {
    cx_.out.SetInverse(false);
    cx_.out.NewLine(BreakKind::LineEnd);
  }
  bool Damaged() {
    BeginLine();
    cx_.out.PutText(kDamagedVariables);
    EndLine();
    return false;
  }
  void Text(std::string_view text) { cx_.out.PutText(text); }

 private:
  DecodeContext& cx_;
  int paper_;
  bool begun_ = false;
};

class VariableLister {
 public:
  VariableLister(DecodeContext& cx, const MachineLayout& layout)
      : cx_(cx),
        layout_(layout),
        lines_(cx, layout.paper),
        pos_(static_cast<int>(PeekWord(cx.memory, layout.varsAddress))),
        end_(static_cast<int>(PeekWord(cx.memory, layout.elineAddress))) {}

  void Run() {
    if (pos_ < kImageBase || end_ <= pos_) {
      Damaged();
      return;
    }
    while (pos_ < end_ && Entry()) {
    }
  }

 private:
  std::uint8_t Byte(int address) const { return PeekByte(cx_.memory, address); }
  int Word(int address) const { return static_cast<int>(PeekWord(cx_.memory, address)); }
  // n more bytes from the entry's start lie inside the area.
  bool Fits(long n) const { return n >= 0 && pos_ + n <= end_; }

  void BeginLine() { lines_.BeginLine(); }
  void EndLine() { lines_.EndLine(); }
  bool Damaged() { return lines_.Damaged(); }
  void Text(std::string_view text) { lines_.Text(text); }
  void Number(int address) {
    Text(FormatBasicNumber(DecodeStoredNumber(cx_.memory, address), layout_.kind));
  }
  // A character of a name, in the machine's own code.
  void NameChar(int code) {
    if (layout_.kind == MachineKind::ZX81)
      ListZx81Code(cx_, code);
    else
      DecodeSpectrumByte(cx_, code, 0);
  }
  // The letter in the low five bits of an entry's first byte.
  void Letter(int first) {
    NameChar(layout_.kind == MachineKind::ZX81 ? (first & 0x1F) + 0x20 : (first & 0x1F) | 0x60);
  }
  // The characters of a string in quotes; a quote inside is doubled, as BASIC writes it.
  void Quoted(int from, int count) {
    Text("\"");
    for (int a = from; a < from + count; ++a) {
      const int b = Byte(a);
      if (layout_.kind == MachineKind::ZX81) {
        DecodeZx81Char(cx_, a);
        if (b == 11) DecodeZx81Char(cx_, a);
      } else if (b < 32) {
        cx_.out.PutCode(b);  // shown as its symbol, never obeyed
      } else {
        DecodeSpectrumByte(cx_, b, 0);
        if (b == kQuote) DecodeSpectrumByte(cx_, b, 0);
      }
    }
    cx_.out.SetInverse(false);
    Text("\"");
  }

  // One entry at pos_; false when the list ends here.
  bool Entry() {
    const int first = Byte(pos_);
    if (first == kVariablesEnd) return false;
    switch (first >> 5) {
      case 2:
        return String(first);
      case 3:
        return ShortNumber(first);
      case 4:
        return Array(first, kNumberSize);
      case 5:
        return LongNumber(first);
      case 6:
        return Array(first, 1);
      case 7:
        return ForLoop(first);
      default:
        return Damaged();  // types 0 and 1 do not exist
    }
  }

  bool String(int first) {
    if (!Fits(3)) return Damaged();
    const int length = Word(pos_ + 1);
    if (!Fits(3L + length)) return Damaged();
    BeginLine();
    Letter(first);
    Text("$ = ");
    Quoted(pos_ + 3, length);
    EndLine();
    pos_ += 3 + length;
    return true;
  }

  bool ShortNumber(int first) {
    if (!Fits(1 + kNumberSize)) return Damaged();
    BeginLine();
    Letter(first);
    Text(" = ");
    Number(pos_ + 1);
    EndLine();
    pos_ += 1 + kNumberSize;
    return true;
  }

  bool LongNumber(int first) {
    int last = pos_ + 1;  // the last character of the name has bit 7 set
    while (last < end_ && (Byte(last) & 0x80) == 0) ++last;
    if (last >= end_ || !Fits(last + 1L - pos_ + kNumberSize)) return Damaged();
    BeginLine();
    Letter(first);
    for (int a = pos_ + 1; a <= last; ++a) NameChar(Byte(a) & 0x7F);
    Text(" = ");
    Number(last + 1);
    EndLine();
    pos_ = last + 1 + kNumberSize;
    return true;
  }

  bool Array(int first, int elementSize) {
    if (!Fits(4)) return Damaged();
    const long length = Word(pos_ + 1);  // of what follows the length itself
    const int dimensions = Byte(pos_ + 3);
    if (!Fits(3 + length) || dimensions == 0 || 1L + 2L * dimensions > length) return Damaged();
    std::vector<long> sizes;
    long elements = 1;
    for (int d = 0; d < dimensions; ++d) {
      sizes.push_back(Word(pos_ + 4 + 2 * d));
      elements *= sizes.back();
      if (elements * elementSize > length) return Damaged();  // also keeps the product small
    }
    const int data = pos_ + 4 + 2 * dimensions;
    if (data - pos_ - 3 + elements * elementSize > length) return Damaged();

    BeginLine();
    Letter(first);
    if (elementSize == 1) Text("$");
    std::string shape = "(";
    for (std::size_t d = 0; d < sizes.size(); ++d)
      shape += (d ? "," : "") + std::to_string(sizes[d]);
    Text(shape + ") = ");
    // A unit is one number, or one string of the last dimension's length; units are
    // separated by ", " within the next dimension and by "; " where that one begins anew.
    const long unitSize = elementSize == 1 ? sizes.back() : elementSize;
    const long units = unitSize == 0 ? 0 : elements * elementSize / unitSize;
    const std::size_t groupAt = elementSize == 1 ? sizes.size() - 1 : sizes.size();
    const long group = groupAt == 0 ? units : sizes[groupAt - 1];
    for (long u = 0; u < units; ++u) {
      if (u > 0) Text(group != 0 && u % group == 0 ? "; " : ", ");
      const int at = data + static_cast<int>(u * unitSize);
      if (elementSize == 1)
        Quoted(at, static_cast<int>(unitSize));
      else
        Number(at);
    }
    EndLine();
    pos_ += 3 + static_cast<int>(length);
    return true;
  }

  bool ForLoop(int first) {
    if (!Fits(1 + layout_.forSize)) return Damaged();
    BeginLine();
    Text("FOR ");
    Letter(first);
    Text(" = ");
    Number(pos_ + 1);
    Text(" TO ");
    Number(pos_ + 1 + kNumberSize);
    Text(" STEP ");
    Number(pos_ + 1 + 2 * kNumberSize);
    Text(", loop at line " + std::to_string(Word(pos_ + 16)));
    if (layout_.kind == MachineKind::Spectrum)
      Text(" statement " + std::to_string(Byte(pos_ + 18)));
    EndLine();
    pos_ += 1 + layout_.forSize;
    return true;
  }

  DecodeContext& cx_;
  const MachineLayout& layout_;
  VariableLines lines_;
  int pos_;
  int end_;
};

// The ZX80's area: integers of two bytes, strings ended by their quote, arrays of one
// dimension, and no number form of five bytes. Its own class, as hardly an entry is laid out
// as the later machines lay it out.
class Zx80VariableLister {
 public:
  explicit Zx80VariableLister(DecodeContext& cx)
      : cx_(cx),
        lines_(cx, 2),
        pos_(static_cast<int>(PeekWord(cx.memory, kZx80Vars))),
        end_(static_cast<int>(PeekWord(cx.memory, kZx80ELine))) {}

  void Run() {
    if (pos_ < kZx80FirstLine || end_ <= pos_) {
      Damaged();
      return;
    }
    while (pos_ < end_ && Entry()) {
    }
  }

 private:
  static constexpr int kQuote = 0x01;

  std::uint8_t Byte(int address) const { return PeekByte(cx_.memory, address); }
  bool Fits(long n) const { return pos_ + n <= end_; }

  void BeginLine() { lines_.BeginLine(); }
  void EndLine() { lines_.EndLine(); }
  bool Damaged() { return lines_.Damaged(); }
  void Text(std::string_view text) { lines_.Text(text); }
  // Two bytes, low first, as a signed integer.
  void Number(int address) {
    const int raw = Byte(address) | Byte(address + 1) << 8;
    Text(std::to_string(raw >= 0x8000 ? raw - 0x10000 : raw));
  }
  void Letter(int first) { ListZx80Code(cx_, (first & 0x1F) + 0x20); }

  bool Entry() {
    const int first = Byte(pos_);
    if (first == kVariablesEnd) return false;
    switch (first >> 5) {
      case 2:
        return LongInteger(first);
      case 3:
        return Integer(first);
      case 4:
        return String(first);
      case 5:
        return Array(first);
      case 7:
        return ForLoop(first);
      default:
        return Damaged();
    }
  }

  bool Integer(int first) {
    if (!Fits(3)) return Damaged();
    BeginLine();
    Letter(first);
    Text(" = ");
    Number(pos_ + 1);
    EndLine();
    pos_ += 3;
    return true;
  }

  bool LongInteger(int first) {
    int last = pos_ + 1;  // the last character of the name has bit 7 set
    while (last < end_ && (Byte(last) & 0x80) == 0) ++last;
    if (last >= end_ || !Fits(last + 3L - pos_)) return Damaged();
    BeginLine();
    Letter(first);
    for (int a = pos_ + 1; a <= last; ++a) ListZx80Code(cx_, Byte(a) & 0x7F);
    Text(" = ");
    Number(last + 1);
    EndLine();
    pos_ = last + 3;
    return true;
  }

  bool String(int first) {
    int quote = pos_ + 1;
    while (quote < end_ && Byte(quote) != kQuote) ++quote;
    if (quote >= end_) return Damaged();
    BeginLine();
    Letter(first);
    Text("$ = \"");
    for (int a = pos_ + 1; a < quote; ++a) DecodeZx80Char(cx_, a);
    cx_.out.SetInverse(false);
    Text("\"");
    EndLine();
    pos_ = quote + 1;
    return true;
  }

  bool Array(int first) {
    if (!Fits(2)) return Damaged();
    const int top = Byte(pos_ + 1);  // the highest subscript; they start at 0
    if (!Fits(2L + 2L * (top + 1))) return Damaged();
    BeginLine();
    Letter(first);
    Text("(" + std::to_string(top) + ") = ");
    for (int i = 0; i <= top; ++i) {
      if (i > 0) Text(", ");
      Number(pos_ + 2 + 2 * i);
    }
    EndLine();
    pos_ += 2 + 2 * (top + 1);
    return true;
  }

  bool ForLoop(int first) {
    if (!Fits(7)) return Damaged();
    BeginLine();
    Text("FOR ");
    Letter(first);
    Text(" = ");
    Number(pos_ + 1);
    Text(" TO ");
    Number(pos_ + 3);
    Text(", loop at line " + std::to_string(Byte(pos_ + 5) | Byte(pos_ + 6) << 8));
    EndLine();
    pos_ += 7;
    return true;
  }

  DecodeContext& cx_;
  VariableLines lines_;
  int pos_;
  int end_;
};

}  // namespace

void ListSpectrumVariables(DecodeContext& cx) {
  VariableLister(cx, kSpectrumLayout).Run();
}

void ListZx81Variables(DecodeContext& cx) {
  VariableLister(cx, kZx81Layout).Run();
}

void ListZx80Variables(DecodeContext& cx) {
  Zx80VariableLister(cx).Run();
}

}  // namespace listorama
