#include "platform/qt/ListingExport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "common/Limits.h"
#include "engine/ListingFont.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtRichPrinter.h"
#include "platform/qt/TextDocumentBuilder.h"

namespace listorama {
namespace {

constexpr int kCell = 8;      // font pixels across and down a glyph cell
constexpr int kBaseline = 7;  // rows 0-6 stand above the baseline

QColor ToQColor(const ColourEntry& c) {
  return QColor(c.red, c.green, c.blue);
}

// Paragraph spacing in font pixels: the viewer gives it in points beside a cell of the
// run's font size in points.
int SpacingPixels(const Paragraph& paragraph) {
  int fontSize = 24;
  for (const Line& line : paragraph.lines)
    if (!line.runs.empty()) {
      fontSize = line.runs.front().style.fontSize;
      break;
    }
  return static_cast<int>(std::lround(paragraph.spaceAfter * kCell / (10.0 * fontSize)));
}

QSize ListingSize(const ListingDocument& listing) {
  std::size_t columns = 0;
  std::int64_t height = 0;
  for (const Paragraph& paragraph : listing.paragraphs) {
    for (const Line& line : paragraph.lines) columns = std::max(columns, line.Length());
    height += static_cast<std::int64_t>(paragraph.lines.size()) * kCell + SpacingPixels(paragraph);
  }
  // Beyond int the image is refused anyway; clamp so the size stays meaningful.
  const auto clamp = [](std::int64_t v) {
    return static_cast<int>(std::min<std::int64_t>(v + 2 * kCell, 1 << 28));
  };
  return QSize(clamp(static_cast<std::int64_t>(columns) * kCell), clamp(height));
}

int UdgIndex(unsigned char glyph) {
  const auto* at = std::find(kUdgGlyphs.begin(), kUdgGlyphs.end(), glyph);
  return at == kUdgGlyphs.end() ? -1 : static_cast<int>(at - kUdgGlyphs.begin());
}

QFont CellFont(bool bold) {
  QFont font(QString::fromLatin1(kListingFontFamily));
  font.setPixelSize(kCell);
  font.setBold(bold);
  // The outlines are squares on the pixel grid: drawn without smoothing they are exact.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void DrawRun(QPainter& painter, const ListingDocument& listing, const Run& run, int x, int y,
             const ImageRequest& request) {
  const int width = static_cast<int>(run.text.size()) * kCell;
  if (const auto paper = listing.Colour(run.style.highlight))
    painter.fillRect(x, y, width, kCell, ToQColor(*paper));
  const QColor ink = ToQColor(listing.Colour(run.style.foreground).value_or(ColourEntry{}));
  painter.setPen(ink);
  painter.setFont(CellFont(run.style.bold));
  QString text = QString::fromLatin1(run.text.data(), static_cast<qsizetype>(run.text.size()));
  if (request.udgShapes) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const int udg = UdgIndex(static_cast<unsigned char>(run.text[static_cast<std::size_t>(i)]));
      if (udg < 0) continue;
      text[i] = QChar(' ');
      const auto& rows = (*request.udgShapes)[static_cast<std::size_t>(udg)];
      for (int row = 0; row < kCell; ++row)
        for (int bit = 0; bit < kCell; ++bit)
          if (rows[static_cast<std::size_t>(row)] & (0x80 >> bit))
            painter.fillRect(x + static_cast<int>(i) * kCell + bit, y + row, 1, 1, ink);
    }
  }
  painter.drawText(QPoint(x, y + kBaseline), text);
}

// The SVG limit's failure.
Error SvgTooLarge(std::size_t maxBytes) {
  return Error{"cannot draw the listing", "",
               "the SVG would be larger than " + std::to_string(maxBytes >> 20) + " MiB"};
}

}  // namespace

QPageSize PageSizeOf(PaperSize paper) {
  return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

void SetUpPdfPrinter(QPrinter& printer, const QPageSize& pageSize) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(pageSize);
  printer.setPageOrientation(QPageLayout::Portrait);
  ApplyListingPageLayout(printer);
}

namespace {

// The document exactly as the viewer builds it for printing (ListingView::TextDocument);
// with `leftOutPaper`, that paper printed white.
void BuildPrintedDocument(const ListingDocument& listing, QTextDocument& document,
                          const std::optional<UdgShapes>& udgShapes,
                          const std::optional<ColourEntry>& leftOutPaper = std::nullopt) {
  PrepareListingDocument(document, ListingScreenFont());
  const double dpi = QGuiApplication::primaryScreen()
                         ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
                         : 96.0;
  BuildTextDocument(leftOutPaper ? WithoutPaper(listing, *leftOutPaper) : listing, document,
                    ListingScreenFont(), dpi / 72.0, udgShapes ? &*udgShapes : nullptr);
}

// A PDF writer into `buffer` with the settings of `printer`, as ListingPdf draws on.
void SetUpWriter(QPdfWriter& writer, const QPrinter& printer) {
  writer.setPdfVersion(printer.pdfVersion());
  writer.setResolution(printer.resolution());
  writer.setPageLayout(printer.pageLayout());
  writer.setCreator(printer.creator());
  writer.setTitle(printer.docName());
}

}  // namespace

