#include "engine/ListingWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/Limits.h"
#include "engine/ListingFont.h"

namespace listorama {

namespace {

// `prefix`, the number in decimal (as %d writes it) and `suffix` into `out`.
template <typename Out>
void AppendNumber(Out& out, std::string_view prefix, std::int64_t n, std::string_view suffix) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  out.append(prefix);
  out.append(buf, static_cast<std::size_t>(end - buf));
  out.append(suffix);
}

// "00" to "99", each number's two digits.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// A line number's two columns with its leading zero blank, by word wrap (a space with it,
// kBlankGlyph without): " 0" to "99", then two blanks at kBlankPair and a byte that a copy
// of two from the second of them reads.
constexpr std::size_t kBlankPair = 200;
constexpr std::array<char, 203> LeadingPairs(char blank) {
  std::array<char, 203> pairs{};
  for (std::size_t i = 0; i < 200; ++i) pairs[i] = kDigitPairs[i];
  for (std::size_t n = 0; n < 10; ++n) pairs[2 * n] = blank;
  pairs[kBlankPair] = pairs[kBlankPair + 1] = pairs[kBlankPair + 2] = blank;
  return pairs;
}
constexpr std::array<char, 203> kLeadingPairs[2] = {LeadingPairs(static_cast<char>(kBlankGlyph)),
                                                    LeadingPairs(' ')};

// One colour-table entry, \redR\greenG\blueB; then `end`.
void AppendColour(std::string& out, const PaletteEntry& e, std::string_view end) {
  AppendNumber(out, "\\red", e.red, "");
  AppendNumber(out, "\\green", e.green, "");
  AppendNumber(out, "\\blue", e.blue, ";");
  out.append(end);
}

// A control word with its number, built on the stack.
struct ControlText {
  char bytes[40];
  std::size_t size = 0;
  void append(std::string_view s) {
    s.copy(bytes + size, s.size());
    size += s.size();
  }
  void append(const char* s, std::size_t n) { append(std::string_view(s, n)); }
  std::string_view view() const { return {bytes, size}; }
};

}  // namespace

void LineBuffer::Grow(std::size_t more) {
  // At least doubled, so that a long line costs few moves.
  capacity_ = std::max({capacity_ * 2, size_ + more, std::size_t{256}});
  storage_.resize(kHeadroom + capacity_ + kTailroom);
}

int DifferingNumberColourIndex(MachineKind machine) {
  return IsZx8x(machine) ? 3 : 17;
}

ListingWriter::ListingWriter(WriterState& state, const ListingOptions& options,
                             const OutputPalette& palette, MachineKind machine,
                             std::string& document)
    : s_(state),
      options_(options),
      palette_(palette),
      machine_(machine),
      doc_(document),
      model_(state.model),
      column32_(static_cast<std::uint32_t>(ClampColumn32(options.column32))) {}

