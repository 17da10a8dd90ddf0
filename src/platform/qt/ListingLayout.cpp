#include "platform/qt/ListingLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <optional>

#include "engine/ListingFont.h"
#include "platform/qt/TextDocumentBuilder.h"

namespace listorama {
namespace {

// As Qt's text layout sets superscript: glyphs at 0.7 of the size, the baseline raised by
// half their height, the line as tall as the full size makes it. Printing lays the same
// runs out with Qt's own layout.
constexpr double kSuperscriptScale = 0.7;
constexpr double kSuperscriptRaise = 0.5;

QColor ToQColor(const std::optional<ColourEntry>& c) {
  return c ? QColor(c->red, c->green, c->blue) : QColor();
}

}  // namespace

int ListingLayout::StyleOf(const RunStyle& style, const ListingDocument& listing,
                           const QFont& baseFont, const QPaintDevice& device) {
  if (const int known = IndexOf(style); known >= 0) return known;
  // A listing has a handful of styles; colours of the same look share the cell metrics.
  CellStyle cell;
  cell.font = baseFont;
  cell.font.setFamilies(ListingFamilies(listing, baseFont));
  cell.font.setPointSizeF(style.fontSize / 2.0 * (style.superscript ? kSuperscriptScale : 1.0));
  cell.font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
  cell.font.setItalic(style.italic);
  const QFontMetricsF metrics(cell.font, &device);
  cell.advance = metrics.horizontalAdvance(QLatin1Char('A'));
  cell.ascent = metrics.ascent();
  cell.descent = metrics.descent();
  cell.lineAscent = cell.ascent;
  cell.lineDescent = cell.descent;
  if (style.superscript) {
    QFont full = cell.font;
    full.setPointSizeF(style.fontSize / 2.0);
    const QFontMetricsF fullMetrics(full, &device);
    cell.lineAscent = fullMetrics.ascent();
    cell.lineDescent = fullMetrics.descent();
    cell.raise = kSuperscriptRaise * (cell.ascent + cell.descent);
  }
  cell.ink = ToQColor(listing.Colour(style.foreground));
  cell.paper = ToQColor(listing.Colour(style.highlight));
  cell.fakeBold = style.bold && !HasBoldFace(cell.font.families().front());
  cell.flash = style.italic;
  styleKeys_.push_back(style);
  styles_.push_back(cell);
  overhangs_.emplace_back();
  overhangs_.back().fill(-1);
  return static_cast<int>(styles_.size()) - 1;
}

double ListingLayout::Overhang(int style, unsigned char byte) {
  float& known = overhangs_[static_cast<std::size_t>(style)][byte];
  if (known < 0) {
    const CellStyle& cell = styles_[static_cast<std::size_t>(style)];
    const double bearing = QFontMetricsF(cell.font, device_).rightBearing(QChar(byte));
    known = static_cast<float>(std::max(0.0, -bearing));
  }
  return known;
}

void ListingLayout::SetListing(const ListingDocument& listing, const QFont& baseFont,
                               const QPaintDevice& device, double pixelsPerPoint) {
  device_ = &device;
  breaksOf_ = nullptr;
  styleKeys_.clear();
  styles_.clear();
  overhangs_.clear();
  runStyles_.clear();
  sources_.clear();
  paragraphStarts_.clear();
  text_.clear();
  lines_.clear();
  height_ = width_ = 0;

  std::size_t characters = 0, runs = 0, lines = 0;
  for (const Paragraph& paragraph : listing.paragraphs) {
    lines += paragraph.lines.size();
    for (const Line& line : paragraph.lines) {
      runs += line.runs.size();
      characters += line.Length() + 1;
    }
  }
  runStyles_.reserve(runs);
  sources_.reserve(lines);
  paragraphStarts_.reserve(listing.paragraphs.size());
  // Written in place: appending character by character costs more than the rest of the
  // measuring together. `characters` counts one line end too many; cut at the end.
  text_.resize(static_cast<qsizetype>(characters));
  QChar* out = text_.data();

  // An empty line is as tall as its paragraph's format makes it in the printed document:
  // the base font in the first paragraph, the text before the paragraph in the others.
  int last = StyleOf(RunStyle{}, listing, baseFont, device);
  const QFontMetricsF base(baseFont, &device);
  emptyAscent_ = base.ascent();
  emptyDescent_ = base.descent();
  double paragraphAscent = emptyAscent_, paragraphDescent = emptyDescent_;
  int position = 0;
  for (std::size_t p = 0; p < listing.paragraphs.size(); ++p) {
    const Paragraph& paragraph = listing.paragraphs[p];
    if (p > 0) {
      *out++ = QLatin1Char('\n');
      ++position;
      paragraphAscent = styles_[static_cast<std::size_t>(last)].lineAscent;
      paragraphDescent = styles_[static_cast<std::size_t>(last)].lineDescent;
    }
    paragraphStarts_.push_back(position);
    for (std::size_t l = 0; l < paragraph.lines.size(); ++l) {
      if (l > 0) {
        *out++ = QLatin1Char('\n');
        ++position;
      }
      const Line& line = paragraph.lines[l];
      SourceLine source;
      source.line = &line;
      source.paragraph = &paragraph;
      source.paragraphStart = paragraphStarts_.back();
      source.firstRun = static_cast<int>(runStyles_.size());
      source.position = position;
      Measure& m = source.measure;
      m.ascent = m.descent = m.inkAscent = m.inkDescent = -std::numeric_limits<double>::infinity();
      source.lastInParagraph = l + 1 == paragraph.lines.size();
      int inkStyle = -1;  // of the last character that is not a space
      unsigned char inkByte = 0;
      for (const Run& run : line.runs) {
        if (!(styleKeys_[static_cast<std::size_t>(last)] == run.style))
          last = StyleOf(run.style, listing, baseFont, device);
        runStyles_.push_back(static_cast<std::uint16_t>(last));
        const CellStyle& cell = styles_[static_cast<std::size_t>(last)];
        const int length = static_cast<int>(run.text.size());
        source.length += length;
        m.ascent = std::max(m.ascent, cell.lineAscent);
        m.descent = std::max(m.descent, cell.lineDescent);
        bool ink = false;
        for (const char c : run.text) {
          const auto byte = static_cast<unsigned char>(c);
          // As a copy or a search sees it: the non-breaking space is a space.
          *out++ = QChar(byte == kBlankGlyph ? ' ' : byte);
          m.full += cell.advance;
          if (c != ' ') {
            m.natural = m.full;
            inkStyle = last;
            inkByte = byte;
            ink = true;
          }
        }
        if (ink) {
          m.inkAscent = m.ascent;
          m.inkDescent = m.descent;
        }
      }
      if (inkStyle >= 0) m.overhang = Overhang(inkStyle, inkByte);
      // A line with nothing to show is as tall as its paragraph's format makes it, at least;
      // before a line end, also as the line end, which takes the look of the text before it.
      if (m.natural == 0 && (line.runs.empty() || !source.lastInParagraph)) {
        m.ascent = std::max(m.ascent, paragraphAscent);
        m.descent = std::max(m.descent, paragraphDescent);
        if (!source.lastInParagraph) {
          m.ascent = std::max(m.ascent, styles_[static_cast<std::size_t>(last)].lineAscent);
          m.descent = std::max(m.descent, styles_[static_cast<std::size_t>(last)].lineDescent);
        }
        m.inkAscent = m.ascent;
        m.inkDescent = m.descent;
      }
      position += source.length;
      sources_.push_back(source);
    }
    sources_.back().spaceAfter = paragraph.spaceAfter / 20.0 * pixelsPerPoint;
  }
  text_.truncate(out - text_.constData());
}

template <typename Visit>
void ListingLayout::Pieces(const ViewLine& line, int from, int to, Visit&& visit) const {
  const SourceLine& source = sources_[static_cast<std::size_t>(line.source)];
  const int begin = line.first + std::max(0, from);
  const int end = line.first + std::min(line.count, to);
  int at = 0;
  double x = 0;  // from the view line's left edge
  std::size_t styleIndex = static_cast<std::size_t>(source.firstRun);
  for (const Run& run : source.line->runs) {
    const CellStyle& cell = styles_[runStyles_[styleIndex++]];
    const int runStart = at, runEnd = at + static_cast<int>(run.text.size());
    at = runEnd;
    if (runEnd <= line.first) continue;
    if (runStart >= end) break;
    const int shown = std::max(runStart, line.first);
    const int a = std::max(runStart, begin), b = std::min(runEnd, end);
    if (a < b)
      visit(cell, run.text.data() + (a - runStart), b - a, x + (a - shown) * cell.advance,
            a - line.first);
    x += (std::min(runEnd, line.first + line.count) - shown) * cell.advance;
  }
}

void ListingLayout::AddLine(int source, int first, int count, const Measure& m, bool endsLine,
                            double wrapWidth, double& y) {
  // As Qt's layout measures a line (which printing uses): spaces at its end count only
  // where it commits them, at the end of a paragraph where all of them fit; otherwise they
  // hang, adding neither width nor height, except that a line end commits their height.
  // The ink of a slanted glyph past its cell counts unless spaces follow it.
  const bool lastInParagraph = sources_[static_cast<std::size_t>(source)].lastInParagraph;
  const bool trailingSpaces = m.natural < m.full;
  bool spacesCount = m.natural == 0;  // a line of nothing but spaces takes them all
  double width = m.natural + (trailingSpaces ? 0 : m.overhang);
  if (endsLine && lastInParagraph && (wrapWidth <= 0 || m.full <= wrapWidth)) {
    spacesCount = true;
    if (trailingSpaces) width = m.full;
  } else if (endsLine && !lastInParagraph) {
    spacesCount = true;
    width = m.natural + m.overhang;
  }
  ViewLine line;
  line.source = source;
  line.first = first;
  line.count = count;
  line.position = sources_[static_cast<std::size_t>(source)].position + first;
  line.top = y;
  line.ascent = spacesCount ? m.ascent : m.inkAscent;
  line.height = line.ascent + (spacesCount ? m.descent : m.inkDescent);
  line.width = width;
  lines_.push_back(line);
  y += line.height;
  width_ = std::max(width_, width);
}

void ListingLayout::AddWrapped(const SourceLine& source, int index, double wrapWidth, double& y) {
  // The cells of the line, and where Unicode's line breaking lets it break.
  const int n = source.length;
  std::vector<int> cells;  // the style of each character
  cells.reserve(static_cast<std::size_t>(n));
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(n));
  std::size_t styleIndex = static_cast<std::size_t>(source.firstRun);
  for (const Run& run : source.line->runs) {
    cells.insert(cells.end(), run.text.size(), runStyles_[styleIndex++]);
    bytes += run.text;
  }
  const auto cellOf = [&](int i) -> const CellStyle& {
    return styles_[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])];
  };
  // How far the glyph of character i reaches past its cell (a slanted face's top).
  const auto overhang = [&](int i) {
    return Overhang(cells[static_cast<std::size_t>(i)],
                    static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]));
  };
  // Over the whole paragraph, its lines joined by line separators, as Qt's layout sees it:
  // a line's breaks depend on the text before it (numbers carry on over a line end). Found
  // once for all the paragraph's lines.
  if (breaksOf_ != source.paragraph) {
    const Paragraph& paragraph = *source.paragraph;
    QString text;
    for (const Line& other : paragraph.lines) {
      if (&other != &paragraph.lines.front()) text += QChar(QChar::LineSeparator);
      for (const Run& run : other.runs)
        text += QString::fromLatin1(run.text.data(), static_cast<qsizetype>(run.text.size()));
    }
    breaks_.assign(static_cast<std::size_t>(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
      if (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)
        breaks_[static_cast<std::size_t>(at)] = true;
    breaksOf_ = source.paragraph;
  }
  // Text() counts a line end as one character too, so offsets agree.
  const auto offset = static_cast<std::size_t>(source.position - source.paragraphStart);
  std::vector<bool> canBreak(breaks_.begin() + static_cast<std::ptrdiff_t>(offset),
                             breaks_.begin() + static_cast<std::ptrdiff_t>(offset) + n + 1);
  canBreak[0] = false;
  // Qt's layout also ends a line after any run of spaces, whatever follows.
  for (int i = 1; i < n; ++i)
    if (bytes[static_cast<std::size_t>(i) - 1] == ' ' && bytes[static_cast<std::size_t>(i)] != ' ')
      canBreak[static_cast<std::size_t>(i)] = true;

  for (int start = 0; start < n;) {
    int end = n, lastBreak = -1;
    bool anywhere = false;  // cut inside a word that is wider than the line
    double x = 0;
    bool visible = false;  // a line of nothing but spaces is not ended or cut
    for (int i = start; i < n; ++i) {
      if (visible && canBreak[static_cast<std::size_t>(i)]) lastBreak = i;
      x += cellOf(i).advance;
      // Spaces that reach past the edge end the line after them, however many; the first
      // other character that does not fit breaks it, unless all before it were spaces.
      const bool space = bytes[static_cast<std::size_t>(i)] == ' ';
      if (x > wrapWidth && space) {
        end = i;
        while (end < n && bytes[static_cast<std::size_t>(end)] == ' ') ++end;
        break;
      }
      if (x > wrapWidth && visible) {
        anywhere = lastBreak <= start;
        end = anywhere ? i : lastBreak;
        break;
      }
      visible = visible || !space;
    }
    Measure m;
    m.ascent = m.descent = m.inkAscent = m.inkDescent = -std::numeric_limits<double>::infinity();
    for (int i = start; i < end; ++i) {
      const CellStyle& cell = cellOf(i);
      m.full += cell.advance;
      m.ascent = std::max(m.ascent, cell.lineAscent);
      m.descent = std::max(m.descent, cell.lineDescent);
      if (bytes[static_cast<std::size_t>(i)] != ' ') {
        m.natural = m.full;
        m.overhang = overhang(i);
        m.inkAscent = m.ascent;
        m.inkDescent = m.descent;
      }
    }
    if (anywhere) {
      // Qt cuts such a word only after it has set the whole word on the line, which keeps
      // the height of all of it.
      for (int i = end; i < n && !canBreak[static_cast<std::size_t>(i)] &&
                        bytes[static_cast<std::size_t>(i)] != ' ';
           ++i) {
        m.inkAscent = std::max(m.inkAscent, cellOf(i).lineAscent);
        m.inkDescent = std::max(m.inkDescent, cellOf(i).lineDescent);
      }
      m.ascent = std::max(m.ascent, m.inkAscent);
      m.descent = std::max(m.descent, m.inkDescent);
    }
    AddLine(index, start, end - start, m, end == n, wrapWidth, y);
    start = end;
  }
}

void ListingLayout::Layout(double wrapWidth) {
  lines_.clear();
  lines_.reserve(sources_.size());
  width_ = 0;
  double y = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const SourceLine& source = sources_[i];
    if (wrapWidth <= 0 || source.measure.natural <= wrapWidth)
      AddLine(static_cast<int>(i), 0, source.length, source.measure, true, wrapWidth, y);
    else
      AddWrapped(source, static_cast<int>(i), wrapWidth, y);
    y += source.spaceAfter;
  }
  if (lines_.empty()) {
    ViewLine empty;
    empty.source = -1;
    empty.ascent = emptyAscent_;
    empty.height = emptyAscent_ + emptyDescent_;
    lines_.push_back(empty);
    y = empty.height;
  }
  height_ = y;
}

