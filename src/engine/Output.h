// The RTF listing writer. It owns the document's form: header, font and colour tables,
// output lines broken at the column limit, escaping, glyph codes, attributes as RTF
// control words, line numbers, continuation indents and number annotations.
//
// The decoders drive it: BeginListing once, then per BASIC line PutLineNumber, any mix of
// the other operations and NewLine(LineEnd), then EndListing. The whole document is built
// in memory; line ends are CR LF. The column limit is clamped (ClampColumn32) and the
// document's size bounded (kMaxListingSize), whatever the options hold.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ListingFont.h"
#include "engine/ListingTypes.h"

namespace listorama {

// Why an output line ends.
enum class BreakKind : std::int32_t { Wrap = 0, LineEnd = 1, StatementSplit = 2 };

// The bytes of the output line being built. Storing a byte is a bounds check and a copy: the
// storage only grows, and clear() keeps it.
class LineBuffer {
 public:
  std::string_view view() const { return {data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // Takes back the last byte, if there is one.
  void pop_back() {
    if (size_ != 0) --size_;
  }
  void push_back(char c) {
    if (size_ == capacity()) Grow(1);
    data()[size_++] = c;
  }
  void append(std::string_view s) {
    if (capacity() - size_ < s.size()) Grow(s.size());
    std::copy(s.begin(), s.end(), data() + size_);
    size_ += s.size();
  }
  void append(std::size_t n, char c) {
    if (capacity() - size_ < n) Grow(n);
    std::fill_n(data() + size_, n, c);
    size_ += n;
  }
  LineBuffer& operator=(std::string_view s) {
    clear();
    append(s);
    return *this;
  }
  friend bool operator==(const LineBuffer& a, std::string_view b) { return a.view() == b; }

  // Room for n more bytes, counted in the size: the caller fills them, then gives back what
  // it did not fill with Shrink.
  char* Extend(std::size_t n) {
    if (capacity() - size_ < n) Grow(n);
    char* at = data() + size_;
    size_ += n;
    return at;
  }
  void Shrink(std::size_t n) { size_ -= n; }

 private:
  std::size_t capacity() const { return storage_.size(); }
  char* data() { return storage_.data(); }
  const char* data() const { return storage_.data(); }
  void Grow(std::size_t more);

  std::vector<char> storage_;
  std::size_t size_ = 0;
};

// Writer state. It outlives one document: BeginListing resets only part of it.
struct WriterState {
  LineBuffer lineBuffer;        // the current output line as it will be written
  std::uint32_t lineLimit = 0;  // column32 plus the bytes of the line that take no column
  BreakKind lastBreak = BreakKind::LineEnd;
  bool firstLine = true;
  bool suppressed = false;  // PutChar stores nothing (rest of a line ignored)
  bool skipLeadingSpace = false;
  bool bold = false;
  bool italic = false;
  bool bright = false;
  bool inverse = false;
  std::int32_t foreground = 1;  // colour indexes as last written (after inverse swap)
  std::int32_t highlight = 8;
  // Also mark inverse video with \ul ... \ulnone, for a renderer that cannot tell it from
  // swapped colours (the text renderer); never set for the listing document itself, whose
  // bytes it would change. Kept across documents.
  bool markInverse = false;

  struct Saved {
    bool inverse = false, bold = false, italic = false, bright = false;
    std::int32_t foreground = 0, highlight = 0;
  } saved;

  std::uint32_t lineLength() const { return static_cast<std::uint32_t>(lineBuffer.size()); }
};

// With differingnumbers the colour table gains one entry after the machine's own, in which a
// hidden number that differs from its digits is annotated: index 17 of a Spectrum listing,
// 3 of a ZX81 one.
inline constexpr PaletteEntry kDifferingNumberColour{254, 0, 0};
int DifferingNumberColourIndex(MachineKind machine);

// Character codes written as a four-byte hex escape that selects a glyph of the listing
// font; nullptr for codes written as their own byte.
const char* EscapeFor(int code);

// The byte PutChars stores for each byte, or 0 where PutCharSlowly decides: a line feed, a byte
// RTF escapes, and 0 itself. A space is stored as kBlankGlyph unless `wordwrap`.
constexpr std::array<char, 256> StoredBytes(bool wordwrap) {
  std::array<char, 256> stored{};
  for (int b = 1; b < 256; ++b)
    if (b != 0x0A && b != '\\' && b != '{' && b != '}')
      stored[static_cast<std::size_t>(b)] =
          static_cast<char>(b == ' ' && !wordwrap ? kBlankGlyph : b);
  return stored;
}

class ListingWriter {
 public:
  // `document` receives the bytes; it is cleared by BeginListing.
  ListingWriter(WriterState& state, const ListingOptions& options, const OutputPalette& palette,
                MachineKind machine, std::string& document);

  // Clears the document and writes its header (font and colour tables, font size); resets
  // the per-document part of the state and sets ink 1 on paper 8.
  void BeginListing();
  // Writes the pending output line and the closing braces.
  void EndListing();
  // Ends the current output line for the given reason: a line with nothing stored is not
  // written; a LineEnd pads to the column limit (padlines); with separatelines a Wrap or
  // StatementSplit starts the next line with an indent in plain colours. Once the document
  // is past kMaxListingSize, lines are dropped: its size says that it was cut off.
  void NewLine(BreakKind kind);
  // One character. Byte 0x0A ends the line; nothing is stored while suppressed; a full line
  // wraps first. Unless raw, backslash and braces are escaped and, without word wrap, a
  // space becomes 0xA0.
  void PutChar(std::uint8_t ch, bool raw) {
    // Most bytes need neither an escape nor a break: those are stored here, inline in the
    // decoders' loops.
    if (ch != ' ' && kStoredBytes[ch] != 0 && !s_.suppressed && !LineFull())
      Store(static_cast<char>(ch));
    else
      PutCharSlowly(ch, raw);
  }
  // A character code in one column: a listing-font glyph escape (EscapeFor) or the byte.
  void PutCode(int code);
  // PutChar(c, false) for each byte of `text`, a stretch of a line at a time.
  void PutChars(std::string_view text);
  // Text. With word wrap, text that does not fit starts a new line (without its leading
  // space), unless only its trailing space would overrun: that space is dropped.
  void PutText(std::string_view text);
  // RTF control text (no line feed), stored raw; it takes no column.
  void PutControl(std::string_view text);
  // The number right-aligned in four columns and the separator glyph; a leading space of
  // the text after it is dropped.
  void PutLineNumber(unsigned number);
  // The control word for the listing's font size.
  void PutFontSize();
  // The hidden number's value in small raised text, then \plain and the font size again. A
  // marked value is set in bold, in the differing-number colour.
  void PutNumberAnnotation(double value, bool marked = false);
  // Ends the current line, if anything is in it, and writes one output line with nothing in
  // it (padded like any other), as NewLine alone never does.
  void PutBlankLine();
  // Attribute changes write their control words only when the attribute changes; colours
  // and italic are left out in black and white.
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetBright(bool on);
  void SetInverse(bool on);
  // Colour 1-8 for ink or paper, shifted to 9-16 while bright; under inverse the ink goes
  // to the highlight and the paper to the foreground.
  void SetInk(std::int32_t colour);
  void SetPaper(std::int32_t colour);
  // Keeps the current attributes and switches to plain ones (ink 1 on the machine's paper);
  // RestoreAttributes brings the kept ones back.
  void SaveAttributes();
  void RestoreAttributes();
  // Takes back the last stored byte of the current line, whatever it was.
  void EraseLast();

  WriterState& state() { return s_; }

 private:
  std::uint32_t column32() const {
    // A negative count (printing can produce one) means no limit; options set around the
    // setters still get no wider limit than anyone may set.
    return static_cast<std::uint32_t>(ClampColumn32(options_.column32));
  }
  bool LineFull() const { return column32() != 0 && s_.lineLength() == s_.lineLimit; }
  void WriteLine(BreakKind kind);
  void PutInverseMark(bool on);  // with markInverse
  void Store(char ch) { s_.lineBuffer.push_back(ch); }
  void PutCharSlowly(std::uint8_t ch, bool raw);
  static constexpr auto kStoredBytes = StoredBytes(false);
  static constexpr auto kStoredBytesWrapping = StoredBytes(true);
  std::int32_t Normalise(std::int32_t n, bool bright) const;
  void WriteForeground(std::int32_t n);
  void WriteHighlight(std::int32_t n);

  WriterState& s_;
  const ListingOptions& options_;
  const OutputPalette& palette_;
  MachineKind machine_;
  std::string& doc_;
};

// The annotation text for a hidden number: "[%lf]" without trailing zeros or point.
std::string FormatNumberAnnotation(double value);

}  // namespace listorama
