// The listing composed as a ListingDocument's body instead of RTF. The writer, which composes
// the lines (columns, wrapping, padding, indents, attributes), stores a line's text in its
// line buffer as it does for RTF, a glyph as its one byte rather than an escape, and tells
// this encoder where it would write a control word, what the word changes and how many
// bytes it takes. At each line's end the encoder hands the line's runs to a ListingVisitor,
// as ReadListingRtf of the RTF would hand them, and, where the visitor asks, what the text
// means: the program's colours and video, the hidden numbers, the BASIC line.
//
// It counts the bytes the RTF would take, so that the lines the RTF would drop past
// kMaxListingSize are dropped here too, and the size tells a listing cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ListingDocument.h"

namespace listorama {

// Why an output line ends.
enum class BreakKind : std::int32_t { Wrap = 0, LineEnd = 1, StatementSplit = 2 };

class DocumentEncoder final {
 public:
  // `wantMeanings`: the lines' meanings are handed over too (OnLineMeaning and
  // OnParagraphLineNumber); a visitor of the looks alone is spared making them.
  DocumentEncoder(ListingVisitor& visitor, bool wantMeanings)
      : visitor_(visitor),
        wantMeanings_(wantMeanings),
        allLooks_(visitor.LooksRead() == RunLooks::All) {}

  // The writer's calls.

  // The document's header: its font name and colour table, the style the body starts in
  // and the RTF header's size.
  void Begin(ListingDocument header, int fontSize, bool separateLines, std::size_t headerSize);
  // A control word of `bytes` bytes at the line's text offset `at`, changing the style as RTF
  // reads it.
  template <typename Change>
  void Style(std::size_t at, std::size_t bytes, Change change) {
    rtfExtra_ += bytes;
    rawEnd_ = static_cast<std::ptrdiff_t>(at);
    // The mark's style is changed where it lies, as the reader's is: a copy of a style just
    // changed would wait for the narrow stores of the change.
    if (styleMarks_.empty() || styleMarks_.back().first != at)
      styleMarks_.emplace_back(at, styleMarks_.empty() ? lineStyle_ : styleMarks_.back().second);
    RunStyle& marked = styleMarks_.back().second;
    change(style_);
    change(marked);
    marked.foreground = ValidColour(style_.foreground);
    marked.highlight = ValidColour(style_.highlight);
  }
  // A control word of `bytes` bytes at `at` that sets the whole style to `style`, whose
  // colours are 0 (\plain). The mark takes it from there rather than from the mark before,
  // whose narrow stores a copy would wait for.
  void StyleAll(std::size_t at, std::size_t bytes, const RunStyle& style) {
    rtfExtra_ += bytes;
    rawEnd_ = static_cast<std::ptrdiff_t>(at);
    style_ = style;
    if (styleMarks_.empty() || styleMarks_.back().first != at)
      styleMarks_.emplace_back(at, style);
    else
      styleMarks_.back().second = style;
  }
  // A character stored with `bytes` more in RTF than in the text (an escape), ending at `end`.
  void Escaped(std::size_t end, std::size_t bytes) {
    rtfExtra_ += bytes;
    rawEnd_ = static_cast<std::ptrdiff_t>(end);
  }
  // A byte the RTF stores and its reader drops (a carriage return).
  void Dropped() { ++rtfExtra_; }
  bool WantsMeanings() const { return wantMeanings_; }
  // The program's attributes from offset `at` on.
  void Attributes(std::size_t at, bool inverse, bool flash, bool bright, int ink, int paper) {
    if (!wantMeanings_) return;
    meaning_.inverse = inverse;
    meaning_.flash = flash;
    meaning_.bright = bright;
    meaning_.ink = ink;
    meaning_.paper = paper;
    MarkMeaning(at);
  }
  // An annotation begins (with its value) or ends at `at`.
  void Annotation(std::size_t at, bool on, bool differing, double value) {
    if (!wantMeanings_) return;
    meaning_.annotation = on;
    meaning_.differing = on && differing;
    meaning_.value = on ? value : 0;
    MarkMeaning(at);
  }
  void Source(std::size_t at, std::uint8_t code) {
    if (wantMeanings_) sources_.push_back(GlyphSource{at, code});
  }
  void LineNumber(unsigned number) { number_ = number; }
  // Whether the line holds no control word (nor escape) in RTF.
  bool NoControlWords() const { return rtfExtra_ == 0; }
  // Whether the line's last RTF byte, which DELETE takes back, is the last byte of its text:
  // otherwise it is part of a control word or escape.
  bool TextEndsLine(std::size_t size) const { return static_cast<std::ptrdiff_t>(size) > rawEnd_; }
  // The line's text as the RTF frames it: first, or after a break of `before`. Past the size
  // limit, dropped as the RTF drops it.
  void TakeLine(std::string_view text, bool first, BreakKind before);
  // After the last line: the last paragraph, and the closing braces counted.
  void Finish();