int ListingLayout::IndexOf(const RunStyle& style) const {
  for (std::size_t i = 0; i < styleKeys_.size(); ++i)
    if (styleKeys_[i] == style) return static_cast<int>(i);
  return -1;
}

const CellStyle* ListingLayout::FindStyle(const RunStyle& style) const {
  const int index = IndexOf(style);
  return index >= 0 ? &styles_[static_cast<std::size_t>(index)] : nullptr;
}

int ListingLayout::LineAtY(double y) const {
  const auto it = std::upper_bound(lines_.begin(), lines_.end(), y,
                                   [](double v, const ViewLine& l) { return v < l.Bottom(); });
  if (it == lines_.end()) return static_cast<int>(lines_.size()) - 1;
  return static_cast<int>(it - lines_.begin());
}

int ListingLayout::LineOfPosition(int position) const {
  const auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                                   [](int v, const ViewLine& l) { return v < l.position; });
  return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

TextPosition ListingLayout::Place(int position) const {
  if (paragraphStarts_.empty()) return {};
  position = std::clamp(position, 0, static_cast<int>(text_.size()));
  const auto it = std::upper_bound(paragraphStarts_.begin(), paragraphStarts_.end(), position);
  const auto paragraph = static_cast<std::size_t>(it - paragraphStarts_.begin()) - 1;
  return {paragraph, static_cast<std::size_t>(position - paragraphStarts_[paragraph])};
}

