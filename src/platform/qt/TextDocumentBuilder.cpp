#include "platform/qt/TextDocumentBuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextObjectInterface>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/ListingFont.h"

namespace listorama {
namespace {

QColor ToQColor(const ColourEntry& c) {
  return QColor(c.red, c.green, c.blue);
}

// A listing uses a handful of distinct styles; formats are made once per style.
class FormatCache {
 public:
  FormatCache(const ListingDocument& listing, const QFont& baseFont, double pixelsPerPoint)
      : listing_(listing), base_(baseFont), pixelsPerPoint_(pixelsPerPoint) {
    families_ = ListingFamilies(listing, baseFont);
    fakeBold_ = !HasBoldFace(families_.front());
  }

  const QTextCharFormat& For(const RunStyle& s) {
    const auto key =
        std::make_tuple(s.foreground, s.highlight, s.bold, s.italic, s.fontSize, s.superscript);
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    QTextCharFormat f;
    f.setFontFamilies(families_);
    f.setFontStyleStrategy(base_.styleStrategy());
    f.setFontPointSize(s.fontSize / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    if (s.superscript) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    const auto ink = listing_.Colour(s.foreground);
    if (ink) f.setForeground(ToQColor(*ink));
    if (const auto c = listing_.Colour(s.highlight)) f.setBackground(ToQColor(*c));
    if (s.bold && fakeBold_) {
      // Qt does not embolden a fixed-pitch font that has no bold face. An outline of one
      // screen pixel (1/96 inch) thickens the strokes by about that much, as a synthetic
      // bold does, without widening the characters.
      QPen pen(ink ? ToQColor(*ink) : QColor(Qt::black), pixelsPerPoint_ * 72.0 / 96.0);
      pen.setJoinStyle(Qt::MiterJoin);
      f.setTextOutline(pen);
    }
    return formats_.emplace(key, f).first->second;
  }

 private:
  const ListingDocument& listing_;
  QFont base_;
  double pixelsPerPoint_;
  bool fakeBold_ = false;
  QStringList families_;
  std::map<std::tuple<int, int, bool, bool, int, bool>, QTextCharFormat> formats_;
};

constexpr int kUdgObjectType = QTextFormat::UserObject + 1;
constexpr int kUdgRows = QTextFormat::UserProperty + 1;    // QByteArray, 8 rows
constexpr int kUdgLetter = QTextFormat::UserProperty + 2;  // 'A' to 'U'

// Draws a user-defined graphic in one character cell of its format's font: the paper, then
// the set pixels in the ink. A selection's colours come merged into the format.
class UdgObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;

  QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
    // In the units of the device the document is laid out for (a printer's, when printing).
    QPaintDevice* device = document->documentLayout()->paintDevice();
    const QFont font = format.toCharFormat().font();
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return {metrics.horizontalAdvance(QLatin1Char('A')), metrics.ascent() + metrics.descent()};
  }

  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                  const QTextFormat& format) override {
    if (format.background().style() != Qt::NoBrush) painter->fillRect(rect, format.background());
    const QColor ink = format.foreground().style() != Qt::NoBrush ? format.foreground().color()
                                                                  : QColor(Qt::black);
    const QByteArray rows = format.property(kUdgRows).toByteArray();
    std::array<std::uint8_t, 8> shape{};
    for (int y = 0; y < 8 && y < rows.size(); ++y)
      shape[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(rows[y]);
    DrawUdgShape(*painter, rect, shape, ink);
  }
};

QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QStringList ListingFamilies(const ListingDocument& listing, const QFont& baseFont) {
  if (!listing.fontName.empty())
    return QStringList{QString::fromLatin1(listing.fontName.data(),
                                           static_cast<qsizetype>(listing.fontName.size()))};
  return baseFont.families().isEmpty() ? QStringList{baseFont.family()} : baseFont.families();
}

bool HasBoldFace(const QString& family) {
  for (const QString& style : QFontDatabase::styles(family))
    if (QFontDatabase::weight(family, style) >= QFont::Bold) return true;
  return false;
}

void DrawUdgShape(QPainter& painter, const QRectF& cell, const std::array<std::uint8_t, 8>& rows,
                  const QColor& ink) {
  // Whole device pixels, so that neighbouring pixels of a shape meet without seams.
  const auto at = [](int n, double from, double size) { return std::round(from + size * n / 8.0); };
  for (int y = 0; y < 8; ++y) {
    const unsigned bits = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < 8;) {
      if (!(bits & (0x80u >> x))) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < 8 && (bits & (0x80u >> x))) ++x;
      const double left = at(from, cell.x(), cell.width());
      const double top = at(y, cell.y(), cell.height());
      painter.fillRect(QRectF(left, top, at(x, cell.x(), cell.width()) - left,
                              at(y + 1, cell.y(), cell.height()) - top),
                       ink);
    }
  }
}