void ListingWriter::BeginListing() {
  column32_ = static_cast<std::uint32_t>(ClampColumn32(options_.column32));
  model_ = s_.model;
  doc_.clear();
  doc_ += "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang2057\\deflangfe2057";
  doc_ += "{\\fonttbl";
  doc_ += "\\f0\\fnil\\fcharset0\\fprq2 ";
  doc_ += kListingFontFamily;
  doc_ += ";}";
  doc_ += "{\\colortbl;\r\n";
  if (IsZx8x(machine_)) {
    AppendColour(doc_, palette_[16], "");
    AppendColour(doc_, palette_[17], "\r\n");
  } else {
    for (int n = 0; n < 16; ++n) AppendColour(doc_, palette_[n], "\r\n");
  }
  if (options_.differingnumbers) AppendColour(doc_, kDifferingNumberColour, "\r\n");
  doc_ += "}\r\n";
  doc_ += "{\\up4 \\super \\fs12 \\plain \\chshdng0 \\chcfpat0 \\f0";
  // In 64 bits: any font number gives its size without overflowing.
  const std::int64_t fontSize = std::int64_t{options_.font} * 12 + 12;
  AppendNumber(doc_, "\\fs", fontSize, " ");
  if (options_.separatelines) doc_ += "\\sa120 ";
  doc_ += "\r\n";
  if (model_ != nullptr) [[unlikely]] {
    // The header as RTF's reader takes it: components clamped, a size of none or past the
    // largest read as the default or the largest.
    ListingDocument header;
    header.fontName = kListingFontFamily;
    header.colours.push_back(ColourEntry{});
    const auto add = [&header](const PaletteEntry& e) {
      const auto clamp = [](std::int32_t c) {
        return static_cast<std::uint8_t>(std::clamp(c, 0, 255));
      };
      header.colours.push_back(ColourEntry{false, clamp(e.red), clamp(e.green), clamp(e.blue)});
    };
    if (IsZx8x(machine_)) {
      add(palette_[16]);
      add(palette_[17]);
    } else {
      for (int n = 0; n < 16; ++n) add(palette_[static_cast<std::size_t>(n)]);
    }
    if (options_.differingnumbers) add(kDifferingNumberColour);
    constexpr std::int64_t kLargestSize = 3276;
    model_->Begin(std::move(header),
                  fontSize > 0 ? static_cast<int>(std::min(fontSize, kLargestSize)) : 24,
                  options_.separatelines != 0, doc_.size());
  }

  s_.lineBuffer.clear();
  s_.firstLine = true;
  s_.lineLimit = column32_;
  s_.suppressed = false;
  s_.inverse = false;
  s_.bright = false;
  s_.bold = false;
  s_.italic = false;
  // Cleared here too, so that the same image always gives the same document.
  s_.skipLeadingSpace = false;
  SetInk(1);
  SetPaper(8);
}

void ListingWriter::EndListing() {
  NewLine(BreakKind::LineEnd);
  constexpr std::string_view kEnd = "}}\r\n";
  doc_ += kEnd;
  if (model_ != nullptr) [[unlikely]]
    model_->Finish();
}

void ListingWriter::NewLine(BreakKind kind) {
  // A composed line of control words alone is as written as the RTF's.
  if (s_.lineLength() == 0 && (model_ == nullptr || model_->NoControlWords())) {
    s_.lastBreak = kind;
    return;
  }
  WriteLine(kind);
}

void ListingWriter::PutBlankLine() {
  NewLine(BreakKind::LineEnd);
  WriteLine(BreakKind::LineEnd);
}

void ListingWriter::WriteLine(BreakKind kind) {
  if (kind == BreakKind::LineEnd && options_.padlines && column32_ != 0) {
    if (s_.lineLength() < s_.lineLimit)
      s_.lineBuffer.append(s_.lineLimit - s_.lineLength(), static_cast<char>(kBlankGlyph));
  }
  // Past the size limit no further line is taken (the closing braces still are), so that
  // no option and no image makes a listing without bound.
  if (model_ != nullptr) [[unlikely]] {
    model_->TakeLine(s_.lineBuffer.view(), s_.firstLine, s_.lastBreak);
  } else if (doc_.size() <= kMaxListingSize) {
    LineBuffer& line = s_.lineBuffer;
    std::string_view framed;
    if (s_.firstLine)
      framed = line.Framed("");
    else if (s_.lastBreak == BreakKind::LineEnd)
      framed = options_.separatelines ? line.Framed("\\sa120\\par ") : line.Framed("\\par ");
    else
      framed = options_.separatelines ? line.Framed("\\sa0\\line ") : line.Framed("\\line ");
    doc_ += framed;
  }
  s_.lineBuffer.clear();
  s_.firstLine = false;
  s_.lineLimit = column32_;
  s_.lastBreak = kind;

  if (options_.separatelines && kind != BreakKind::LineEnd) {
    std::uint32_t indent = kind == BreakKind::Wrap ? 5 : 3;
    // A column limit no wider than the indent would wrap the indent itself forever: keep
    // one column free for the text.
    if (column32_ != 0 && column32_ <= indent) indent = column32_ - 1;
    if (indent == 0) return;
    SaveAttributes();
    PutText(std::string_view("     ", indent));
    RestoreAttributes();
  }
}

