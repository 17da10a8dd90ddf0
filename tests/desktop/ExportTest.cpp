// Listings drawn as PDF pages and images: the image renderer on fixtures built here, and
// listorama-cli's drawn formats end to end against the desktop program's printing.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <csignal>
#include <functional>

#include "app/Printing.h"
#include "desktop/AppWindow.h"
#include "document/RtfReader.h"
#include "engine/ListingFont.h"
#include "engine/ListingState.h"
#include "import/Import.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/ListingExport.h"
#include "platform/qt/ListingView.h"
#include "platform/qt/PosixProcess.h"
#include "platform/qt/QtPrinterDevice.h"
#include "platform/qt/QtRichPrinter.h"
#include "support/PeerTools.h"
#include "support/QtTestApp.h"

namespace listorama {
namespace {

const QString kCli = QStringLiteral(LISTORAMA_BINARY_DIR "/src/cli/listorama-cli");
const QString kExample = QStringLiteral(LISTORAMA_SOURCE_DIR "/examples/colours.z80");

QString OutputDir() {
  const QString dir = QStringLiteral(LISTORAMA_BINARY_DIR "/export-test-output");
  QDir().mkpath(dir);
  return dir;
}

struct Ran {
  int status = -1;
  QByteArray out, err;
};

// `program` run with `environment` (this one's by default), `setUp` called in the child
// before it starts.
Ran RunProgram(const QString& program, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const std::function<void()>& setUp = {}) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (setUp) process.setChildProcessModifier(setUp);
  process.start(program, args);
  Ran ran;
  if (!process.waitForFinished(120000)) return ran;
  ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  ran.out = process.readAllStandardOutput();
  ran.err = process.readAllStandardError();
  return ran;
}

bool HavePoppler() {
  return !FindProgram("pdftoppm").empty() && !FindProgram("pdffonts").empty() &&
         !FindProgram("pdftotext").empty();
}

// Each page of `pdf` as an image at 50 dpi.
std::vector<QImage> PageImages(const QString& pdf) {
  const QString stem = pdf + QStringLiteral("-page");
  if (RunProgram(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, stem})
          .status != 0)
    return {};
  std::vector<QImage> pages;
  const QFileInfo info(stem);
  QStringList names = info.dir().entryList({info.fileName() + QStringLiteral("-*.png")});
  names.sort();
  for (const QString& name : names) {
    pages.emplace_back(info.dir().filePath(name));
    QFile::remove(info.dir().filePath(name));
  }
  return pages;
}

constexpr ColourEntry kPaper{false, 0xA0, 0xA0, 0xA0};
constexpr ColourEntry kRed{false, 0xC0, 0, 0};
constexpr ColourEntry kBlue{false, 0, 0, 0xC0};

// One paragraph of two lines: "AB" in blue on red with a full block between, then a line
// of a UDG and the block graphic with no quadrant lit, bold, on red.
ListingDocument Fixture() {
  ListingDocument doc;
  doc.colours = {ColourEntry{}, kRed, kBlue};
  RunStyle blueOnRed;
  blueOnRed.foreground = 2;
  blueOnRed.highlight = 1;
  RunStyle boldOnRed = blueOnRed;
  boldOnRed.bold = true;
  const std::string ab{'A', static_cast<char>(BlockGlyph(15)), 'B'};
  const std::string udg{static_cast<char>(kUdgGlyphs[0]), static_cast<char>(BlockGlyph(0))};
  doc.paragraphs = {Paragraph{0, {Line{{Run{ab, blueOnRed}}}, Line{{Run{udg, boldOnRed}}}}}};
  return doc;
}

class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::TestApp(); }
};

TEST_F(ExportTest, ImageCellsAreWholeFontPixelsInTheirColours) {
  UdgShapes shapes{};
  shapes[0] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};  // top row, left edge, one dot
  for (int scale = 1; scale <= 3; ++scale) {
    SCOPED_TRACE(scale);
    const ImageRequest request{false, scale, kPaper, shapes};
    const Result<std::string> png = ListingImage(Fixture(), request);
    ASSERT_TRUE(png) << png.error().Message();
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png->data()),
                                   static_cast<int>(png->size()), "PNG"));
    // Three cells across and two down, one cell of paper around.
    ASSERT_EQ(image.size(), QSize((3 + 2) * 8 * scale, (2 + 2) * 8 * scale));
    const auto at = [&](int x, int y) { return image.pixelColor(x * scale, y * scale); };
    const QColor paper(0xA0, 0xA0, 0xA0), red(0xC0, 0, 0), blue(0, 0, 0xC0);
    EXPECT_EQ(at(0, 0), paper);
    EXPECT_EQ(at(39, 31), paper);
    EXPECT_EQ(at(8, 8), red);  // column 0 of a letter is empty
    for (int y = 8; y < 16; ++y)
      for (int x = 16; x < 24; ++x) ASSERT_EQ(at(x, y), blue) << x << "," << y;
    // The drawn UDG, its last pixel too, and the empty block beside it.
    EXPECT_EQ(at(8, 16), blue);
    EXPECT_EQ(at(15, 16), blue);
    EXPECT_EQ(at(8, 23), red);
    EXPECT_EQ(at(15, 23), blue);
    EXPECT_EQ(at(12, 20), red);
    for (int y = 16; y < 24; ++y)
      for (int x = 16; x < 24; ++x) ASSERT_EQ(at(x, y), red) << x << "," << y;
    // Every font pixel is scale x scale image pixels of one colour.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixel(x, y), image.pixel(x / scale * scale, y / scale * scale));
  }
}

