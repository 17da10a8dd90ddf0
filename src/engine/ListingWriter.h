// The listing writer. It composes the document's lines: output lines broken at the column
// limit, padding, line numbers, continuation indents, attributes and number annotations;
// and encodes them as RTF (header, font and colour tables, escaping, glyph escapes,
// attributes as control words) or, with a DocumentEncoder, as a ListingDocument's body
// (engine/DocumentEncoder.h), composed by the same rules.
//
// The decoders drive it: BeginListing once, then per BASIC line PutLineNumber, any mix of
// the other operations and NewLine(LineEnd), then EndListing; a loop over a line's bytes
// stores them through a Stretch of the line (an RtfStretch where no model is composed). The whole
// document is built in memory; line ends are CR LF. The column limit is clamped (ClampColumn32) and
// the document's size bounded (kMaxListingSize), whatever the options hold; the options are those
// of BeginListing's time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/DocumentEncoder.h"
#include "engine/LineBuffer.h"
#include "engine/ListingFont.h"
#include "engine/ListingTypes.h"
#include "engine/RtfWords.h"

namespace listorama {

// Writer state. It outlives one document: BeginListing resets only part of it.
struct WriterState {
  LineBuffer lineBuffer;        // the current output line as it will be written
  std::uint32_t lineLimit = 0;  // column32 plus the bytes of the line that take no column
  BreakKind lastBreak = BreakKind::LineEnd;
  bool firstLine = true;
  bool suppressed = false;  // PutChar stores nothing (rest of a line ignored)
  // Set by PutLineNumber for the keyword right after the number, whose leading space the
  // number's separator stands for; any text, character or glyph written clears it.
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
  // Takes the listing instead of the RTF document, when set: the line buffer then holds the
  // line's text alone, each glyph its one byte. Kept across documents.
  DocumentEncoder* model = nullptr;

  struct Saved {
    bool inverse = false, bold = false, italic = false, bright = false;
    std::int32_t foreground = 0, highlight = 0;
  } saved;

  std::uint32_t lineLength() const { return static_cast<std::uint32_t>(lineBuffer.size()); }
};

// With differingnumbers the colour table gains one entry after the machine's own, in which a
// hidden number that differs from its digits is annotated: index 17 of a Spectrum listing,
// 3 of a ZX80 or ZX81 one.
inline constexpr PaletteEntry kDifferingNumberColour{254, 0, 0};
int DifferingNumberColourIndex(MachineKind machine);

// Character codes written as a four-byte hex escape that selects a glyph of the listing
// font; nullptr for codes written as their own byte.
inline const char* EscapeFor(int code) {
  if (code < 0 || code > kLastGlyphCode) return nullptr;
  const RtfWord& e = kGlyphEscapes[static_cast<std::size_t>(code)];
  return e.size != 0 ? e.bytes : nullptr;
}

// The Spectrum's code of UDG A, the first of the codes whose glyph stands for a program's
// own shape.
inline constexpr int kFirstUdgCode48 = 144;

// The glyph byte of each code that EscapeFor escapes, as a composed document holds it.
inline constexpr std::array<char, kLastGlyphCode + 1> kGlyphBytes = [] {
  std::array<char, kLastGlyphCode + 1> bytes{};
  for (int code = 0; code <= kLastGlyphCode; ++code)
    bytes[static_cast<std::size_t>(code)] = static_cast<char>(GlyphForCode(code));
  return bytes;
}();

class ListingWriter {
 public:
  // What a stretch is known to write: either, or the RTF alone or a model alone, with no
  // branch for the other.
  enum class Writes { Either, Rtf, Model };
  template <Writes kWrites>
  class BasicStretch;
  using Stretch = BasicStretch<Writes::Either>;
  using RtfStretch = BasicStretch<Writes::Rtf>;
  using ModelStretch = BasicStretch<Writes::Model>;
  bool composing() const { return model_ != nullptr; }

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
  void PutChar(std::uint8_t ch, bool raw);
  // A character code in one column: a listing-font glyph escape (EscapeFor) or the byte.
  void PutCode(int code);
  // PutChar(c, false) for each byte of `text`, a stretch of a line at a time.
  void PutChars(std::string_view text);
  // Text. With word wrap, text that does not fit starts a new line (without its leading
  // space), unless only its trailing space would overrun: that space is dropped.
  void PutText(std::string_view text);
  // PutText of a ready text without its first `skip` bytes (0-2), stored in one piece where
  // it fits.
  void PutText(const ReadyText& ready, std::size_t skip);
  // RTF control text (no line feed), stored raw; it takes no column. A composed document
  // counts its bytes and reads nothing in it.
  void PutControl(std::string_view text);
  // The number right-aligned in four columns and the separator glyph; a leading space of
  // the text after it is dropped.
  void PutLineNumber(unsigned number);
  // The control word for the listing's font size.
  void PutFontSize();
  // The hidden number's value in small raised text, then \plain and the font size again.
  void PutNumberAnnotation(double value);
  // The same for a number that differs from its digits, showing `text` (of its value), in
  // bold in the differing-number colour.
  void PutNumberMark(std::string_view text, double value);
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
  MachineKind machine() const { return machine_; }