void ListingWriter::PutCharSlowly(std::uint8_t ch, bool raw) {
  if (ch == 0x0A) {
    NewLine(BreakKind::LineEnd);
    return;
  }
  if (s_.suppressed) return;
  s_.skipLeadingSpace = false;
  if (LineFull()) NewLine(BreakKind::Wrap);
  if (!raw && (ch == '\\' || ch == '{' || ch == '}')) {
    if (model_ != nullptr) [[unlikely]] {
      Store(static_cast<char>(ch));
      model_->Escaped(s_.lineLength(), 1);
      return;
    }
    Store('\\');
    ++s_.lineLimit;
  }
  if (!raw && ch == ' ' && !options_.wordwrap) ch = kBlankGlyph;
  Store(static_cast<char>(ch));
}

void ListingWriter::PutCharsSlowly(std::string_view text) {
  // With word wrap a space is stored as it is; without, it becomes the blank glyph.
  const auto& stored = options_.wordwrap ? kStoredBytesWrapping : kStoredBytes;
  while (!text.empty()) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (stored[first] == 0 || s_.suppressed) {
      PutCharSlowly(first, false);
      text.remove_prefix(1);
      continue;
    }
    if (LineFull()) NewLine(BreakKind::Wrap);
    // The bytes up to the column limit, or to the first that needs more than its stored byte.
    std::size_t n = text.size();
    if (column32_ != 0 && s_.lineLength() < s_.lineLimit)
      n = std::min<std::size_t>(n, s_.lineLimit - s_.lineLength());
    char* const out = s_.lineBuffer.Space(n);
    std::size_t done = 0;
    for (; done < n; ++done) {
      const char c = stored[static_cast<std::uint8_t>(text[done])];
      if (c == 0) break;
      out[done] = c;
    }
    s_.lineBuffer.Added(done);
    text.remove_prefix(done);
  }
}

void ListingWriter::PutControlSlowly(std::string_view text) {
  if (model_ != nullptr) [[unlikely]]
    model_->Inexact();  // a line past its limit: after a DELETE only
  // Control text takes no column, so it leaves the flag for the keyword after it.
  const bool skipLeadingSpace = s_.skipLeadingSpace;
  s_.lineLimit += static_cast<std::uint32_t>(text.size());
  for (char c : text) PutChar(static_cast<std::uint8_t>(c), true);
  s_.skipLeadingSpace = skipLeadingSpace;
}

void ListingWriter::PutTextSlowly(const ReadyText& ready, std::size_t skip) {
  std::string_view text(ready.text.bytes + skip, ready.text.size - skip);
  if (options_.wordwrap && column32_ != 0 && text.size() + s_.lineLength() > s_.lineLimit) {
    PutText(text);
    return;
  }
  if (s_.skipLeadingSpace && !text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
    ++skip;
  }
  s_.skipLeadingSpace = false;
  if (s_.suppressed || text.size() > Room()) {
    PutCharsSlowly(text);
    return;
  }
  const RtfWord& stored = options_.wordwrap ? ready.text : ready.blanked;
  s_.lineBuffer.AppendFixed<LineBuffer::kFixedMost>(stored.bytes + skip, text.size());
}

void ListingWriter::PutCodeSlowly(int code) {
  if (!s_.suppressed) s_.skipLeadingSpace = false;
  if (LineFull()) NewLine(BreakKind::Wrap);
  if (const char* escape = EscapeFor(code)) {
    // The escape takes one column, as the glyph does.
    if (LineOverFull()) {
      PutControlSlowly(std::string_view(escape, kEscapeSize));
      --s_.lineLimit;
      return;
    }
    if (model_ != nullptr) [[unlikely]] {
      if (s_.suppressed)
        s_.lineLimit += kEscapeSize - 1;
      else
        StoreGlyph(code);
      return;
    }
    s_.lineLimit += kEscapeSize - 1;
    if (!s_.suppressed) s_.lineBuffer.AppendFixed<LineBuffer::kFixedMost>(escape, kEscapeSize);
    return;
  }
  PutByteCode(static_cast<std::uint8_t>(code));
}

void ListingWriter::StoreGlyph(int code) {
  Store(kGlyphBytes[static_cast<std::size_t>(code)]);
  model_->Escaped(s_.lineLength(), kEscapeSize - 1);
  if (code >= kFirstUdgCode48 && machine_ == MachineKind::Spectrum)
    model_->Source(s_.lineLength() - 1, static_cast<std::uint8_t>(code));
}