std::size_t ListingLayout::ParagraphOfLine(int line) const {
  if (lines_.empty()) return 0;
  const ViewLine& shown =
      lines_[static_cast<std::size_t>(std::clamp(line, 0, static_cast<int>(lines_.size()) - 1))];
  return shown.source < 0 ? 0 : Place(shown.position).paragraph;
}

int ListingLayout::FirstLineOfParagraph(std::size_t paragraph) const {
  if (paragraph >= paragraphStarts_.size()) return static_cast<int>(lines_.size()) - 1;
  return LineOfPosition(paragraphStarts_[paragraph]);
}

double ListingLayout::XOf(const ViewLine& line, int index) const {
  if (line.source < 0) return 0;
  double x = 0;
  Pieces(line, 0, index, [&x](const CellStyle& cell, const char*, int n, double left, int) {
    x = left + n * cell.advance;
  });
  return x;
}

int ListingLayout::IndexAt(const ViewLine& line, double x) const {
  if (line.source < 0 || x <= 0) return 0;
  int found = -1;
  Pieces(line, 0, line.count,
         [&found, x](const CellStyle& cell, const char*, int n, double left, int index) {
           if (found >= 0 || x >= left + n * cell.advance) return;
           found = index + static_cast<int>((x - left) / cell.advance + 0.5);
         });
  return found >= 0 ? found : line.count;
}

