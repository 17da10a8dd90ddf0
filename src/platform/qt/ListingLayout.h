// The screen layout of a listing for the painted viewer (ListingView): the document's
// lines cut into view lines at a wrap width, each with its place, height and baseline, and
// the drawing of a view line's runs in their colours.
//
// The listing font is monospaced, so a run's characters are cells of one width per style
// (size, bold, italic, superscript); a listing line is measured by adding cells, and only a
// line longer than the wrap width is looked at character by character. Positions are those
// of the viewer's plain text (Text()): each paragraph's lines joined by one line end
// character, the paragraphs too, as TextPosition counts them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"

class QPaintDevice;
class QPainter;

namespace listorama {

// One line as the viewer shows it: all of a listing line, or the part of it that fits.
struct ViewLine {
  int source = 0;    // index of the listing line (SourceLine)
  int first = 0;     // its first character shown here
  int count = 0;     // characters shown here
  int position = 0;  // position of the first character in Text()
  double top = 0;
  double height = 0;
  double ascent = 0;  // baseline below top
  double width = 0;   // as Qt measures a line: trailing spaces only at a paragraph's end
  double Bottom() const { return top + height; }
};

// How a run style is drawn on the screen.
struct CellStyle {
  QFont font;
  double advance = 0;  // one cell
  double ascent = 0;   // of the font drawn
  double descent = 0;
  double raise = 0;       // of the baseline, for superscript
  double lineAscent = 0;  // what it asks of its line: a superscript's full size's metrics
  double lineDescent = 0;
  QColor ink;    // invalid: the viewer's text colour
  QColor paper;  // invalid: none
  bool fakeBold = false;
  bool flash = false;  // FLASH 1 (the writer's italic): ink and paper swap in turn
};

// Colours that replace a run's own ones while part of a line is drawn (selection, matches).
struct CellColours {
  QColor ink;
  QColor paper;
};

class ListingLayout {
 public:
  // Takes `listing` (which must outlive the layout's use of it), measures its styles on
  // `device` and `baseFont` (the family where the listing names none); `pixelsPerPoint`
  // converts paragraph spacing. Lays nothing out yet.
  void SetListing(const ListingDocument& listing, const QFont& baseFont, const QPaintDevice& device,
                  double pixelsPerPoint);

  // Cuts the lines at `wrapWidth` pixels (as Qt's text layout does: at a line-break
  // opportunity, else anywhere; spaces at the end of a line may overhang), or not at all
  // when it is 0 or less. An empty listing has one empty view line.
  void Layout(double wrapWidth);

  const std::vector<ViewLine>& Lines() const { return lines_; }
  double Height() const { return height_; }
  double Width() const { return width_; }  // of the widest view line
  const QString& Text() const { return text_; }

  // Whether any run flashes.
  bool HasFlash() const;
  // How runs of `style` are drawn; nullptr when the listing has none of that style.
  const CellStyle* FindStyle(const RunStyle& style) const;

  // The first view line whose bottom lies below `y` (the last one past the end).
  int LineAtY(double y) const;
  // The view line that holds `position` (a position at a wrap belongs to the next line).
  int LineOfPosition(int position) const;
  // The place in the document of a position of Text(), clamped to its end.
  TextPosition Place(int position) const;
  // The paragraph that view line `line` (clamped) belongs to; 0 when there is none.
  std::size_t ParagraphOfLine(int line) const;
  // The first view line of `paragraph`; the last view line past the last paragraph.
  int FirstLineOfParagraph(std::size_t paragraph) const;

  // x of the boundary before character `index` (0 .. count) of `line`.
  double XOf(const ViewLine& line, int index) const;
  // The character boundary of `line` nearest to `x`.
  int IndexAt(const ViewLine& line, double x) const;
  // The bytes of `line`, as the listing holds them.
  std::string Bytes(const ViewLine& line) const;

  // Draws characters `from` .. `to` of `line` at its place: their paper, then their text
  // (or a UDG's eight rows when `udgs` is given), in `colours` when given. `textColour`
  // stands for automatic ink. With `swapFlash` flashing cells are drawn with ink and paper
  // swapped, `background` the paper of those that have none.
  void Draw(QPainter& painter, const ViewLine& line, int from, int to, const QColor& textColour,
            const CellColours* colours, const UdgShapes* udgs, bool swapFlash = false,
            const QColor& background = QColor()) const;

 private:
  // What a stretch of a listing line measures, with and without the spaces that end it.
  struct Measure {
    double full = 0;      // all its cells
    double natural = 0;   // to the end of its last character that is not a space
    double overhang = 0;  // of that character's ink past its cell
    double ascent = 0;    // over all its characters' styles
    double descent = 0;
    double inkAscent = 0;  // over its characters up to that last one
    double inkDescent = 0;
  };
  struct SourceLine {
    const Line* line = nullptr;
    const Paragraph* paragraph = nullptr;  // that holds it
    int paragraphStart = 0;                // its position in Text()
    int firstRun = 0;                      // into runStyles_
    int position = 0;                      // in Text()
    int length = 0;
    Measure measure;        // an empty line's heights from its paragraph's format
    double spaceAfter = 0;  // pixels below it: the paragraph's spacing after its last line
    bool lastInParagraph = false;
  };

  // Calls visit(style, bytes, n, x, index) for each run piece of characters from .. to of
  // `line`; x from the line's left edge, index within the line.
  template <typename Visit>
  void Pieces(const ViewLine& line, int from, int to, Visit&& visit) const;
  // How far the glyph of `byte` in `style` reaches right of its cell (a slanted face).
  double Overhang(int style, unsigned char byte);
  // The index of `style` among those measured, or -1.
  int IndexOf(const RunStyle& style) const;
  int StyleOf(const RunStyle& style, const ListingDocument& listing, const QFont& baseFont,
              const QPaintDevice& device);
  void AddWrapped(const SourceLine& source, int index, double wrapWidth, double& y);
  // Adds the view line of characters first .. first + count of listing line `source`, which
  // measure `m`; `endsLine` when they reach the listing line's end.
  void AddLine(int source, int first, int count, const Measure& m, bool endsLine, double wrapWidth,
               double& y);

  std::vector<RunStyle> styleKeys_;
  std::vector<CellStyle> styles_;
  std::vector<std::array<float, 256>> overhangs_;  // per style, measured when first asked
  const QPaintDevice* device_ = nullptr;
  const Paragraph* breaksOf_ = nullptr;   // the paragraph whose line breaks breaks_ holds
  std::vector<bool> breaks_;              // by position in the paragraph: a break before it
  std::vector<std::uint16_t> runStyles_;  // the style of every run, in document order
  std::vector<SourceLine> sources_;
  std::vector<int> paragraphStarts_;  // positions in Text()
  QString text_;
  std::vector<ViewLine> lines_;
  double height_ = 0;
  double width_ = 0;
  double emptyAscent_ = 0;  // an empty listing's one line
  double emptyDescent_ = 0;
};

}  // namespace listorama