void ListingWriter::PutByteCode(std::uint8_t byte) {
  if ((byte == '\\' || byte == '{' || byte == '}') && model_ != nullptr) {
    Store(static_cast<char>(byte));
    model_->Escaped(s_.lineLength(), 1);
    return;
  }
  if (byte == '\\' || byte == '{' || byte == '}') {
    Store('\\');
    ++s_.lineLimit;
  }
  PutChar(byte, true);
}

bool ListingWriter::WrapForText(std::string_view& text) {
  if (text.size() + s_.lineLength() == s_.lineLimit + 1 && !text.empty() && text.back() == ' ') {
    PutChars(text.substr(0, text.size() - 1));
    return false;
  }
  NewLine(BreakKind::Wrap);
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return true;
}

void ListingWriter::PutLineNumber(unsigned number) {
  // Told first: a column limit under five flushes the number's row while it is written, and
  // that row starts the line's paragraph.
  if (model_ != nullptr) [[unlikely]]
    model_->LineNumber(number);
  // A line number (the decoders list none above 9999) nearly always starts a line with room
  // for its four columns and the separator: stored here straight into the line, as PutText
  // and PutCode would store them.
  if (number < 10000 && !s_.suppressed && (column32_ == 0 || s_.lineLength() + 5 <= s_.lineLimit)) {
    // Four columns from two pairs, the leading zeros blank, copied from the tables straight
    // into the line: columns put together on the stack first would be read back before
    // their bytes were all stored.
    const auto& leading = kLeadingPairs[options_.wordwrap != 0];
    const unsigned high = number / 100, low = number % 100;
    const char* const first = number < 100 ? &leading[kBlankPair] : &leading[2 * high];
    const char* const second = number < 100 ? &leading[2 * low] : &kDigitPairs[2 * low];
    // The text's leading space is dropped where the one after the last number was not taken:
    // below 1000 that is the first column, a blank.
    const std::size_t skip = number < 1000 && s_.skipLeadingSpace ? 1 : 0;
    const std::size_t size = 4 - skip;
    char* const out = s_.lineBuffer.Space(4 + kEscapeSize);
    std::memcpy(out, first + skip, 2);  // after a skip, its second byte is overwritten
    std::memcpy(out + 2 - skip, second, 2);
    if (model_ != nullptr) [[unlikely]] {
      out[size] = kGlyphBytes[kSeparatorCode];
      s_.lineBuffer.Added(size + 1);
      model_->Escaped(s_.lineLength(), kEscapeSize - 1);
    } else {
      std::memcpy(out + size, kGlyphEscapes[kSeparatorCode].bytes, kEscapeSize);
      s_.lineBuffer.Added(size + kEscapeSize);
      s_.lineLimit += kEscapeSize - 1;  // the escape takes one column
    }
  } else {
    // Right-aligned in four columns, as %4u, or as wide as it is; from 10000 to 16383 (the
    // last line the ROM lists) as the Spectrum ROM prints them: the thousands as one
    // character, '0' plus their count, so 12679 is "<679".
    char buf[16] = {' ', ' ', ' ', ' '};
    const bool rom = number >= 10000 && number <= 16383;
    const auto end = std::to_chars(buf, buf + sizeof buf, rom ? 1000 + number % 1000 : number).ptr;
    if (rom) buf[0] = static_cast<char>('0' + number / 1000);
    const auto count = static_cast<std::size_t>(end - buf);
    if (count < 4) {
      std::memmove(buf + 4 - count, buf, count);
      std::memset(buf, ' ', 4 - count);
    }
    PutText(std::string_view(buf, std::max<std::size_t>(count, 4)));
    PutCode(kSeparatorCode);
  }
  s_.skipLeadingSpace = true;
}

void ListingWriter::PutFontSize() {
  if (model_ != nullptr) [[unlikely]] {
    const int size = options_.font == 0 ? 12 : options_.font == 2 ? 36 : 24;
    PutStyleWord(6, [size](RunStyle& style) { style.fontSize = size; });
    return;
  }
  PutRtfControl("\\fs");
  PutRtfControl(options_.font == 0 ? "12 " : options_.font == 2 ? "36 " : "24 ");
}