 private:
  bool LineFull() const { return column32_ != 0 && s_.lineLength() == s_.lineLimit; }
  bool LineOverFull() const { return column32_ != 0 && s_.lineLength() > s_.lineLimit; }
  // Columns left on the line: any number without a limit or past it (nothing wraps there),
  // where the difference wraps round to one above any size.
  std::size_t Room() const { return RoomLeft(column32_, s_.lineLimit, s_.lineBuffer.size()); }
  static std::size_t RoomLeft(std::uint32_t column32, std::uint32_t limit, std::size_t size) {
    const std::size_t room = std::size_t{limit} - size;
    return column32 == 0 ? SIZE_MAX : room;
  }
  // PutControl of the RTF document, where no model is composed.
  void PutRtfControl(std::string_view text);
  void PutCharsSlowly(std::string_view text);
  void PutControlSlowly(std::string_view text);
  // PutControl for the first `size` bytes of a block of LineBuffer::kFixedMost.
  void PutControlBlock(const char* block, std::size_t size);
  // The whole of Stretch's operations of these names, for the cases they leave to the writer.
  void PutTextSlowly(const ReadyText& ready, std::size_t skip);
  void PutCodeSlowly(int code);
  // PutText's word wrap, where `text` does not fit: false when nothing remains to write.
  bool WrapForText(std::string_view& text);
  void PutByteCode(std::uint8_t byte);  // PutCode for a code written as its own byte
  void WriteLine(BreakKind kind);
  void PutInverseMark(bool on);  // with markInverse
  // An annotation's bracketed text, raised, marked or not.
  void PutAnnotationText(std::string_view annotation, bool marked, double value);
  // In a composed document: a control word of `bytes` bytes in RTF, changing the style as
  // RTF reads it. While suppressed, as RTF, it widens the line's limit and changes nothing.
  template <typename Change>
  void PutStyleWord(std::size_t bytes, Change change) {
    if (s_.suppressed)
      s_.lineLimit += static_cast<std::uint32_t>(bytes);
    else
      model_->Style(s_.lineLength(), bytes, change);
  }
  // The colour word for index `n`, as the foreground or the highlight.
  void PutColourStyle(bool highlight, std::int32_t n);
  // In a composed document: \plain, of `bytes` bytes in RTF.
  void PutPlainStyle(std::size_t bytes);
  // A glyph as its byte, on a line with room for it.
  void StoreGlyph(int code);
  // In a composed document: the program's attributes from `at` on.
  void NoteAttributes(std::size_t at) const {
    // Asked first: colours just stored and read back together would wait for the stores.
    if (!model_->WantsMeanings()) return;
    model_->Attributes(at, s_.inverse, s_.italic, s_.bright,
                       s_.inverse ? s_.highlight : s_.foreground,
                       s_.inverse ? s_.foreground : s_.highlight);
  }
  // The attribute changes, once the attribute is known to change.
  void ChangeBold(bool on);
  void ChangeItalic(bool on);
  void ChangeBright(bool on);
  void ChangeInverse(bool on);
  void Store(char ch) { s_.lineBuffer.push_back(ch); }
  void PutCharSlowly(std::uint8_t ch, bool raw);
  std::int32_t Normalise(std::int32_t n, bool bright) const;
  // The colour word `name`N from `words`, or built where N lies outside them; none in black
  // and white.
  void WriteColourWord(const std::array<RtfWord, kColourWordCount>& words, std::string_view name,
                       std::int32_t n);
  void WriteColourWordSlowly(std::string_view name, std::int32_t n);
  void WriteForeground(std::int32_t n) { WriteColourWord(kColourWords.foreground, "\\cf", n); }
  void WriteHighlight(std::int32_t n) { WriteColourWord(kColourWords.highlight, "\\highlight", n); }