TEST_F(ExportTest, SvgHoldsThePixelsOfThePng) {
  const Result<std::string> svg = ListingImage(Fixture(), ImageRequest{true, 3, kPaper, {}});
  ASSERT_TRUE(svg) << svg.error().Message();
  EXPECT_NE(svg->find("width=\"120\" height=\"96\" viewBox=\"0 0 40 32\""), std::string::npos)
      << *svg;
  EXPECT_NE(svg->find("<rect width=\"40\" height=\"32\" fill=\"#a0a0a0\"/>"), std::string::npos);
  // The full block's rows in blue, each a run of 8 font pixels.
  EXPECT_NE(svg->find("M16 8h8v1h-8z"), std::string::npos);
  EXPECT_NE(svg->find("fill=\"#c00000\""), std::string::npos);
}

TEST_F(ExportTest, ImageBeyondTheLimitIsRefused) {
  ListingDocument doc;
  const std::string line(500, 'A');
  Paragraph paragraph;
  for (int i = 0; i < 400; ++i) paragraph.lines.push_back(Line{{listorama::Run{line, RunStyle{}}}});
  doc.paragraphs = {paragraph};
  const Result<std::string> image = ListingImage(doc, ImageRequest{false, 2, kPaper, {}});
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().Message().find("8032 x 6432 pixels, more than 32 megapixels"),
            std::string::npos)
      << image.error().Message();
  EXPECT_TRUE(ListingImage(doc, ImageRequest{false, 1, kPaper, {}}));
}

// An SVG names each font pixel once, whatever the scale: it was refused at --scale 8 for the
// pixels it would cover, though it is the same at every scale but for its stated size. Its
// limit is its size in bytes.
TEST_F(ExportTest, SvgIsLimitedByItsBytesNotItsPixels) {
  ListingDocument doc;
  Paragraph paragraph;
  for (int i = 0; i < 100; ++i)
    paragraph.lines.push_back(Line{{listorama::Run{std::string(80, 'A'), RunStyle{}}}});
  doc.paragraphs = {paragraph};
  // 656 x 816 font pixels: 34 megapixels at scale 8.
  ASSERT_FALSE(ListingImage(doc, ImageRequest{false, 8, kPaper, {}}));
  const Result<std::string> one = ListingImage(doc, ImageRequest{true, 1, kPaper, {}});
  const Result<std::string> eight = ListingImage(doc, ImageRequest{true, 8, kPaper, {}});
  ASSERT_TRUE(one) << one.error().Message();
  ASSERT_TRUE(eight) << eight.error().Message();
  const auto sized = [](std::string svg, int scale) {
    const std::string from = "width=\"" + std::to_string(656 * scale) + "\" height=\"" +
                             std::to_string(816 * scale) + "\"";
    const std::size_t at = svg.find(from);
    return at == std::string::npos ? std::string() : svg.replace(at, from.size(), "SIZE");
  };
  EXPECT_FALSE(sized(*one, 1).empty());
  EXPECT_EQ(sized(*eight, 8), sized(*one, 1));

  // A checkerboard costs a square of path for every other pixel: some 2 MB at 512 x 512.
  QImage board(512, 512, QImage::Format_RGB32);
  for (int y = 0; y < board.height(); ++y)
    for (int x = 0; x < board.width(); ++x) board.setPixel(x, y, (x + y) % 2 ? 0xFF000000 : ~0u);
  // Exactly the limit is within it.
  const QImage corner = board.copy(0, 0, 64, 64);
  const Result<std::string> small = SvgImage(corner, 8, std::size_t{1} << 20);
  ASSERT_TRUE(small) << small.error().Message();
  EXPECT_TRUE(SvgImage(corner, 8, small->size()));
  EXPECT_FALSE(SvgImage(corner, 8, small->size() - 1));
  const Result<std::string> large = SvgImage(board, 1, std::size_t{1} << 20);
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().Message(), "cannot draw the listing: the SVG would be larger than 1 MiB");
}

