// The listing document as the viewer, the printer and the CLI's text and HTML output see
// it: the font name, the colour table and paragraphs of lines of styled runs. Its looks (the
// runs, their styles, the colours, the paragraphs' spacing) are what ReadListingRtf
// (document/RtfReader.h) makes of the RTF the listing writer emits. A document composed by
// the engine (ListingModel) also says what its text means, which RTF only shows: the
// program's colours and video, the hidden numbers, each paragraph's BASIC line; one read
// from RTF has none of that.
//
// Text is kept as 8-bit bytes exactly as the listing font's glyph positions
// (engine/ListingFont.h: kBlankGlyph, kSeparatorGlyph, the block graphics ...), never
// converted to UTF-8, so that "the fifth character is the separator" is a byte test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// What a stretch of a line's text shows as the program set it, apart from how it looks: an
// annotation's raised text has no colour of its own in RTF, inverse video is only swapped
// colours, FLASH is italic or nothing.
struct TextMeaning {
  std::size_t begin = 0;  // byte offsets in the line's text, end excluded
  std::size_t end = 0;
  bool inverse = false;
  bool flash = false;
  bool bright = false;
  int ink = 0;    // colour-table indexes as the program set them, before inverse swaps them
  int paper = 0;  // (bright ones 9-16 on the Spectrum); 0 where nothing was set
  // The hidden value of a number, shown beside its digits; `differing`: one that
  // differs from its digits (the differingnumbers option).
  bool annotation = false;
  bool differing = false;
  double value = 0;
  friend bool operator==(const TextMeaning&, const TextMeaning&) = default;
};

// A glyph and the program byte it was listed from: a user-defined graphic's code (144 for
// A), where the glyph alone names the font's position.
struct GlyphSource {
  std::size_t offset = 0;  // in the line's text
  std::uint8_t code = 0;
  friend bool operator==(const GlyphSource&, const GlyphSource&) = default;
};

// A composed line's meanings; empty in a document read from RTF.
struct LineMeaning {
  std::vector<TextMeaning> spans;  // in order, adjacent ones different, none empty
  std::vector<GlyphSource> sources;
  // The statement the line starts in, from 1, counting the statements the splitlines
  // option starts lines with; 0 outside a BASIC line.
  int statement = 0;
  friend bool operator==(const LineMeaning&, const LineMeaning&) = default;
};

// One line of a paragraph (lines are separated by \line). May be empty.
struct Line {
  std::vector<Run> runs;
  LineMeaning meaning = LineMeaning{};

  std::string Text() const;    // the runs' bytes, concatenated
  std::size_t Length() const;  // number of characters (bytes)
  friend bool operator==(const Line&, const Line&) = default;
};

// A paragraph ends at \par. It always holds at least one line.
struct Paragraph {
  int spaceAfter = 0;  // \sa in twips, the value in force when the paragraph ended
  std::vector<Line> lines;
  std::optional<unsigned> lineNumber = std::nullopt;  // the BASIC line it lists, if composed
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

// `document` as it looks, its meanings dropped: what ReadListingRtf gives of its RTF.
ListingDocument LooksOf(ListingDocument document);

// What of a run's style a visitor reads: all of it, or only whether the run is raised
// (superscript) and underlined.
enum class RunLooks { All, RaisedAndUnderline };

// The body of a listing in reading order, exactly as a ListingDocument's paragraphs hold it:
// as ReadListingRtf reads it or the engine composes it (ListingModel).
class ListingVisitor {
 public:
  virtual ~ListingVisitor() = default;
  // Asked once, before any other call. A visitor of fewer looks than all may be handed the
  // neighbouring runs whose styles differ only in what it does not read as one run, with the
  // style of the first: it must then make of them what it makes of them apart.
  virtual RunLooks LooksRead() const { return RunLooks::All; }
  // Before the first of the calls below: the font name and colour table read so far, which
  // in a listing are all of them (its tables come first).
  virtual void OnBodyStart(const ListingDocument& header) { (void)header; }
  // The next run of the current line: never empty, its style never the one of the run
  // before it on the line (in the looks read), its colour indexes valid in the colour table
  // (or 0).
  virtual void OnRun(std::string_view text, const RunStyle& style) = 0;
  // The current line ends (\line) and an empty one follows in the same paragraph.
  virtual void OnLineEnd() = 0;
  // The current paragraph ends with its spacing (Paragraph::spaceAfter); a new one begins,
  // with one empty line. A last paragraph without text or \line gives no call.
  virtual void OnParagraphEnd(int spaceAfter) = 0;
  // A composed listing only: the meaning of the current line, just before the call that
  // ends it; the BASIC line of the current paragraph, just before OnParagraphEnd.
  virtual void OnLineMeaning(LineMeaning&& meaning) { (void)meaning; }
  virtual void OnParagraphLineNumber(unsigned number) { (void)number; }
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
