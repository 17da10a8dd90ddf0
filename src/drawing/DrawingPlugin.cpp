// liblistorama-draw.so: the drawing library of drawing/Drawing.h on Qt's offscreen
// platform, over the desktop program's own printing and export code.
#include <QApplication>
#include <QPrinter>
#include <QThread>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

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

// An exception must not leave the drawing thread's event loop: a drawing too large for
// the memory fails as any other.
template <class Draw>
Result<std::string> Drawn(Draw&& draw) {
  return drawingThread->Run([&]() -> Result<std::string> {
    try {
      return draw();
    } catch (const std::bad_alloc&) {
      return Error{"cannot draw the listing", "", "out of memory"};
    }
  });
}

std::int32_t PageColumns(PaperSize paper, std::int32_t font) {
  return drawingThread->Run([&] {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, PageSizeOf(paper));
    QtPrinterDevice device(printer);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    return PrinterColumnCount(device, margins.left(), margins.right(), TMeasureUnit::muMillimeters,
                              font);
  });
}

Result<std::string> Pdf(const ListingDocument& listing, PaperSize paper,
                        const std::optional<UdgShapes>& udgShapes) {
  return Drawn([&] {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, PageSizeOf(paper));
    return ListingPdf(listing, printer, udgShapes);
  });
}

Result<std::string> Image(const ListingDocument& listing, const ImageRequest& request) {
  return Drawn([&] { return ListingImage(listing, request); });
}

std::vector<std::size_t> PageStarts(const ListingDocument& listing, PaperSize paper,
                                    const std::optional<UdgShapes>& udgShapes) {
  return drawingThread->Run([&]() -> std::vector<std::size_t> {
    try {
      QPrinter printer(QPrinter::HighResolution);
      SetUpPdfPrinter(printer, PageSizeOf(paper));
      return ListingPageStarts(listing, printer, udgShapes);
    } catch (const std::bad_alloc&) {
      return {0};  // one page: the image's own limit then speaks
    }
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

extern "C" __attribute__((visibility("default"))) const listorama::DrawingLibrary*
listorama_drawing_library() {
  using namespace listorama;
  static const bool started = StartQt();
  static const DrawingLibrary library{PageColumns, Pdf, Image, PageStarts};
  return started ? &library : nullptr;
}