// The example's lines `copies` times over under new numbers, so that the listing runs
// over several pages.
ListingState LongListing(unsigned copies) {
  ListingState state;
  EXPECT_TRUE(LoadProgramFile(kExample.toStdString(), state.memoryImage, state.machineKind));
  MemoryImage& m = state.memoryImage;
  const unsigned prog = PeekWord(m, 23635), vars = PeekWord(m, 23627);
  std::vector<std::uint8_t> lines;
  for (unsigned copy = 0; copy < copies; ++copy)
    for (unsigned a = prog; a + 4 <= vars; a += 4 + PeekWord(m, static_cast<int>(a) + 2)) {
      const unsigned number = PeekWordBE(m, static_cast<int>(a)) + 1000 * copy;
      lines.push_back(static_cast<std::uint8_t>(number >> 8));
      lines.push_back(static_cast<std::uint8_t>(number));
      for (unsigned i = 2; i < 4 + PeekWord(m, static_cast<int>(a) + 2); ++i)
        lines.push_back(PeekByte(m, static_cast<int>(a + i)));
    }
  std::copy(lines.begin(), lines.end(), m.begin() + (prog - kImageBase));
  const unsigned end = prog + static_cast<unsigned>(lines.size());
  m[23627 - kImageBase] = static_cast<std::uint8_t>(end);
  m[23628 - kImageBase] = static_cast<std::uint8_t>(end >> 8);
  return state;
}

// `state`'s memory image as the file `name` in the output folder, for --image spectrum.
QString WriteMemoryImage(const ListingState& state, const QString& name) {
  const QString image = OutputDir() + QStringLiteral("/") + name;
  QFile file(image);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(state.memoryImage.data()),
             static_cast<qint64>(state.memoryImage.size()));
  return image;
}

// The converter's PDF is, page for page, what the desktop program prints to PDF.
TEST_F(ExportTest, ConverterPdfIsThePrintedPdf) {
  LISTORAMA_NEED_PEER(HavePoppler(), "poppler-utils");
  const ListingState state = LongListing(8);
  const QString image = WriteMemoryImage(state, QStringLiteral("long.mem"));

  for (const char* paper : {"a4", "letter"}) {
    SCOPED_TRACE(paper);
    const bool letter = std::string(paper) == "letter";
    // The desktop program: Print in variable column mode on a PDF printer of that paper.
    QWidget window;
    ListingView viewer(&window);
    QtRichPrinter printer(viewer, &window);
    SetUpPdfPrinter(printer.Printer(), PageSizeOf(letter ? PaperSize::Letter : PaperSize::A4));
    const QString printed = OutputDir() + QStringLiteral("/printed-%1.pdf").arg(paper);
    printer.Printer().setOutputFileName(printed);
    ListingState desktop = state;
    QtPrinterDevice device(printer.Printer());
    ASSERT_TRUE(desktop.options.resizemode);
    SetColumn32(desktop.options, PrinterColumnCount(device, printer, desktop.options.font));
    viewer.LoadDocument(ReadListingRtf(RenderListing(desktop)));
    ASSERT_GE(
        PrintDocument(*printer.PrintedDocument(viewer.Listing()), printer.Printer(), 1, nullptr)
            .pages,
        3);

    const QString converted = OutputDir() + QStringLiteral("/converted-%1.pdf").arg(paper);
    const Ran ran = RunProgram(kCli, {QStringLiteral("--image"), QStringLiteral("spectrum"), image,
                                      QStringLiteral("--paper"), QString::fromLatin1(paper),
                                      QStringLiteral("-o"), converted});
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    // Qt's start-up notes (no XDG_RUNTIME_DIR here) are not shown.
    EXPECT_FALSE(ran.err.contains("XDG_RUNTIME_DIR")) << ran.err.toStdString();
    EXPECT_FALSE(ran.err.contains("listorama-cli:")) << ran.err.toStdString();

    const std::vector<QImage> want = PageImages(printed), got = PageImages(converted);
    ASSERT_GE(want.size(), 3u);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(got[i] == want[i]) << "page " << i + 1;
  }
}

