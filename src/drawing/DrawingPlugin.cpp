// liblistorama-draw.so: the drawing library of drawing/Drawing.h on Qt's offscreen
// platform, over the desktop program's own printing and export code.
#include <QApplication>
#include <QPrinter>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "document/ListingBytes.h"
#include "drawing/Drawing.h"
#include "platform/PrinterColumns.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/ListingExport.h"
#include "platform/qt/QtPrinterDevice.h"

namespace listorama {
namespace {

// Every call is drawn on this one thread that Qt started: the text layout starts Qt timers,
// which work only there (on the batch's own threads each PDF drew warnings), and Qt's font
// caches are shared, so one drawing at a time. The calls wait for their turn.
class DrawingThread {
 public:
  DrawingThread() {
    thread_.setObjectName(QStringLiteral("listorama-draw"));
    context_.moveToThread(&thread_);
    thread_.start();
  }

  template <class Work>
  auto Run(Work&& work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    QMetaObject::invokeMethod(
        &context_, [&] { result.emplace(work()); }, Qt::BlockingQueuedConnection);
    return std::move(*result);
  }

 private:
  QThread thread_;
  QObject context_;
};

DrawingThread* drawingThread = nullptr;  // made by StartQt

// What came in over the boundary, back in C++ terms; fails when the listing's bytes are not
// a listing (a converter of another build).
struct Asked {
  ListingDocument listing;
  PaperSize paper = PaperSize::A4;
  ColourEntry listingPaper;
  std::optional<UdgShapes> udgShapes;
  ImageRequest image;
};

std::optional<Asked> Unpacked(const ListoramaDrawRequest& request) {
  std::optional<ListingDocument> listing =
      UnpackListing(std::string_view(request.listing, request.listingSize));
  if (!listing) return std::nullopt;
  Asked asked;
  asked.listing = std::move(*listing);
  asked.paper = request.letter ? PaperSize::Letter : PaperSize::A4;
  asked.listingPaper = ColourEntry{request.paper.automatic != 0, request.paper.red,
                                   request.paper.green, request.paper.blue};
  if (request.udgShapes) {
    UdgShapes shapes;
    std::memcpy(shapes.data(), request.udgShapes, sizeof shapes);
    asked.udgShapes = shapes;
  }
  asked.image = ImageRequest{request.svg != 0, request.scale, asked.listingPaper, asked.udgShapes};
  return asked;
}

void Fail(const ListoramaDrawOutput& out, const Error& error) {
  out.failure(out.context, error.what.c_str(), error.path.c_str(), error.reason.c_str());
}

// `draw` of what `request` asks, on the drawing thread, handed to `out`. An exception must
// not leave the drawing thread's event loop, nor cross into the converter: a drawing too
// large for the memory fails as any other.
template <class Draw>
void Drawn(const ListoramaDrawRequest& request, const ListoramaDrawOutput& out, Draw&& draw) {
  const Result<std::string> drawn = drawingThread->Run([&]() -> Result<std::string> {
    try {
      const std::optional<Asked> asked = Unpacked(request);
      if (!asked) return Error{"cannot draw the listing", "", "it did not arrive whole"};
      return draw(*asked);
    } catch (const std::bad_alloc&) {
      return Error{"cannot draw the listing", "", "out of memory"};
    } catch (const std::exception& e) {
      return Error{"cannot draw the listing", "", e.what()};
    }
  });
  if (!drawn) return Fail(out, drawn.error());
  out.bytes(out.context, drawn->data(), drawn->size());
}

std::int32_t PageColumns(int letter, std::int32_t font) {
  return drawingThread->Run([&]() -> std::int32_t {
    try {
      QPrinter printer(QPrinter::HighResolution);
      SetUpPdfPrinter(printer, PageSizeOf(letter ? PaperSize::Letter : PaperSize::A4));
      QtPrinterDevice device(printer);
      const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
      return PrinterColumnCount(device, margins.left(), margins.right(), LengthUnit::Millimetres,
                                font);
    } catch (const std::exception&) {
      return 0;  // as PrinterColumnCount gives for a font that measures nothing
    }
  });
}

void Pdf(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out) {
  Drawn(*request, *out, [](const Asked& asked) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, PageSizeOf(asked.paper));
    return ListingPdf(asked.listing, printer, asked.udgShapes, asked.listingPaper);
  });
}

void Image(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out) {
  Drawn(*request, *out,
        [](const Asked& asked) { return ListingImage(asked.listing, asked.image); });
}

void PageStarts(const ListoramaDrawRequest* request, const ListoramaDrawOutput* out) {
  Drawn(*request, *out, [](const Asked& asked) -> Result<std::string> {
    std::vector<std::size_t> starts = {0};
    try {
      QPrinter printer(QPrinter::HighResolution);
      SetUpPdfPrinter(printer, PageSizeOf(asked.paper));
      starts = ListingPageStarts(asked.listing, printer, asked.udgShapes);
    } catch (const std::bad_alloc&) {
      // one page: the image's own limit then speaks
    }
    std::string bytes;
    for (const std::size_t start : starts) {
      const std::uint64_t value = start;
      bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return bytes;
  });
}

// Qt's start-up notes (no XDG_RUNTIME_DIR on a server, ...) are not the user's concern.
void QuietStart(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "listorama-cli: %s\n", qPrintable(message));
}

bool StartQt() {
  // Lives as long as the application below, for the same reason.
  drawingThread = new DrawingThread;
  if (QCoreApplication::instance()) return LoadListingFont();
  // Never a display: the converter runs on servers and in scripts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "listorama-cli";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(QuietStart);
  // Lives until the process ends, as the converter's own objects may still draw at exit.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  const bool loaded = LoadListingFont();
  qInstallMessageHandler(previous);
  return loaded;
}

}  // namespace
}  // namespace listorama

extern "C" __attribute__((visibility("default"))) const ListoramaDrawingEntries*
listorama_drawing_entries() {
  using namespace listorama;
  static const bool started = StartQt();
  static const ListoramaDrawingEntries entries{PageColumns, Pdf, Image, PageStarts};
  return started ? &entries : nullptr;
}