namespace {

// Room for the widest annotation: "[", the 309 digits of the largest double in %lf, the
// point, six decimals and "]".
constexpr std::size_t kAnnotationRoom = 400;

// The annotation for `value` into `out` (kAnnotationRoom bytes); returns its size.
std::size_t WriteNumberAnnotation(double value, char* out) {
  char* const first = out;
  char* const last = out + kAnnotationRoom;
  *out++ = '[';
  const double magnitude = std::fabs(value);
  if (magnitude < 1e15 && value == std::trunc(value)) {
    // A whole number: %lf's decimals are all zeros, and are dropped with the point.
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, last, static_cast<std::int64_t>(magnitude)).ptr;
  } else if (magnitude < 1e9 && magnitude * 64 == std::trunc(magnitude * 64)) {
    // At most six binary places: the six decimals are exact, so no rounding is needed and
    // the millionths are a whole number that the multiplication gives exactly.
    if (std::signbit(value)) *out++ = '-';
    const auto millionths = static_cast<std::int64_t>(magnitude * 1e6);
    out = std::to_chars(out, last, millionths / 1000000).ptr;
    std::int64_t decimals = millionths % 1000000;
    *out++ = '.';
    for (std::int64_t unit = 100000; unit != 0; unit /= 10) {
      *out++ = static_cast<char>('0' + decimals / unit);
      decimals %= unit;
    }
  } else if (std::isfinite(value)) {
    // Fixed with six decimals, correctly rounded: the digits %lf writes.
    out = std::to_chars(out, last - 1, value, std::chars_format::fixed, 6).ptr;
  } else {
    const int n = std::snprintf(first, kAnnotationRoom - 1, "[%lf", value);
    out = first + (n > 0 ? n : 0);
  }
  if (std::memchr(first, '.', static_cast<std::size_t>(out - first)) != nullptr) {
    while (out[-1] == '0') --out;
    if (out[-1] == '.') --out;
  }
  *out++ = ']';
  return static_cast<std::size_t>(out - first);
}

}  // namespace

std::string FormatNumberAnnotation(double value) {
  char text[kAnnotationRoom];
  return std::string(text, WriteNumberAnnotation(value, text));
}

void ListingWriter::PutNumberAnnotation(double value) {
  char annotation[kAnnotationRoom];
  PutAnnotationText(std::string_view(annotation, WriteNumberAnnotation(value, annotation)), false,
                    value);
}

void ListingWriter::PutNumberMark(std::string_view text, double value) {
  std::string annotation;
  annotation.reserve(text.size() + 2);
  annotation += '[';
  annotation += text;
  annotation += ']';
  PutAnnotationText(annotation, true, value);
}

void ListingWriter::PutAnnotationText(std::string_view annotation, bool marked, double value) {
  constexpr std::string_view kRaised = "\\up3 \\super \\fs18", kBold = "\\b ", kPlain = "\\plain";
  if (model_ != nullptr) [[unlikely]] {
    PutStyleWord(kRaised.size(), [](RunStyle& style) {
      style.up = 3;
      style.superscript = true;
      style.fontSize = 18;
    });
  } else {
    PutRtfControl(kRaised);
  }
  if (marked) {
    // Inside the annotation only: the \plain after it ends both.
    WriteForeground(DifferingNumberColourIndex(machine_));
    if (model_ != nullptr)
      PutStyleWord(kBold.size(), [](RunStyle& style) { style.bold = true; });
    else
      PutRtfControl(kBold);
  }
  if (model_ != nullptr) [[unlikely]]
    model_->Annotation(s_.lineLength(), true, marked, value);
  PutText(annotation);
  if (model_ != nullptr) [[unlikely]] {
    model_->Annotation(s_.lineLength(), false, false, 0);
    PutPlainStyle(kPlain.size());
  } else {
    PutRtfControl(kPlain);
  }
  PutFontSize();
  if (s_.inverse) PutInverseMark(true);  // \plain ended it with the rest
}

// Out of line, so that the RTF's annotations are laid out as if alone.
[[gnu::noinline]] void ListingWriter::PutPlainStyle(std::size_t bytes) {
  // From a constant: a default style built on the stack would be read back before its
  // narrow stores were done.
  static constexpr RunStyle kPlainStyle{};
  if (s_.suppressed)
    s_.lineLimit += static_cast<std::uint32_t>(bytes);
  else
    model_->StyleAll(s_.lineLength(), bytes, kPlainStyle);
}

