// Plain-text rendering of a listing document: UTF-8, one output line per line of the
// document, so that wrapping, padding, split statements and number annotations are
// exactly those of the RTF. Colours, highlight and bold are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Utf8.h"
#include "document/RtfReader.h"
#include "engine/ListingDocument.h"

namespace listorama {

// The UTF-8 text for one glyph of the listing font: its GlyphTextCharacter (engine/
// ListingFont.h), and a control code as "{NN}" (the code in hex).
std::string GlyphToUtf8(std::uint8_t glyph);

// How text marks inverse video: the runs the writer marked with \ul (WriterState::
// markInverse). The first three are the conventions of ZX81 text tools; none of their marks
// is a character of the ZX81, so ZX81 text is never ambiguous. Where a mark's character
// stands in the listing itself unmarked (on the Spectrum), it is written as its full-width
// form (％ ［ ］ ＼). Number values ([10]) are never marked.
enum class InverseStyle {
  None,       // not marked: inverse text reads as plain text
  Percent,    // ZXText2P: % before each inverse character, "% " for an inverse space
  Brackets,   // p2txt's readable style: [A] for each, █ for an inverse space; values as [=10]
  LowerCase,  // zmakebas's ZX81 markup: letters in lower case, \ before any other character
};

// Every line followed by "\n"; a paragraph with space after it (separate lines) is followed
// by an empty line, except the last. A text past kMaxListingSize ends after that paragraph.
std::string RenderText(const ListingDocument& document, InverseStyle inverse = InverseStyle::None);

struct GlyphText;

// The text of each glyph as RenderText writes it under one way of marking inverse video:
// as it stands in a number value, plain, and inside a marked (\ul) run. Other renderings
// of text (the clipboard's HTML) take their characters from here.
class GlyphTextTable {
 public:
  explicit GlyphTextTable(InverseStyle style);
  // Appends the text of `run` (its marks, its value's "[=" with brackets) to `out`.
  void AppendRun(std::string& out, const Run& run) const;

 private:
  InverseStyle style_;
  const GlyphText* asIs_;
  const GlyphText* plain_;
  const GlyphText* inverse_;
};

// The same text made from a body handed over as it is read (ReadListingRtf) or written (the
// listing model): RenderText of the document it makes, byte for byte.
class TextWriter final : public ListingVisitor {
 public:
  explicit TextWriter(InverseStyle inverse = InverseStyle::None);

  // A run's text depends on whether it is a number value and marked inverse; with brackets
  // a value's run also says where it starts.
  RunLooks LooksRead() const override {
    return style_ == InverseStyle::Brackets ? RunLooks::All : RunLooks::RaisedAndUnderline;
  }

  void OnRun(std::string_view text, const RunStyle& style) override;
  void OnLineEnd() override;
  void OnParagraphEnd(int spaceAfter) override;
  // Room for a text of about `bytes`, taken at once rather than as it grows.
  void Reserve(std::size_t bytes) {
    if (out_.size() < bytes) out_.resize(bytes);
  }
  // The text so far: all of it, once the whole body has been handed over.
  std::string Take();

 private:
  // The first call of a paragraph: the empty line the one before asked for, and the size
  // check; false when the text is past its limit and takes nothing more.
  bool Begin();
  char* Room(std::size_t n) {
    if (out_.size() - used_ < n) Grow(n);
    return out_.data() + used_;
  }
  void Grow(std::size_t n);

  InverseStyle style_;
  const GlyphText* asIs_;
  const GlyphText* plain_;
  const GlyphText* inverse_;
  const char* asIsByte_;  // each table's one-byte texts (GlyphTexts)
  const char* plainByte_;
  const char* inverseByte_;
  // Each table gives the bytes that PutPlainBlocks writes as it writes them.
  bool asIsBlocks_, plainBlocks_, inverseBlocks_;
  std::string out_;  // its first used_ bytes are the text, the rest room to write in
  std::size_t used_ = 0;
  bool begun_ = false;  // the current paragraph has had a call
  bool blankLine_ = false;
  bool full_ = false;
};

}  // namespace listorama