  WriterState& s_;
  const ListingOptions& options_;
  const OutputPalette& palette_;
  MachineKind machine_;
  std::string& doc_;
  DocumentEncoder* model_;  // the state's, as BeginListing found it
  // The column limit, clamped (a negative count, which printing can produce, means none);
  // read from the options by BeginListing.
  std::uint32_t column32_;
};

// The annotation text for a hidden number: "[%lf]" without trailing zeros or point.
std::string FormatNumberAnnotation(double value);

// The operations the decoders call for nearly every byte, inline in their loops: the common
// case here, the rest out of line.

inline void ListingWriter::PutChar(std::uint8_t ch, bool raw) {
  // Most bytes need neither an escape nor a break.
  if (ch != ' ' && kStoredBytes[ch] != 0 && !s_.suppressed && !LineFull()) {
    Store(static_cast<char>(ch));
    // Mostly clear already: a store through the state would make the next call reload it.
    if (s_.skipLeadingSpace) s_.skipLeadingSpace = false;
  } else {
    PutCharSlowly(ch, raw);
  }
}

inline void ListingWriter::PutChars(std::string_view text) {
  if (!text.empty() && !s_.suppressed) s_.skipLeadingSpace = false;
  // Most stretches fit on the line and are stored a byte for each byte.
  if (!s_.suppressed && text.size() <= Room()) {
    const auto& stored = options_.wordwrap ? kStoredBytesWrapping : kStoredBytes;
    char* const out = s_.lineBuffer.Space(text.size());
    std::size_t done = 0;
    for (; done < text.size(); ++done) {
      const char c = stored[static_cast<std::uint8_t>(text[done])];
      if (c == 0) break;
      out[done] = c;
    }
    s_.lineBuffer.Added(done);
    if (done == text.size()) return;
    text.remove_prefix(done);
  }
  PutCharsSlowly(text);
}

inline void ListingWriter::PutText(std::string_view text) {
  if (options_.wordwrap && column32_ != 0 && text.size() + s_.lineLength() > s_.lineLimit &&
      !WrapForText(text))
    return;
  if (s_.skipLeadingSpace && !text.empty() && text.front() == ' ') text.remove_prefix(1);
  s_.skipLeadingSpace = false;
  PutChars(text);
}

inline void ListingWriter::PutControl(std::string_view text) {
  if (model_ != nullptr) [[unlikely]] {
    PutStyleWord(text.size(), [](RunStyle&) {});
    return;
  }
  PutRtfControl(text);
}

inline void ListingWriter::PutRtfControl(std::string_view text) {
  // Control text wraps nothing unless the line was already past its limit.
  if (LineOverFull()) {
    PutControlSlowly(text);
    return;
  }
  s_.lineLimit += static_cast<std::uint32_t>(text.size());
  if (!s_.suppressed) s_.lineBuffer.append(text);
}

// The current line's operations that a decoder calls in its loops, with the line's size,
// room and limit held in locals while the stretch is open. A char store may alias any field
// in memory, so that an operation reading them from the state reloads them after each store;
// a loop over one open stretch keeps them in registers. Each operation does its common case
// here and leaves the rest to the writer, closing the stretch around the call (Call); while
// it is open, the writer's own operations must not be called but through Call. The writer's
// PutText of a ready text and PutCode are each one of these on a stretch of its own.
template <ListingWriter::Writes kWrites>
class ListingWriter::BasicStretch {
 public:
  explicit BasicStretch(ListingWriter& writer)
      : w_(writer), model_(writer.model_), column32_(writer.column32_) {
    Open();
  }
  ~BasicStretch() { Close(); }
  BasicStretch(const BasicStretch&) = delete;
  BasicStretch& operator=(const BasicStretch&) = delete;

