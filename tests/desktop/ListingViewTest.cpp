// The painted listing viewer on its own: its wrapping against Qt's own text layout, the
// mouse and keys of a read-only viewer, the context menu, the find bar's search over it,
// and a scroll bar that is placed at once even before the window is shown.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "document/TextRender.h"
#include "platform/qt/FindBar.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/ListingLayout.h"
#include "platform/qt/ListingView.h"
#include "platform/qt/TextDocumentBuilder.h"
#include "support/QtTestApp.h"

namespace listorama::test {
namespace {

// One paragraph per string, its lines split at '\n', each line one run in the default style.
ListingDocument Listing(const std::vector<std::string>& paragraphs) {
  ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  for (const std::string& text : paragraphs) {
    Paragraph paragraph;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find('\n', start);
      Line line;
      const std::string part = text.substr(start, end - start);
      if (!part.empty()) line.runs.push_back({part, {}});
      paragraph.lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    doc.paragraphs.push_back(paragraph);
  }
  return doc;
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(std::to_string(10 * n) + "\xAFPRINT \"LINE\"");
  return lines;
}

// Where Qt's text layout (as a text edit wraps: at word boundaries or anywhere) cuts `text`.
std::vector<int> QtCuts(const QString& text, const QFont& font, const QPaintDevice& device,
                        double width) {
  QTextLayout layout(text, font, const_cast<QPaintDevice*>(&device));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<int> cuts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    cuts.push_back(line.textStart() + line.textLength());
  }
  layout.endLayout();
  return cuts;
}

TEST(ListingLayout, WrapsWhereQtsTextLayoutWraps) {
  TestApp();
  QImage device(10, 10, QImage::Format_RGB32);
  const QFont font = ListingScreenFont();
  const double cell = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('A'));
  // Words, spaces, non-breaking spaces, punctuation and the separator, in random lines.
  const std::string alphabet = "AAAAB1   \xA0\xA0-,:;\"()\xAF";
  std::mt19937 random(17);  // fixed: a failure repeats
  for (int round = 0; round < 2000; ++round) {
    std::string text(1 + random() % 60, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const double width = static_cast<int>(4 + random() % 12) * cell;
    std::string hex;
    for (const char c : text)
      hex += QString::asprintf("%02x ", static_cast<unsigned char>(c)).toStdString();
    SCOPED_TRACE(testing::Message() << hex << "in " << width / cell << " cells");
    ListingLayout layout;
    const ListingDocument doc = Listing({text});
    layout.SetListing(doc, font, device, 96 / 72.0);
    layout.Layout(width);
    std::vector<int> cuts;
    for (const ViewLine& line : layout.Lines()) cuts.push_back(line.first + line.count);
    const QString latin1 = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    ASSERT_EQ(cuts, QtCuts(latin1, font, device, width));
  }
}

// Line heights and places as Qt's document layout gives them for the same runs: a larger
// size, an empty line after it, the paragraph's spacing, a raised annotation over small text.
TEST(ListingLayout, LinesStandWhereQtsDocumentLayoutPutsThem) {
  TestApp();
  QImage device(10, 10, QImage::Format_RGB32);
  ListingDocument doc = Listing({"A\n", "B", "C\n\nD", ""});
  RunStyle large, small, annotation;  // annotation: as the writer sets an actual number
  large.fontSize = 36;
  small.fontSize = 12;
  annotation.fontSize = 18;
  annotation.superscript = true;
  doc.paragraphs[0].lines[0].runs.push_back({"L", large});
  doc.paragraphs[0].spaceAfter = 120;  // 6 points
  doc.paragraphs[1].lines[0].runs = {{"B", small}, {"[1]", annotation}};
  doc.paragraphs[2].lines[0].runs = {{"C", small}};
  doc.paragraphs[2].lines[2].runs = {{"D", large}};
  ListingLayout layout;
  layout.SetListing(doc, ListingScreenFont(), device, 96 / 72.0);
  layout.Layout(0);

  QTextDocument qt;
  PrepareListingDocument(qt, ListingScreenFont());
  BuildTextDocument(doc, qt, ListingScreenFont(), 96 / 72.0);
  qt.documentLayout()->setPaintDevice(&device);
  std::vector<std::tuple<double, double, double>> want, got;  // top, height, width
  for (QTextBlock block = qt.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* lines = block.layout();
    for (int i = 0; i < lines->lineCount(); ++i)
      want.emplace_back(lines->position().y() + lines->lineAt(i).y(), lines->lineAt(i).height(),
                        lines->lineAt(i).naturalTextWidth());
  }
  for (const ViewLine& line : layout.Lines()) got.emplace_back(line.top, line.height, line.width);
  EXPECT_EQ(got, want);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_GT(std::get<1>(got[2]), std::get<1>(got[3]));  // the annotation stands above
  EXPECT_EQ(layout.Height(), qt.size().height());
  EXPECT_EQ(layout.Text(), QStringLiteral("AL\n\nB[1]\nC\n\nD\n"));
  EXPECT_EQ(layout.Place(3).paragraph, 0u);
  EXPECT_EQ(layout.Place(4).paragraph, 1u);
  EXPECT_EQ(layout.Place(4).offset, 0u);
}

// Random listings of mixed styles wrapped at random widths: every view line where Qt's
// document layout (as the text edit showed listings) puts it, as tall and as wide.
TEST(ListingLayout, MixedStylesWrapAndStackAsQtsDocumentLayout) {
  TestApp();
  QImage device(10, 10, QImage::Format_RGB32);
  std::vector<RunStyle> styles(6);
  styles[1].bold = true;
  styles[2].fontSize = 36;
  styles[3].fontSize = 12;
  styles[4].fontSize = 18;
  styles[4].superscript = true;
  styles[5].italic = true;
  const std::string alphabet = "AB1  \xA0:\"-\xAF";
  std::mt19937 random(4);
  for (int round = 0; round < 150; ++round) {
    ListingDocument doc;
    doc.fontName = "ZX Spectrum";
    for (int p = 1 + static_cast<int>(random() % 4); p > 0; --p) {
      Paragraph paragraph;
      paragraph.spaceAfter = random() % 2 ? 120 : 0;
      for (int l = 1 + static_cast<int>(random() % 3); l > 0; --l) {
        Line line;
        for (int r = static_cast<int>(random() % 4); r > 0; --r) {
          std::string text(1 + random() % 12, ' ');
          for (char& c : text) c = alphabet[random() % alphabet.size()];
          const RunStyle& style = styles[random() % styles.size()];
          if (!line.runs.empty() && line.runs.back().style == style)
            line.runs.back().text += text;
          else
            line.runs.push_back({text, style});
        }
        paragraph.lines.push_back(line);
      }
      doc.paragraphs.push_back(paragraph);
    }
    const double width = static_cast<int>(60 + random() % 300);
    SCOPED_TRACE(testing::Message() << "round " << round << " width " << width);
    ListingLayout layout;
    layout.SetListing(doc, ListingScreenFont(), device, 96 / 72.0);
    layout.Layout(width);
    QTextDocument qt;
    PrepareListingDocument(qt, ListingScreenFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qt.setDefaultTextOption(option);
    BuildTextDocument(doc, qt, ListingScreenFont(), 96 / 72.0);
    qt.documentLayout()->setPaintDevice(&device);
    qt.setTextWidth(width);
    // A line cut at a wrap keeps its width unchecked: only unwrapped lines have a scroll
    // bar to set, and Qt measures the ink of a cut line's last glyph by chance (from the
    // glyph that did not fit when the words before and after the cut are in two styles).
    std::vector<std::tuple<double, double, double, std::string>> want, got;
    std::vector<bool> cut;
    for (QTextBlock block = qt.begin(); block.isValid(); block = block.next()) {
      const QTextLayout* lines = block.layout();
      for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        QString text = block.text().mid(line.textStart(), line.textLength());
        cut.push_back(i + 1 < lines->lineCount() && !text.endsWith(QChar::LineSeparator));
        if (text.endsWith(QChar::LineSeparator)) text.chop(1);
        want.emplace_back(lines->position().y() + line.y(), line.height(),
                          cut.back() ? -1 : line.naturalTextWidth(), text.toLatin1().toStdString());
      }
    }
    for (const ViewLine& line : layout.Lines())
      got.emplace_back(line.top, line.height, line.width, layout.Bytes(line));
    for (std::size_t i = 0; i < got.size() && i < cut.size(); ++i)
      if (cut[i]) std::get<2>(got[i]) = -1;
    ASSERT_EQ(got, want);
  }
}

// The pixels themselves: a listing of every look a listing uses (colours, paper, bold
// keywords, inverse as italic, an actual number in superscript, a wrapped line) drawn by
// the layout and by Qt's document layout of the same runs.
TEST(ListingLayout, DrawsThePixelsQtsDocumentLayoutDraws) {
  TestApp();
  ListingDocument doc;
  doc.fontName = "ZX Spectrum";
  doc.colours = {{}, {false, 0, 0, 205}, {false, 205, 205, 0}};
  RunStyle keyword, ink, inverse, number;
  keyword.bold = true;
  ink.foreground = 1;
  ink.highlight = 2;
  inverse.italic = true;
  number.fontSize = 18;
  number.superscript = true;
  Paragraph first;
  first.lines.push_back({{{"  10\xAF", {}},
                          {"PRINT ", keyword},
                          {"\"HI\"", ink},
                          {";1", {}},
                          {"[1]", number},
                          {": ", {}},
                          {"REM", keyword},
                          {" INVERSE", inverse}}});
  first.lines.push_back({{{"   20\xAFSTOP", {}}}});
  first.spaceAfter = 120;
  Paragraph second;
  second.lines.push_back({{{"  30\xAF", {}}, {"GO TO ", keyword}, {"10", {}}, {"[10]", number}}});
  doc.paragraphs = {first, second};
  const double width = 300;

  const auto blank = [] {
    QImage image(320, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  };
  QImage ours = blank();
  {
    ListingLayout layout;
    layout.SetListing(doc, ListingScreenFont(), ours, ours.logicalDpiY() / 72.0);
    layout.Layout(width);
    QPainter painter(&ours);
    for (const ViewLine& line : layout.Lines())
      layout.Draw(painter, line, 0, line.count, Qt::black, nullptr, nullptr);
  }
  QImage qts = blank();
  {
    QTextDocument qt;
    PrepareListingDocument(qt, ListingScreenFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qt.setDefaultTextOption(option);
    BuildTextDocument(doc, qt, ListingScreenFont(), qts.logicalDpiY() / 72.0);
    qt.documentLayout()->setPaintDevice(&qts);
    qt.setTextWidth(width);
    ASSERT_GT(qt.begin().layout()->lineCount(), 2);  // the first line wraps
    QPainter painter(&qts);
    qt.drawContents(&painter);
  }
  if (ours == qts) return;
  const QString dir = QStringLiteral(LISTORAMA_BINARY_DIR "/snapshots");
  QDir().mkpath(dir);
  ours.save(dir + QStringLiteral("/layout-ours.png"));
  qts.save(dir + QStringLiteral("/layout-qt.png"));
  ADD_FAILURE() << "the drawings differ: see layout-ours.png and layout-qt.png in "
                << dir.toStdString();
}

class ListingViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestApp(); }  // before the fixture's view is made
  void SetUp() override {
    view.resize(400, 200);
    view.show();
    QObject::connect(&view, &ListingView::copyAvailable,
                     [this](bool available) { signalled.push_back(available); });
  }

  // The middle of character `column` of view line `line`, in viewport coordinates.
  QPoint At(int line, int column) const {
    return view.CharacterRect(Position(line, column)).center();
  }
  int Position(int line, int column) const {
    int position = 0;
    for (int i = 0; i < line; ++i) position += static_cast<int>(view.LineText(i).size()) + 1;
    return position + column;
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(view.viewport(), &event);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
  }
  QString Selected() const {
    return view.Text().mid(view.SelectionStart(), view.SelectionEnd() - view.SelectionStart());
  }

  ListingView view;
  std::vector<bool> signalled;
};

TEST_F(ListingViewTest, MouseSelectsByClickDragShiftClickAndDoubleClick) {
  view.LoadDocument(Listing({"10\xAFPRINT HELLO", "20\xAFGO TO 10"}));
  Mouse(QEvent::MouseButtonPress, At(0, 3));
  Mouse(QEvent::MouseMove, At(1, 3) + QPoint(6, 0));  // past the middle of "G"
  Mouse(QEvent::MouseButtonRelease, At(1, 4));
  EXPECT_EQ(Selected(), QStringLiteral("PRINT HELLO\n20\xAFG"));
  EXPECT_EQ(signalled, std::vector<bool>{true});

  Mouse(QEvent::MouseButtonPress, At(0, 9), Qt::ShiftModifier);  // the anchor stays
  Mouse(QEvent::MouseButtonRelease, At(0, 9));
  EXPECT_EQ(Selected(), QStringLiteral("PRINT "));

  Mouse(QEvent::MouseButtonPress, At(1, 1));  // a click drops it
  Mouse(QEvent::MouseButtonRelease, At(1, 1));
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ(signalled, (std::vector<bool>{true, false}));

  Mouse(QEvent::MouseButtonDblClick, At(0, 11));
  EXPECT_EQ(Selected(), QStringLiteral("HELLO"));
  view.LoadDocument(Listing({"30"}));  // a new listing has no selection
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ(signalled, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ListingViewTest, KeysScrollSelectAllAndCopy) {
  const std::vector<std::string> lines = Numbered(100);
  view.LoadDocument(Listing(lines));
  QScrollBar& bar = *view.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  Key(Qt::Key_Down);  // 20 pixels, as a text edit steps, the wheel three times that
  EXPECT_EQ(bar.value(), 20);
  EXPECT_EQ(view.FirstVisibleLine(), 1);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(bar.value(), bar.singleStep() + bar.pageStep());
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar.value(), bar.maximum());
  Key(Qt::Key_Up);
  EXPECT_EQ(bar.value(), bar.maximum() - bar.singleStep());
  Key(Qt::Key_Home);
  EXPECT_EQ(view.FirstVisibleLine(), 0);

  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text().toStdString(), RenderText(view.Listing()));
  EXPECT_TRUE(mime->hasHtml());
}