  // The RTF bytes the writer would take back make a document no composition gives.
  void Inexact() { exact_ = false; }
  bool Exact() const { return exact_; }
  // What RenderListing would have written, in bytes.
  std::size_t RtfSize() const { return rtfSize_; }
  const ListingDocument& Header() const { return header_; }

 private:
  void MarkMeaning(std::size_t at) {
    if (!meaningMarks_.empty() && meaningMarks_.back().first == at)
      meaningMarks_.back().second = meaning_;
    else
      meaningMarks_.emplace_back(at, meaning_);
  }
  ListingVisitor& Body() {
    if (!bodyStarted_) {
      bodyStarted_ = true;
      visitor_.OnBodyStart(header_);
    }
    return visitor_;
  }
  void MarkContent() {
    hasContent_ = true;
    contentSpaceAfter_ = spaceAfter_;
  }
  void EndLine();
  void EndParagraph(int spaceAfter);
  void StartParagraph();
  void PutRuns(std::string_view text);
  void KeepMeaning(std::size_t size);
  void ClearLine();
  // Whether neighbouring pieces of these styles are one run to the visitor.
  bool LookAlike(const RunStyle& a, const RunStyle& b) const {
    return allLooks_ ? a == b : a.superscript == b.superscript && a.underline == b.underline;
  }
  // The style with colour indexes the table has, as runs hold them.
  RunStyle Valid(RunStyle style) const {
    style.foreground = ValidColour(style.foreground);
    style.highlight = ValidColour(style.highlight);
    return style;
  }
  int ValidColour(int index) const {
    return index > 0 && static_cast<std::size_t>(index) < header_.colours.size() &&
                   !header_.colours[static_cast<std::size_t>(index)].automatic
               ? index
               : 0;
  }

  ListingVisitor& visitor_;
  const bool wantMeanings_;
  const bool allLooks_;  // the visitor reads every part of a run's style
  ListingDocument header_;
  bool separateLines_ = false;
  bool bodyStarted_ = false;
  bool exact_ = true;
  std::size_t rtfSize_ = 0;

  // The style as RTF's reader has it now, and as runs hold it at the current line's start
  // and where it changes in the line.
  RunStyle style_, lineStyle_;
  std::vector<std::pair<std::size_t, RunStyle>> styleMarks_;
  std::size_t rtfExtra_ = 0;    // the line's RTF bytes beyond its text
  std::ptrdiff_t rawEnd_ = -1;  // where the line's last control word or escape ends
  int spaceAfter_ = 0;          // \sa as the reader has it
  bool hasContent_ = false;     // text or a line break since the paragraph began
  int contentSpaceAfter_ = 0;

  // Meanings: now, at the line's start, and where they change in it.
  TextMeaning meaning_, lineMeaning_;
  std::vector<std::pair<std::size_t, TextMeaning>> meaningMarks_;
  std::vector<GlyphSource> sources_;
  LineMeaning taken_;               // the last line taken, until the call that ends it
  std::optional<unsigned> number_;  // set while the current line was composed
  std::optional<unsigned> paragraphNumber_;
  int statement_ = 0;
};

}  // namespace listorama