  // PutChars for the bytes from `from` on, up to `end` and while `stored` (a StoredBytes
  // table with 0 for the bytes to stop at) gives each a byte; returns the first byte not
  // taken. Not while suppressed, nor for an empty run.
  const std::uint8_t* PutStoredRun(const std::uint8_t* from, const std::uint8_t* end,
                                   const std::array<char, 256>& stored);
  void PutText(const ReadyText& ready, std::size_t skip);
  void PutCode(int code);
  void SetBold(bool on) {
    if (w_.s_.bold != on) Call([on](ListingWriter& w) { w.ChangeBold(on); });
  }
  void SetItalic(bool on) {
    if (w_.s_.italic != on) Call([on](ListingWriter& w) { w.ChangeItalic(on); });
  }
  void SetBright(bool on) {
    if (w_.s_.bright != on) Call([on](ListingWriter& w) { w.ChangeBright(on); });
  }
  void SetInverse(bool on) {
    if (w_.s_.inverse != on) Call([on](ListingWriter& w) { w.ChangeInverse(on); });
  }
  // Under inverse the ink goes to the highlight and the paper to the foreground.
  void SetInk(std::int32_t colour) {
    if (!SetColourQuickly(colour, w_.s_.inverse))
      Call([colour](ListingWriter& w) { w.SetInk(colour); });
  }
  void SetPaper(std::int32_t colour) {
    if (!SetColourQuickly(colour, !w_.s_.inverse))
      Call([colour](ListingWriter& w) { w.SetPaper(colour); });
  }

  // Any operation of the writer, with the stretch closed around it.
  template <typename Operation>
  void Call(Operation operation) {
    Close();
    operation(w_);
    Open();
  }

 private:
  void Open() {
    LineBuffer& line = w_.s_.lineBuffer;
    line_ = line.line();
    size_ = line.size();
    capacity_ = line.capacity();
    limit_ = w_.s_.lineLimit;
    suppressed_ = w_.s_.suppressed;
    skipLeadingSpace_ = w_.s_.skipLeadingSpace;
  }
  void Close() {
    w_.s_.skipLeadingSpace = skipLeadingSpace_;
    w_.s_.lineBuffer.SetSize(size_);
    w_.s_.lineLimit = limit_;
  }
  // Neither full nor past its limit.
  bool LineOpen() const { return column32_ == 0 || static_cast<std::uint32_t>(size_) < limit_; }
  bool LineOverFull() const { return column32_ != 0 && static_cast<std::uint32_t>(size_) > limit_; }
  std::size_t Room() const { return RoomLeft(column32_, limit_, size_); }
  // As LineBuffer's Space and AppendFixed.
  char* Space(std::size_t n) {
    if (capacity_ - size_ < n) Call([n](ListingWriter& w) { w.s_.lineBuffer.Space(n); });
    return line_ + size_;
  }
  template <std::size_t N>
  void AppendFixed(const char* from, std::size_t n) {
    static_assert(N <= LineBuffer::kFixedMost);
    std::memcpy(Space(n), from, N);
    size_ += n;
  }
  // The writer's SetInk or SetPaper in its common case, a colour word stored in one piece, as
  // the highlight or the foreground; false, having done nothing, in any other.
  bool SetColourQuickly(std::int32_t colour, bool highlight);