// A long listing drawn as PNG is the PDF's pages, one image each: as many, each holding the
// lines its page shows (the first read from the page's body by pdftotext), and each the
// same cells as the lines of one image of the whole.
TEST_F(ExportTest, PageImagesAreThePdfsPages) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  ListingState state = LongListing(8);
  const QString image = WriteMemoryImage(state, QStringLiteral("pages.mem"));
  // Fixed columns, so that the PDF lists the lines the images do.
  state.options.column32 = 24;
  state.options.resizemode = 0;
  const std::vector<std::string> lines = ReadListingRtf(RenderListing(state)).LineTexts();
  ASSERT_GT(lines.size(), 150u);
  const QStringList listing = {
      QStringLiteral("--image"),      QStringLiteral("spectrum"), image,
      QStringLiteral("--columns"),    QStringLiteral("24"),       QStringLiteral("--set"),
      QStringLiteral("resizemode=0"), QStringLiteral("--scale"),  QStringLiteral("1")};
  const QString dir = OutputDir() + QStringLiteral("/pages");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const auto run = [&](QStringList args) {
    const Ran ran = RunProgram(kCli, listing + args);
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
  };
  run({QStringLiteral("--page-lines"), QStringLiteral("100000"), QStringLiteral("-o"),
       dir + QStringLiteral("/whole.png")});
  const QImage whole(dir + QStringLiteral("/whole.png"));
  ASSERT_EQ(whole.height(), static_cast<int>(lines.size() + 2) * 8);

  for (const char* paper : {"a4", "letter"}) {
    SCOPED_TRACE(paper);
    const QString pdf = dir + QStringLiteral("/%1.pdf").arg(paper);
    run({QStringLiteral("--paper"), QString::fromLatin1(paper), QStringLiteral("-o"), pdf});
    run({QStringLiteral("--paper"), QString::fromLatin1(paper), QStringLiteral("-o"),
         dir + QStringLiteral("/%1.png").arg(paper)});
    const auto info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.out));
    ASSERT_TRUE(pages.hasMatch());
    const int count = pages.captured(1).toInt();
    ASSERT_GE(count, 3);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/%1.p%2.png").arg(paper).arg(count + 1)));
    // The page's body, in points: inside the print margins (25, 30, 15 and 25 mm).
    const QSizeF size =
        PageSizeOf(std::string(paper) == "letter" ? PaperSize::Letter : PaperSize::A4)
            .size(QPageSize::Point);
    const double mm = 72 / 25.4;
    std::size_t first = 0;
    int compared = 0;
    for (int page = 1; page <= count; ++page) {
      SCOPED_TRACE(page);
      const QImage drawn(dir + QStringLiteral("/%1.p%2.png").arg(paper).arg(page));
      ASSERT_FALSE(drawn.isNull());
      const std::size_t held = static_cast<std::size_t>(drawn.height() / 8 - 2);
      ASSERT_LE(first + held, lines.size());
      // The page's first line, as the PDF shows it: its text is the listing's bytes as
      // Latin-1.
      const Ran text = RunProgram(
          QStringLiteral("pdftotext"),
          {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
           QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), QStringLiteral("0"),
           QStringLiteral("-y"), QString::number(static_cast<int>(30 * mm + 1)),
           QStringLiteral("-W"), QString::number(static_cast<int>(size.width())),
           QStringLiteral("-H"), QString::number(static_cast<int>(size.height() - 55 * mm - 2)),
           QStringLiteral("-layout"), pdf, QStringLiteral("-")});
      const QString shown = QString::fromUtf8(text.out).section(QLatin1Char('\n'), 0, 0).trimmed();
      std::string want = lines[first];
      while (!want.empty() && static_cast<unsigned char>(want.back()) == kBlankGlyph)
        want.pop_back();  // the padding
      // Where the PDF's font keeps the byte as its character: not the graphics (0x80 on).
      if (std::all_of(want.begin(), want.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte >= 0x20 && byte <= 0x7E) || byte == kSeparatorGlyph || byte == kBlankGlyph;
          })) {
        EXPECT_EQ(shown.simplified().toStdString(),
                  QString::fromLatin1(want).simplified().toStdString());
        ++compared;
      }
      // The same cells as those lines of the whole listing.
      const int width = drawn.width() - 16, height = static_cast<int>(held) * 8;
      EXPECT_TRUE(drawn.copy(8, 8, width, height) ==
                  whole.copy(8, 8 + static_cast<int>(first) * 8, width, height));
      first += held;
    }
    EXPECT_EQ(first, lines.size());
    EXPECT_GE(compared, count / 2);  // the text of most pages' first lines was checked
  }
}