void PrepareListingDocument(QTextDocument& doc, const QFont& font) {
  doc.setUndoRedoEnabled(false);
  doc.setDocumentMargin(0);
  doc.setDefaultFont(font);
}

void BuildTextDocument(const ListingDocument& listing, QTextDocument& out, const QFont& baseFont,
                       double pixelsPerPoint, const UdgShapes* udgShapes) {
  out.clear();
  if (udgShapes) RegisterUdgObjects(out);
  FormatCache formats(listing, baseFont, pixelsPerPoint);
  std::map<int, QTextBlockFormat> blockFormats;
  auto blockFormat = [&](int spaceAfterTwips) -> const QTextBlockFormat& {
    auto it = blockFormats.find(spaceAfterTwips);
    if (it == blockFormats.end()) {
      QTextBlockFormat f;
      f.setBottomMargin(spaceAfterTwips / 20.0 * pixelsPerPoint);
      it = blockFormats.emplace(spaceAfterTwips, f).first;
    }
    return it->second;
  };

  const QString lineSeparator(QChar::LineSeparator);
  QTextCursor cursor(&out);
  cursor.beginEditBlock();
  // The line end takes the look of the text before it, so an empty line or the separator
  // never makes a line taller than its text.
  QTextCharFormat last = formats.For(RunStyle{});
  bool firstParagraph = true;
  for (const Paragraph& paragraph : listing.paragraphs) {
    if (firstParagraph)
      cursor.setBlockFormat(blockFormat(paragraph.spaceAfter));
    else
      cursor.insertBlock(blockFormat(paragraph.spaceAfter), last);
    firstParagraph = false;
    bool firstLine = true;
    for (const Line& line : paragraph.lines) {
      if (!firstLine) cursor.insertText(lineSeparator, last);
      firstLine = false;
      for (const Run& run : line.runs) {
        last = formats.For(run.style);
        if (!udgShapes) {
          cursor.insertText(Latin1(run.text), last);
          continue;
        }
        // Text between the graphics as it is; each graphic an object of its own.
        std::size_t start = 0;
        for (std::size_t i = 0; i <= run.text.size(); ++i) {
          const GlyphMeaning meaning = i < run.text.size()
                                           ? DescribeGlyph(static_cast<unsigned char>(run.text[i]))
                                           : GlyphMeaning{};
          if (i < run.text.size() && meaning.kind != GlyphKind::Udg) continue;
          if (i > start) cursor.insertText(Latin1(run.text.substr(start, i - start)), last);
          start = i + 1;
          if (i == run.text.size()) break;
          const auto& rows = (*udgShapes)[static_cast<std::size_t>(meaning.index)];
          QTextCharFormat object = last;
          object.setObjectType(kUdgObjectType);
          object.setVerticalAlignment(QTextCharFormat::AlignBaseline);
          object.setProperty(kUdgRows, QByteArray(reinterpret_cast<const char*>(rows.data()),
                                                  static_cast<qsizetype>(rows.size())));
          object.setProperty(kUdgLetter, 'A' + meaning.index);
          cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        }
      }
    }
  }
  cursor.endEditBlock();
}

void RegisterUdgObjects(QTextDocument& document) {
  if (!document.findChild<UdgObject*>(QString(), Qt::FindDirectChildrenOnly))
    document.documentLayout()->registerHandler(kUdgObjectType, new UdgObject(&document));
}

QString SelectedTextWithLetters(const QTextDocument& document, int from, int to) {
  QString text;
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    if (block.position() > from) text += QLatin1Char('\n');
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int start = std::max(from, fragment.position());
      const int end = std::min(to, fragment.position() + fragment.length());
      if (start >= end) continue;
      const QTextCharFormat format = fragment.charFormat();
      if (format.objectType() == kUdgObjectType)
        text += QString(end - start, QChar(format.property(kUdgLetter).toInt()));
      else
        text += fragment.text().mid(start - fragment.position(), end - start);
    }
  }
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  return text;
}

}  // namespace listorama

#include "TextDocumentBuilder.moc"