std::string ListingLayout::Bytes(const ViewLine& line) const {
  std::string bytes;
  if (line.source < 0) return bytes;
  bytes.reserve(static_cast<std::size_t>(line.count));
  Pieces(line, 0, line.count, [&bytes](const CellStyle&, const char* text, int n, double, int) {
    bytes.append(text, static_cast<std::size_t>(n));
  });
  return bytes;
}

bool ListingLayout::HasFlash() const {
  for (const CellStyle& style : styles_)
    if (style.flash) return true;
  return false;
}

void ListingLayout::Draw(QPainter& painter, const ViewLine& line, int from, int to,
                         const QColor& textColour, const CellColours* colours,
                         const UdgShapes* udgs, bool swapFlash, const QColor& background) const {
  if (line.source < 0) return;
  const double baseline = line.top + line.ascent;
  Pieces(line, from, to, [&](const CellStyle& cell, const char* text, int n, double x, int) {
    QColor paper = colours ? colours->paper : cell.paper;
    QColor ink = colours ? colours->ink : cell.ink.isValid() ? cell.ink : textColour;
    if (swapFlash && cell.flash && !colours) {
      const QColor cellPaper = paper.isValid() ? paper : background;
      paper = ink;
      ink = cellPaper;
    }
    if (paper.isValid())
      painter.fillRect(QRectF(x, line.top, n * cell.advance, line.height), paper);
    painter.setPen(ink);
    painter.setFont(cell.font);
    const double y = baseline - cell.raise;
    const auto drawText = [&](int a, int b) {
      if (a >= b) return;
      const QString part = QString::fromLatin1(text + a, b - a);
      const QPointF at(x + a * cell.advance, y);
      painter.drawText(at, part);
      // No bold face to use: the strokes drawn twice, a pixel apart, as a synthetic bold.
      if (cell.fakeBold) painter.drawText(at + QPointF(1, 0), part);
    };
    int start = 0;
    for (int i = 0; udgs && i < n; ++i) {
      const GlyphMeaning meaning = DescribeGlyph(static_cast<std::uint8_t>(text[i]));
      if (meaning.kind != GlyphKind::Udg) continue;
      drawText(start, i);
      start = i + 1;
      const QRectF cellRect(x + i * cell.advance, y - cell.ascent, cell.advance,
                            cell.ascent + cell.descent);
      DrawUdgShape(painter, cellRect, (*udgs)[static_cast<std::size_t>(meaning.index)], ink);
    }
    drawText(start, n);
  });
}

}  // namespace listorama