// Where page images go and when they are refused: numbered ".pN" after the name, after the
// program's number with --program all, in a batch's folder; never to standard output; and a
// single page past the image limit is refused as one image of the whole listing was.
TEST_F(ExportTest, PageImagesAreNamedByPageAndOnlyAPageTooLargeIsRefused) {
  const QString dir = OutputDir() + QStringLiteral("/page-names");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir + QStringLiteral("/in"));
  QDir().mkpath(dir + QStringLiteral("/one"));
  QFile::copy(kExample, dir + QStringLiteral("/in/game.z80"));
  const QString game = dir + QStringLiteral("/in/game.z80");
  const QStringList threeLines = {QStringLiteral("--page-lines"), QStringLiteral("3")};
  struct Case {
    const char* name;
    QStringList args;
    QStringList made;  // below dir
  };
  const Case cases[] = {
      {"one file",
       {game, QStringLiteral("-o"), dir + QStringLiteral("/one/x.svg")},
       {QStringLiteral("one/x.p1.svg"), QStringLiteral("one/x.p2.svg")}},
      {"--program all",
       {QStringLiteral("--program"), QStringLiteral("all"), game, QStringLiteral("--format"),
        QStringLiteral("png"), QStringLiteral("-o"), dir + QStringLiteral("/all/")},
       {QStringLiteral("all/game.1.p1.png"), QStringLiteral("all/game.1.p2.png")}},
      {"a batch",
       {QStringLiteral("-r"), dir + QStringLiteral("/in"), QStringLiteral("--format"),
        QStringLiteral("png"), QStringLiteral("-o"), dir + QStringLiteral("/batch")},
       {QStringLiteral("batch/game.p1.png"), QStringLiteral("batch/game.p2.png")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunProgram(
        kCli, QStringList{QStringLiteral("--page-lines"), QStringLiteral("12")} + c.args);
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    for (const QString& made : c.made)
      EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/") + made)) << made.toStdString();
    const QString third =
        QString(c.made.back()).replace(QStringLiteral(".p2."), QStringLiteral(".p3."));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/") + third)) << third.toStdString();
  }

  const Ran out = RunProgram(
      kCli, threeLines + QStringList{QStringLiteral("--format"), QStringLiteral("png"), game});
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(out.out.isEmpty());
  EXPECT_TRUE(out.err.contains("page images, which go to files: name them with -o"))
      << out.err.toStdString();

  // Some 330 lines at --scale 8 are past the limit as one image, not as pages (numbered up
  // to 40999, so listed with --all-lines).
  const QString image = WriteMemoryImage(LongListing(40), QStringLiteral("forty.mem"));
  const QStringList large = {
      QStringLiteral("--image"), QStringLiteral("spectrum"), image,
      QStringLiteral("--scale"), QStringLiteral("8"),        QStringLiteral("--all-lines")};
  const Ran whole = RunProgram(
      kCli, large + QStringList{QStringLiteral("--page-lines"), QStringLiteral("100000"),
                                QStringLiteral("-o"), dir + QStringLiteral("/whole.png")});
  EXPECT_EQ(whole.status, 1);
  EXPECT_TRUE(whole.err.contains("megapixels")) << whole.err.toStdString();
  const Ran pages = RunProgram(
      kCli, large + QStringList{QStringLiteral("-o"), dir + QStringLiteral("/long.png")});
  EXPECT_EQ(pages.status, 0) << pages.err.toStdString();
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/long.p6.png")));
}

// File > Export as PDF gives the converter's pages; Export as Image the viewer's listing.
TEST_F(ExportTest, DesktopExportsAsTheConverterDraws) {
  ListingState state;
  ASSERT_TRUE(LoadProgramFile(kExample.toStdString(), state.memoryImage, state.machineKind));
  AppWindow form(state);
  form.CreateDialogs();
  form.show();
  form.RefreshListing(RefreshKind::NewFile);
  ASSERT_GT(form.ListingPane->Listing().LineCount(), 10u);

  if (HavePoppler()) {
    QPrinter& printer = form.SharedPrinter();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString exported = OutputDir() + QStringLiteral("/exported.pdf"),
                  converted = OutputDir() + QStringLiteral("/exported-cli.pdf");
    const Status done = form.ExportPdf(exported.toStdString());
    ASSERT_TRUE(done) << done.error().Message();
    ASSERT_EQ(RunProgram(kCli, {kExample, QStringLiteral("-o"), converted}).status, 0);
    const std::vector<QImage> want = PageImages(converted), got = PageImages(exported);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(got[i] == want[i]) << "page " << i + 1;
  }

  const QString png = OutputDir() + QStringLiteral("/exported.png");
  ASSERT_TRUE(form.ExportImage(png.toStdString()));
  const ListingDocument& shown = form.ListingPane->Listing();
  std::size_t columns = 0;
  for (const std::string& line : shown.LineTexts()) columns = std::max(columns, line.size());
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(static_cast<int>(columns + 2) * 16,
                                static_cast<int>(shown.LineCount() + 2) * 16));
  const Rgb paper = UnpackColour(form.ListingPane->Background());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(paper.red, paper.green, paper.blue));
  const QString svg = OutputDir() + QStringLiteral("/exported.svg");
  ASSERT_TRUE(form.ExportImage(svg.toStdString()));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("<?xml"));
  // A folder that does not exist is reported, naming the file.
  const Status failed = form.ExportImage("/nonexistent-folder/x.png");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().Message().find("/nonexistent-folder/x.png"), std::string::npos);
  form.DeleteTemporaryFiles();
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// File > Export as Text writes what the converter writes for the same ending: text (inverse
// video marked on the ZX81), an HTML page, and BASIC text labelled by the tape's header. It
// writes over no program file.
TEST_F(ExportTest, DesktopExportsTextAsTheConverterWrites) {
  LISTORAMA_NEED_PEER(!FindProgram("zmakebas").empty(), "zmakebas");
  const QString tape = OutputDir() + QStringLiteral("/colours.tap");
  ASSERT_EQ(RunProgram(QStringLiteral("zmakebas"),
                       {QStringLiteral("-n"), QStringLiteral("colours"), QStringLiteral("-a"),
                        QStringLiteral("10"), QStringLiteral("-o"), tape,
                        QStringLiteral(LISTORAMA_SOURCE_DIR "/examples/colours.bas")})
                .status,
            0);
  const QString zx81 = QStringLiteral(LISTORAMA_SOURCE_DIR "/examples/inverse.p");
  for (const QString& input : {tape, zx81}) {
    SCOPED_TRACE(input.toStdString());
    ListingState state;
    AppWindow form(state);
    form.CreateDialogs();
    form.OpenProgramFile(input.toStdString());
    // The listing as the viewer shows it, in 40 columns here, not as wide as the window.
    state.options.resizemode = 0;
    SetColumn32(state.options, 40);
    form.RefreshListing(RefreshKind::KeepView);
    ASSERT_GT(form.ListingPane->Listing().LineCount(), 1u);
    for (const char* ending : {".txt", ".html", ".bas"}) {
      const QString exported = OutputDir() + QStringLiteral("/exported") + QLatin1String(ending),
                    converted = OutputDir() + QStringLiteral("/converted") + QLatin1String(ending);
      const Status done = form.ExportText(exported.toStdString());
      ASSERT_TRUE(done) << done.error().Message();
      ASSERT_EQ(RunProgram(kCli, {QStringLiteral("--columns"), QStringLiteral("40"), input,
                                  QStringLiteral("-o"), converted})
                    .status,
                0);
      const QByteArray want = FileBytes(converted);
      EXPECT_FALSE(want.isEmpty());
      EXPECT_EQ(FileBytes(exported), want) << ending;
    }
    if (input == tape) {  // the label from the tape's header
      EXPECT_TRUE(FileBytes(OutputDir() + QStringLiteral("/exported.bas"))
                      .startsWith("# name \"colours   \"\n# LINE 10\n"));
    }
    const QByteArray program = FileBytes(input);
    const Status refused = form.ExportText(input.toStdString());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().Message().find("it is the program file"), std::string::npos);
    EXPECT_FALSE(form.ExportImage(input.toStdString()));
    EXPECT_EQ(FileBytes(input), program);
    form.DeleteTemporaryFiles();
  }
}