Result<std::string> ListingPdf(const ListingDocument& listing, QPrinter& printer,
                               const std::optional<UdgShapes>& udgShapes,
                               const std::optional<ColourEntry>& leftOutPaper) {
  // The printer's pages drawn by a PDF writer into memory: a file would need room in a
  // temporary folder, where a full disk cut it short unnoticed (Qt does not check its
  // writes) and an interrupt left it behind.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  SetUpWriter(writer, printer);
  QTextDocument document;
  BuildPrintedDocument(listing, document, udgShapes, leftOutPaper);
  const PrintOutcome outcome = PrintDocument(document, writer, 1);
  if (!outcome.error.empty()) return Error{outcome.error};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<std::size_t> ListingPageStarts(const ListingDocument& listing, QPrinter& printer,
                                           const std::optional<UdgShapes>& udgShapes) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  SetUpWriter(writer, printer);
  // The body of the page and the layout on the writer's device, as PrintDocument makes them.
  QPageLayout page = writer.pageLayout();
  page.setMode(QPageLayout::FullPageMode);
  writer.setPageLayout(page);
  const QRectF paper = page.fullRectPixels(writer.resolution());
  const QMarginsF margins = page.margins(QPageLayout::Millimeter);
  const double pixelsPerMm = writer.resolution() / 25.4;
  const QSizeF body(paper.width() - (margins.left() + margins.right()) * pixelsPerMm,
                    paper.height() - (margins.top() + margins.bottom()) * pixelsPerMm);
  std::vector<std::size_t> starts = {0};
  if (body.width() < 1 || body.height() < 1) return starts;
  QTextDocument source;
  BuildPrintedDocument(listing, source, udgShapes);
  QPainter painter;
  if (!painter.begin(&writer)) return starts;
  std::unique_ptr<QTextDocument> document(source.clone());
  RegisterUdgObjects(*document);
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  layout->setPaintDevice(painter.device());
  document->setPageSize(body);
  document->pageCount();  // lays the whole document out, as PrintDocument's count does
  // Each line of the listing is a line of its paragraph's block, one character between
  // lines; the page is the one its first laid-out line falls on.
  std::size_t number = 0;
  int lastPage = 0;
  QTextBlock block = document->begin();
  for (const Paragraph& paragraph : listing.paragraphs) {
    if (!block.isValid()) break;
    const double top = block.layout()->position().y();
    int offset = 0;
    for (const Line& line : paragraph.lines) {
      const QTextLine laid = block.layout()->lineForTextPosition(offset);
      if (laid.isValid()) {
        // By its middle: a line moved to the next page starts a hair above it.
        const double middle = top + laid.y() + laid.height() / 2;
        const int at = static_cast<int>(std::floor(middle / body.height()));
        if (at > lastPage) {
          starts.push_back(number);
          lastPage = at;
        }
      }
      offset += static_cast<int>(line.Length()) + 1;
      ++number;
    }
    block = block.next();
  }
  painter.end();
  return starts;
}

// One path of unit squares' rows per colour, scaled to `scale` pixels each, so that it
// stays sharp and seamless at any zoom. Given up as soon as the paths pass the limit.
Result<std::string> SvgImage(const QImage& image, int scale, std::size_t maxBytes) {
  const QRgb paper = image.pixel(0, 0);
  std::map<QRgb, std::string> paths;
  std::size_t total = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      int end = x + 1;
      while (end < image.width() && row[end] == row[x]) ++end;
      if (row[x] != paper) {
        std::string& d = paths[row[x]];
        const std::size_t before = d.size();
        d += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) +
             "v1h-" + std::to_string(end - x) + "z";
        total += d.size() - before;
        if (total > maxBytes) return SvgTooLarge(maxBytes);
      }
      x = end;
    }
  }
  const auto hex = [](QRgb c) { return QColor(c).name().toStdString(); };
  const std::string w = std::to_string(image.width()), h = std::to_string(image.height());
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(static_cast<std::int64_t>(image.width()) * scale) + "\" height=\"" +
      std::to_string(static_cast<std::int64_t>(image.height()) * scale) + "\" viewBox=\"0 0 " + w +
      " " + h + "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + w + "\" height=\"" + h +
      "\" fill=\"" + hex(paper) + "\"/>\n";
  for (const auto& [colour, d] : paths)
    svg += "<path fill=\"" + hex(colour) + "\" d=\"" + d + "\"/>\n";
  svg += "</svg>\n";
  if (svg.size() > maxBytes) return SvgTooLarge(maxBytes);
  return svg;
}

QImage DrawListing(const ListingDocument& listing, const ImageRequest& request) {
  LoadListingFont();
  QImage image(ListingSize(listing), QImage::Format_RGB32);
  image.fill(ToQColor(request.paper));
  QPainter painter(&image);
  int y = kCell;
  for (const Paragraph& paragraph : listing.paragraphs) {
    for (const Line& line : paragraph.lines) {
      int x = kCell;
      for (const Run& run : line.runs) {
        DrawRun(painter, listing, run, x, y, request);
        x += static_cast<int>(run.text.size()) * kCell;
      }
      y += kCell;
    }
    y += SpacingPixels(paragraph);
  }
  return image;
}

Result<std::string> ListingImage(const ListingDocument& listing, const ImageRequest& request) {
  const QSize size = ListingSize(listing);
  // An SVG holds each font pixel once at any scale: only its drawing counts pixels, and its
  // own limit is its size in bytes.
  const std::int64_t scale = request.svg ? 1 : request.scale;
  const std::int64_t width = size.width() * scale, height = size.height() * scale;
  if (width * height > kMaxImagePixels)
    return Error{"cannot draw the listing", "",
                 "the image would be " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, more than " + std::to_string(kMaxImagePixels >> 20) +
                     " megapixels; " +
                     (request.svg ? "fewer lines make it smaller"
                                  : "a smaller --scale or fewer lines make it smaller")};
  const QImage image = DrawListing(listing, request);
  if (request.svg) return SvgImage(image, request.scale, kMaxListingSize);
  const QImage scaled = request.scale == 1
                            ? image
                            : image.scaled(image.size() * request.scale, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!scaled.save(&buffer, "PNG"))
    return Error{"cannot draw the listing", "", "PNG encoding failed"};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace listorama