void ListingWriter::PutColourStyle(bool highlight, std::int32_t n) {
  std::size_t bytes;
  if (n >= 0 && n < kColourWordCount) {
    bytes =
        (highlight ? kColourWords.highlight : kColourWords.foreground)[static_cast<std::size_t>(n)]
            .size;
  } else {
    ControlText text;
    AppendNumber(text, highlight ? "\\highlight" : "\\cf", n, " ");
    bytes = text.size;
  }
  PutStyleWord(bytes, [highlight, n](RunStyle& style) {
    (highlight ? style.highlight : style.foreground) = n;
  });
}

void ListingWriter::WriteColourWordSlowly(std::string_view name, std::int32_t n) {
  ControlText text;
  AppendNumber(text, name, n, " ");
  PutRtfControl(text.view());
}

void ListingWriter::ChangeBright(bool on) {
  // Normalise with the state before the change, then shift.
  const bool before = s_.bright;
  s_.bright = on;
  const std::int32_t shift = on ? 8 : -8;
  s_.foreground = Normalise(s_.foreground, before) + shift;
  WriteForeground(s_.foreground);
  s_.highlight = Normalise(s_.highlight, before) + shift;
  WriteHighlight(s_.highlight);
  if (model_ != nullptr) [[unlikely]]
    NoteAttributes(s_.lineLength());
}

void ListingWriter::ChangeInverse(bool on) {
  s_.inverse = on;
  std::swap(s_.foreground, s_.highlight);
  WriteForeground(s_.foreground);
  WriteHighlight(s_.highlight);
  PutInverseMark(on);
  if (model_ != nullptr) [[unlikely]]
    NoteAttributes(s_.lineLength());
}

void ListingWriter::PutInverseMark(bool on) {
  if (!s_.markInverse) return;
  // Taking no column and never wrapping, so the lines stay those of the unmarked listing.
  const std::string_view mark = on ? "\\ul " : "\\ulnone ";
  if (model_ != nullptr) [[unlikely]] {
    PutStyleWord(mark.size(), [on](RunStyle& style) { style.underline = on; });
    return;
  }
  s_.lineLimit += static_cast<std::uint32_t>(mark.size());
  if (!s_.suppressed) s_.lineBuffer.append(mark);
}

void ListingWriter::ChangeBold(bool on) {
  s_.bold = on;
  const std::string_view word = on ? "\\b " : "\\b0 ";
  if (model_ != nullptr)
    PutStyleWord(word.size(), [on](RunStyle& style) { style.bold = on; });
  else
    PutRtfControl(word);
}

void ListingWriter::ChangeItalic(bool on) {
  s_.italic = on;
  const std::string_view word = on ? "\\i " : "\\i0 ";
  if (model_ != nullptr) [[unlikely]] {
    if (!options_.bandw) PutStyleWord(word.size(), [on](RunStyle& style) { style.italic = on; });
    NoteAttributes(s_.lineLength());  // FLASH, which italic shows
    return;
  }
  if (!options_.bandw) PutRtfControl(word);
}

void ListingWriter::SaveAttributes() {
  s_.saved.inverse = s_.inverse;
  SetInverse(false);
  s_.saved.bold = s_.bold;
  s_.saved.italic = s_.italic;
  s_.saved.bright = s_.bright;
  s_.saved.foreground = s_.foreground;
  s_.saved.highlight = s_.highlight;
  SetInk(1);
  SetPaper(IsZx8x(machine_) ? 2 : 8);
  SetBold(false);
  SetItalic(false);
  SetBright(false);
}

void ListingWriter::RestoreAttributes() {
  const WriterState::Saved saved = s_.saved;
  SetBold(saved.bold);
  SetItalic(saved.italic);
  SetBright(saved.bright);
  SetInk(saved.foreground);
  SetPaper(saved.highlight);
  SetInverse(saved.inverse);
}

void ListingWriter::EraseLast() {
  // In RTF the byte taken back may be one of a control word or escape, which no composed
  // document can hold: the model owns up to it, and its listing is read from the RTF.
  if (model_ != nullptr && !model_->TextEndsLine(s_.lineLength())) model_->Inexact();
  s_.lineBuffer.pop_back();
}

}  // namespace listorama