TEST_F(ExportTest, ConverterPdfEmbedsTheFontAndCarriesTheText) {
  LISTORAMA_NEED_PEER(HavePoppler(), "poppler-utils");
  const QString pdf = OutputDir() + QStringLiteral("/colours.pdf");
  ASSERT_EQ(RunProgram(kCli, {kExample, QStringLiteral("-o"), pdf}).status, 0);
  const Ran fonts = RunProgram(QStringLiteral("pdffonts"), {pdf});
  EXPECT_TRUE(QString::fromUtf8(fonts.out).contains(
      QRegularExpression(QStringLiteral("ZXSpectrum-Regular\\s.*\\syes\\s"))))
      << fonts.out.toStdString();
  const Ran text = RunProgram(QStringLiteral("pdftotext"),
                              {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const QString words = QString::fromUtf8(text.out).simplified();
  EXPECT_TRUE(words.contains(QStringLiteral("10\u00AFREM Listorama colour sampler")))
      << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Page 1")));
}

TEST_F(ExportTest, ConverterImagesHaveTheSizeOfTheListing) {
  ListingState state;
  ASSERT_TRUE(LoadProgramFile(kExample.toStdString(), state.memoryImage, state.machineKind));
  const ListingDocument listing = ReadListingRtf(RenderListing(state));
  std::size_t columns = 0;
  for (const std::string& line : listing.LineTexts()) columns = std::max(columns, line.size());
  const int width = static_cast<int>(columns + 2) * 8,
            height = static_cast<int>(listing.LineCount() + 2) * 8;
  for (int scale = 1; scale <= 3; ++scale) {
    SCOPED_TRACE(scale);
    const QString png = OutputDir() + QStringLiteral("/colours-%1.png").arg(scale);
    const Ran ran = RunProgram(kCli, {kExample, QStringLiteral("--scale"), QString::number(scale),
                                      QStringLiteral("-o"), png});
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    const QImage image(png);
    EXPECT_EQ(image.size(), QSize(width * scale, height * scale));
    const Rgb paper = UnpackColour(PaperColour(state));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(paper.red, paper.green, paper.blue));
  }
}

TEST_F(ExportTest, SvgOpensInABrowser) {
  const std::string chromium = FindProgram("chromium");
  LISTORAMA_NEED_PEER(!chromium.empty(), "chromium");
  const QString svg = OutputDir() + QStringLiteral("/colours.svg");
  const QString shot = OutputDir() + QStringLiteral("/colours-svg-shot.png");
  QFile::remove(shot);
  ASSERT_EQ(RunProgram(kCli, {kExample, QStringLiteral("--scale"), QStringLiteral("1"),
                              QStringLiteral("-o"), svg})
                .status,
            0);
  // This test's own PNG: ctest may run the other image tests later or at the same time.
  const QString png = OutputDir() + QStringLiteral("/colours-svg-reference.png");
  ASSERT_EQ(RunProgram(kCli, {kExample, QStringLiteral("--scale"), QStringLiteral("1"),
                              QStringLiteral("-o"), png})
                .status,
            0);
  const QImage drawn(png);
  ASSERT_FALSE(drawn.isNull());
  // No network here: without these switches the browser waits on refused connections of its
  // own. The sandbox will not start as root, and only then is it turned off.
  QStringList args = {
      QStringLiteral("--headless"),
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-component-update"),
      QStringLiteral("--disable-sync"),
      QStringLiteral("--disable-quic"),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--user-data-dir=") + OutputDir() + QStringLiteral("/chromium-profile"),
      QStringLiteral("--hide-scrollbars"),
      QStringLiteral("--screenshot=") + shot,
      QStringLiteral("--window-size=%1,%2").arg(drawn.width()).arg(drawn.height()),
      QUrl::fromLocalFile(svg).toString()};
  if (geteuid() == 0) args.prepend(QStringLiteral("--no-sandbox"));
  const Ran ran = RunProgram(QString::fromStdString(chromium), args);
  const QImage seen(shot);
  ASSERT_FALSE(seen.isNull()) << ran.err.toStdString();
  // The browser's picture is the converter's PNG, pixel for pixel where both are drawn.
  int differing = 0;
  for (int y = 0; y < std::min(seen.height(), drawn.height()); ++y)
    for (int x = 0; x < std::min(seen.width(), drawn.width()); ++x)
      differing += seen.pixelColor(x, y).rgb() != drawn.pixelColor(x, y).rgb();
  EXPECT_EQ(differing, 0);
}

TEST_F(ExportTest, BatchDrawsEveryFileOnSeveralJobs) {
  const QString in = OutputDir() + QStringLiteral("/batch-in"),
                out = OutputDir() + QStringLiteral("/batch-out");
  QDir(in).removeRecursively();
  QDir(out).removeRecursively();
  QDir().mkpath(in);
  for (int i = 1; i <= 6; ++i) QFile::copy(kExample, in + QStringLiteral("/game%1.z80").arg(i));
  for (const char* format : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(format);
    const Ran ran = RunProgram(
        kCli, {QStringLiteral("-r"), in, QStringLiteral("-o"), out, QStringLiteral("--format"),
               QString::fromLatin1(format), QStringLiteral("-j"), QStringLiteral("4")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    const QStringList made = QDir(out).entryList({QStringLiteral("*.") + format}, QDir::Files);
    EXPECT_EQ(made.size(), 6);
    // The same input drawn on any job gives the same image (a PDF carries its time).
    if (std::string(format) == "pdf") continue;
    const auto bytes = [&](const QString& name) {
      QFile f(out + QStringLiteral("/") + name);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray first = bytes(made.front());
    EXPECT_FALSE(first.isEmpty());
    for (const QString& name : made) EXPECT_EQ(bytes(name), first) << name.toStdString();
  }
}

// A PDF was drawn through a file in the temporary folder: one cut short there (a full disk)
// was written out anyway, without its end, and the run said all was well. Now only the
// output itself needs room, and an output that cannot be written whole is not written.
TEST_F(ExportTest, PdfIsWrittenWholeOrNotAtAll) {
  const QString image = WriteMemoryImage(LongListing(8), QStringLiteral("long-limited.mem"));
  // Every file the run writes stops at 16 KB, as on a full disk; a pipe does not.
  constexpr rlim_t kLimit = 16384;
  const auto limited = [] {
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the run
  };
  const QStringList draw = {QStringLiteral("--image"), QStringLiteral("spectrum"), image,
                            QStringLiteral("--format"), QStringLiteral("pdf")};
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  const Ran piped = RunProgram(kCli, draw, environment, limited);
  EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
  EXPECT_GT(static_cast<rlim_t>(piped.out.size()), kLimit);
  EXPECT_TRUE(piped.out.endsWith("\n%%EOF\n")) << piped.out.right(64).toStdString();

  const QString cut = OutputDir() + QStringLiteral("/cut-short.pdf");
  QFile::remove(cut);
  const Ran filed =
      RunProgram(kCli, draw + QStringList{QStringLiteral("-o"), cut}, environment, limited);
  EXPECT_NE(filed.status, 0);
  EXPECT_TRUE(filed.err.contains("cannot write " + cut.toUtf8() + ": File too large"))
      << filed.err.toStdString();
  EXPECT_FALSE(QFile::exists(cut));
  EXPECT_EQ(QDir(OutputDir())
                .entryList({QStringLiteral(".lrma-*")}, QDir::Files | QDir::Hidden)
                .join(u' ')
                .toStdString(),
            "");
}

// Each PDF was drawn through a named file in the temporary folder, which an interrupt left
// behind. Nothing is made there now: the run below is interrupted once anything appears
// there, or else runs to its end.
TEST_F(ExportTest, PdfMakesNothingInTheTemporaryFolder) {
  const QString image = WriteMemoryImage(LongListing(8), QStringLiteral("long-watched.mem"));
  const QString temporaries = OutputDir() + QStringLiteral("/watched-tmp");
  QDir(temporaries).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(temporaries));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(
      inotify_add_watch(watch, temporaries.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO), 0);
  // The files made there, directories (Qt's runtime folder) aside.
  QStringList made;
  const auto look = [&] {
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
      for (char* at = events; at < events + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (!(event->mask & IN_ISDIR) && event->len > 0)
          made << QString::fromLocal8Bit(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    return !made.isEmpty();
  };

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporaries);
  environment.insert(QStringLiteral("TMP"), temporaries);
  const QString pdf = OutputDir() + QStringLiteral("/watched.pdf");
  QFile::remove(pdf);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(kCli, {QStringLiteral("--image"), QStringLiteral("spectrum"), image,
                       QStringLiteral("-o"), pdf});
  ASSERT_TRUE(process.waitForStarted());
  while (!process.waitForFinished(10))
    if (look()) {
      kill(static_cast<pid_t>(process.processId()), SIGTERM);
      process.waitForFinished();
      break;
    }
  look();
  close(watch);
  EXPECT_EQ(made.join(u' ').toStdString(), "");
  EXPECT_EQ(QDir(temporaries).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(pdf));
}

// The batch's threads are not Qt's: drawing on them made Qt warn of its timers, several
// lines for every PDF, burying the run's own messages.
TEST_F(ExportTest, PdfBatchOnManyJobsSaysOnlyWhatItDid) {
  const QString out = OutputDir() + QStringLiteral("/many-jobs");
  QDir(out).removeRecursively();
  const ListingState state = LongListing(8);
  QStringList args = {QStringLiteral("--image"),  QStringLiteral("spectrum"),
                      QStringLiteral("-o"),       out,
                      QStringLiteral("--format"), QStringLiteral("pdf"),
                      QStringLiteral("-j"),       QStringLiteral("8")};
  for (int i = 1; i <= 12; ++i)
    args << WriteMemoryImage(state, QStringLiteral("many-%1.mem").arg(i));
  // Under the leak checker, without its own report of the suppressions it used.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(
      QStringLiteral("LSAN_OPTIONS"),
      environment.value(QStringLiteral("LSAN_OPTIONS")) + QStringLiteral(":print_suppressions=0"));
  const Ran ran = RunProgram(kCli, args, environment);
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err.toStdString(), "listorama-cli: 12 converted, 0 failed\n");
  EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 12);
}

}  // namespace
}  // namespace listorama