  // The model composed, known to be none in an RTF stretch and one in a model's.
  DocumentEncoder* model() const {
    if constexpr (kWrites == Writes::Rtf) return nullptr;
    if constexpr (kWrites == Writes::Model)
      if (model_ == nullptr) __builtin_unreachable();
    return model_;
  }

  ListingWriter& w_;
  DocumentEncoder* const model_;
  const std::uint32_t column32_;
  char* line_;
  std::size_t size_, capacity_;
  std::uint32_t limit_;
  bool suppressed_;
  bool skipLeadingSpace_;  // held here, as a store through the state would reload the rest
};

template <ListingWriter::Writes kWrites>
inline const std::uint8_t* ListingWriter::BasicStretch<kWrites>::PutStoredRun(
    const std::uint8_t* from, const std::uint8_t* end, const std::array<char, 256>& stored) {
  // Mostly the line has room for all the bytes up to `end` and the last of them is one to
  // stop at (a line's ENTER): then the run needs to look for nothing else.
  skipLeadingSpace_ = false;
  const auto left = static_cast<std::size_t>(end - from);
  if (left != 0 && stored[end[-1]] == 0 && left <= Room()) {
    char* const out = Space(left);
    std::size_t done = 0;
    for (char c; (c = stored[from[done]]) != 0; ++done) out[done] = c;
    size_ += done;
    return from + done;
  }
  for (;;) {
    const std::size_t n = std::min(static_cast<std::size_t>(end - from), Room());
    char* const out = Space(n);
    for (std::size_t done = 0; done < n; ++done) {
      const char c = stored[from[done]];
      if (c == 0) {  // the run ends, mostly before the line is full
        size_ += done;
        return from + done;
      }
      out[done] = c;
    }
    size_ += n;
    from += n;
    if (from == end || stored[*from] == 0) return from;
    // the line is full and the run goes on
    Call([](ListingWriter& w) { w.NewLine(BreakKind::Wrap); });
  }
}

template <ListingWriter::Writes kWrites>
inline void ListingWriter::BasicStretch<kWrites>::PutText(const ReadyText& ready,
                                                          std::size_t skip) {
  // Mostly a text that fits, with no word wrap to ask about.
  const std::size_t size = ready.text.size - skip;
  const bool wordwrap = w_.options_.wordwrap != 0;
  if (!suppressed_ &&
      !(wordwrap && column32_ != 0 && size + static_cast<std::uint32_t>(size_) > limit_)) {
    const std::size_t drop =
        skipLeadingSpace_ && size != 0 && ready.text.bytes[skip] == ' ' ? 1 : 0;
    if (size - drop <= Room()) {
      skipLeadingSpace_ = false;
      const RtfWord& stored = wordwrap ? ready.text : ready.blanked;
      AppendFixed<LineBuffer::kFixedMost>(stored.bytes + skip + drop, size - drop);
      return;
    }
  }
  Call([&ready, skip](ListingWriter& w) { w.PutTextSlowly(ready, skip); });
}

template <ListingWriter::Writes kWrites>
inline void ListingWriter::BasicStretch<kWrites>::PutCode(int code) {
  // Mostly a glyph, on a line with room for it; its escape takes one column, as the glyph does.
  const char* escape = EscapeFor(code);
  if (escape == nullptr || suppressed_ || !LineOpen()) {
    Call([code](ListingWriter& w) { w.PutCodeSlowly(code); });
    return;
  }
  skipLeadingSpace_ = false;
  if (DocumentEncoder* const model = this->model()) {
    // The glyph's byte, which takes its column.
    *Space(1) = kGlyphBytes[static_cast<std::size_t>(code)];
    ++size_;
    model->Escaped(size_, kEscapeSize - 1);
    if (code >= kFirstUdgCode48 && w_.machine_ == MachineKind::Spectrum)
      model->Source(size_ - 1, static_cast<std::uint8_t>(code));
    return;
  }
  limit_ += kEscapeSize - 1;
  AppendFixed<LineBuffer::kFixedMost>(escape, kEscapeSize);
}

inline void ListingWriter::PutText(const ReadyText& ready, std::size_t skip) {
  if (model_ != nullptr) [[unlikely]]
    Stretch(*this).PutText(ready, skip);
  else
    RtfStretch(*this).PutText(ready, skip);
}
inline void ListingWriter::PutCode(int code) {
  if (model_ != nullptr) [[unlikely]]
    Stretch(*this).PutCode(code);
  else
    RtfStretch(*this).PutCode(code);
}

inline void ListingWriter::PutControlBlock(const char* block, std::size_t size) {
  if (LineOverFull()) {
    PutControlSlowly(std::string_view(block, size));
    return;
  }
  s_.lineLimit += static_cast<std::uint32_t>(size);
  if (!s_.suppressed) s_.lineBuffer.AppendFixed<LineBuffer::kFixedMost>(block, size);
}

// Most attribute codes of a program set what is already set.
inline void ListingWriter::SetBold(bool on) {
  if (s_.bold != on) ChangeBold(on);
}
inline void ListingWriter::SetItalic(bool on) {
  if (s_.italic != on) ChangeItalic(on);
}
inline void ListingWriter::SetBright(bool on) {
  if (s_.bright != on) ChangeBright(on);
}
inline void ListingWriter::SetInverse(bool on) {
  if (s_.inverse != on) ChangeInverse(on);
}

template <ListingWriter::Writes kWrites>
inline bool ListingWriter::BasicStretch<kWrites>::SetColourQuickly(std::int32_t colour,
                                                                   bool highlight) {
  WriterState& s = w_.s_;
  const std::int32_t n = w_.Normalise(colour, s.bright);
  if (w_.options_.bandw || n < 0 || n >= kColourWordCount || suppressed_ || LineOverFull())
    return false;
  const auto& words = highlight ? kColourWords.highlight : kColourWords.foreground;
  const RtfWord& word = words[static_cast<std::size_t>(n)];
  (highlight ? s.highlight : s.foreground) = n;
  if (model_ != nullptr) [[unlikely]] {
    model_->Style(size_, word.size, [highlight, n](RunStyle& style) {
      (highlight ? style.highlight : style.foreground) = n;
    });
    w_.NoteAttributes(size_);
    return true;
  }
  limit_ += static_cast<std::uint32_t>(word.size);
  AppendFixed<LineBuffer::kFixedMost>(word.bytes, word.size);
  return true;
}

inline std::int32_t ListingWriter::Normalise(std::int32_t n, bool bright) const {
  if (n < 9 && bright) n += 8;
  if (n > 16) n -= 8;
  if (n < 0) n += 8;
  return n;
}

inline void ListingWriter::WriteColourWord(const std::array<RtfWord, kColourWordCount>& words,
                                           std::string_view name, std::int32_t n) {
  if (options_.bandw) return;
  if (model_ != nullptr) [[unlikely]] {
    PutColourStyle(&words == &kColourWords.highlight, n);
    return;
  }
  if (n >= 0 && n < kColourWordCount) {
    const RtfWord& word = words[static_cast<std::size_t>(n)];
    PutControlBlock(word.bytes, word.size);
  } else {
    WriteColourWordSlowly(name, n);
  }
}

inline void ListingWriter::SetInk(std::int32_t colour) {
  const std::int32_t n = Normalise(colour, s_.bright);
  if (s_.inverse) {
    WriteHighlight(n);
    s_.highlight = n;
  } else {
    WriteForeground(n);
    s_.foreground = n;
  }
  if (model_ != nullptr) [[unlikely]]
    NoteAttributes(s_.lineLength());
}

inline void ListingWriter::SetPaper(std::int32_t colour) {
  const std::int32_t n = Normalise(colour, s_.bright);
  if (s_.inverse) {
    WriteForeground(n);
    s_.foreground = n;
  } else {
    WriteHighlight(n);
    s_.highlight = n;
  }
  if (model_ != nullptr) [[unlikely]]
    NoteAttributes(s_.lineLength());
}

}  // namespace listorama
