// The listing document as the viewer, the printer and the CLI's text and HTML output see
// it: the font name, the colour table and paragraphs of lines of styled runs. It is what
// ReadListingRtf (document/RtfReader.h) makes of the RTF the listing writer emits.
//
// Text is kept as 8-bit bytes exactly as the listing font's glyph positions
// (engine/ListingFont.h: kBlankGlyph, kSeparatorGlyph, the block graphics ...), never
// converted to UTF-8, so that "the fifth character is the separator" is a byte test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace listorama {

// One entry of the colour table. Entry 0 is normally automatic (the empty first entry).
struct ColourEntry {
  bool automatic = true;  // no \red \green \blue given: the renderer's default colour
  std::uint8_t red = 0;   // components clamped to 0..255
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const ColourEntry&, const ColourEntry&) = default;
};

// Character formatting of a run. Colour indexes always name a non-automatic entry of the
// document's colour table, or are 0 (automatic foreground / no highlight).
struct RunStyle {
  int foreground = 0;        // \cf
  int highlight = 0;         // \highlight, 0 = none
  bool bold = false;         // \b
  bool italic = false;       // \i
  int fontSize = 24;         // \fs, half-points, at least 1
  bool superscript = false;  // \super (reduced size is the renderer's business)
  int up = 0;                // \up, raise in half-points
  bool underline = false;    // \ul: the writer's mark of inverse video, when it was asked for
  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

// Adjacent text of equal style is always one run; a run's text is never empty.
struct Run {
  std::string text;
  RunStyle style;
  friend bool operator==(const Run&, const Run&) = default;
};

// One line of a paragraph (lines are separated by \line). May be empty.
struct Line {
  std::vector<Run> runs;

  std::string Text() const;    // the runs' bytes, concatenated
  std::size_t Length() const;  // number of characters (bytes)
  friend bool operator==(const Line&, const Line&) = default;
};

// A paragraph ends at \par. It always holds at least one line.
struct Paragraph {
  int spaceAfter = 0;  // \sa in twips, the value in force when the paragraph ended
  std::vector<Line> lines;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct ListingDocument {
  std::string fontName;              // first font of the font table, "" if none
  std::vector<ColourEntry> colours;  // the colour table in order; empty if none
  std::vector<Paragraph> paragraphs;

  // The colour of a run's foreground or highlight index; nullopt for 0, an automatic
  // entry or an index outside the table.
  std::optional<ColourEntry> Colour(int index) const;
  // Lines over all paragraphs.
  std::size_t LineCount() const;
  // The plain text of every line over all paragraphs, in order.
  std::vector<std::string> LineTexts() const;
  friend bool operator==(const ListingDocument&, const ListingDocument&) = default;
};

// A place in a document: a paragraph, and a character offset in it that counts one more
// between its lines (as a line break takes a character in the viewer's text).
struct TextPosition {
  std::size_t paragraph = 0;
  std::size_t offset = 0;
};

// The part of `document` from `from` up to `to` (excluded), its colour table and font kept:
// a run cut where the part begins or ends, each paragraph with its spacing. Positions past
// the end are taken as the end; an empty part is a document without paragraphs.
ListingDocument SliceDocument(const ListingDocument& document, TextPosition from, TextPosition to);

// The colour behind the listing's first character, nullopt when it has none: the writer
// begins every listing (with its first line number) in the default colours, so this is
// the paper wherever the program set none.
std::optional<ColourEntry> ListingPaperOf(const ListingDocument& document);

// `document` with no paper of its own: the writer puts the listing's paper colour behind
// every character as a highlight, and a run highlighted in `paper` loses it, so that the
// text stands on the page it is printed or pasted on. Other highlights stay.
ListingDocument WithoutPaper(const ListingDocument& document, const ColourEntry& paper);

}  // namespace listorama