TEST_F(ListingViewTest, ContextMenuOffersCopyAndSelectAll) {
  view.LoadDocument(Listing({"10\xAFSTOP"}));
  const auto menuItems = [this] {
    QStringList items;
    QTimer::singleShot(0, [&items] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (!action->isSeparator())
          items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    return items;
  };
  EXPECT_EQ(menuItems(),
            (QStringList{QStringLiteral("&Copy (off)"), QStringLiteral("Select All")}));
  view.SelectAll();
  EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select All")}));
}

// The find bar ignores case, finds a non-breaking space as a space, and scrolls the match
// into sight; going back from the first match wraps round to the last.
TEST_F(ListingViewTest, FindBarSearchesTheViewersTextAndShowsTheMatch) {
  std::vector<std::string> lines = Numbered(100);
  lines[79] = "800\xAFREM\xA0the end";
  view.LoadDocument(Listing(lines));
  QWidget parent;
  FindBar bar(view, &parent);
  bar.Open();
  bar.Text->setText(QStringLiteral("rem THE"));
  EXPECT_EQ(bar.MatchCount(), 1);
  EXPECT_EQ(Selected(), QStringLiteral("REM the"));
  const int line = view.FirstVisibleLine();
  EXPECT_GT(line, 60);
  EXPECT_LE(line, 79);
  EXPECT_TRUE(view.viewport()->rect().contains(view.CharacterRect(view.SelectionStart())));

  bar.Text->setText(QStringLiteral("print"));
  EXPECT_EQ(bar.MatchCount(), 99);
  view.Select(0, 0);
  EXPECT_TRUE(bar.FindNext(true));
  EXPECT_EQ(view.Place(view.SelectionStart()).paragraph, 99u);
}

// The find bar's marks were yellow, the colour of PAPER 6: a frame in the system's
// highlight colour marks a match instead, leaving its cells' own colours as they are.
TEST_F(ListingViewTest, MatchesAreFramedNotPainted) {
  view.LoadDocument(Listing({"10\xAFREM A B", "20\xAFSTOP"}));
  view.SetMatches({{Position(0, 7), 3}});  // "A B"
  view.viewport()->repaint();
  const QImage shown = view.viewport()->grab().toImage();
  const QColor frame = view.palette().color(QPalette::Active, QPalette::Highlight);
  const QRect space = view.CharacterRect(Position(0, 8));  // inside the match
  const QRect outside = view.CharacterRect(Position(0, 6));
  EXPECT_EQ(shown.pixelColor(space.center()), shown.pixelColor(outside.center()));
  const QRect first = view.CharacterRect(Position(0, 7));
  EXPECT_EQ(shown.pixelColor(first.left(), first.center().y()), frame);
  EXPECT_EQ(shown.pixelColor(space.center().x(), first.top()), frame);
  EXPECT_NE(shown.pixelColor(outside.center().x(), outside.top()), frame);
}

TEST(FindInListing, MatchesRunOnOverTheRowsOfALineOnly) {
  using Matches = std::vector<std::pair<int, int>>;
  const struct {
    const char* text;
    std::vector<int> rowBreaks;  // positions of the '\n's that break one line into rows
    const char* pattern;
    std::size_t limit;
    Matches expected;
  } cases[] = {
      {"RAND\nOMIZE", {4}, "randomize", 10, {{0, 10}}},
      {"INK 0:\nCLS", {6}, "0: CLS", 10, {{4, 6}}},  // the wrap took the space
      {"INK 0:\nCLS", {6}, "0:CLS", 10, {{4, 6}}},
      {"A:\n B", {2}, "A: B", 10, {{0, 5}}},  // the space is the next row's
      {"AB\nCD", {}, "BC", 10, {}},           // a line's end is no row break
      {"AB\nCD", {}, "B C", 10, {}},
      {"aaaa", {}, "aa", 10, {{0, 2}, {2, 2}}},
      {"aaaa", {}, "a", 1, {{0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    const QString text = QString::fromLatin1(c.text);
    std::vector<bool> breaks(static_cast<std::size_t>(text.size()), false);
    for (const int at : c.rowBreaks) breaks[static_cast<std::size_t>(at)] = true;
    EXPECT_EQ(FindInListing(text, breaks, QString::fromLatin1(c.pattern), c.limit), c.expected);
  }
}

// A listing loaded before the window is shown already has its scroll bar and its width.
TEST(ListingView, HiddenViewPlacesItsScrollBarAtOnce) {
  TestApp();
  ListingView view;
  view.resize(400, 200);
  view.LoadDocument(Listing({"10\xAFREM"}));
  const int width = view.ClientWidth();
  EXPECT_GT(width, 390);  // the view's width less its frame
  view.LoadDocument(Listing(std::vector<std::string>(50, "10\xAFREM")));
  EXPECT_LT(view.ClientWidth(), width);
  EXPECT_GT(view.LineCount() * 16, view.viewport()->height());
  view.LoadDocument(Listing({"10\xAFREM"}));
  EXPECT_EQ(view.ClientWidth(), width);
}

}  // namespace
}  // namespace listorama::test
