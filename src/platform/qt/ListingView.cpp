#include "platform/qt/ListingView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "document/ClipboardHtml.h"
#include "document/TextRender.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/ReducedMotion.h"
#include "platform/qt/TextDocumentBuilder.h"

namespace listorama {
namespace {

// How thick the frame round a find bar's match is drawn. A frame, not a colour: any fill
// would be one of the listing's own INK or PAPER colours to someone.
constexpr int kMatchFrame = 2;
// How often a drag beyond the edge scrolls on, in milliseconds.
constexpr int kAutoScrollInterval = 50;
// Pixels an arrow key or a wheel line scrolls, as a text edit scrolls them.
constexpr int kScrollStep = 20;

// Decides how far a double click extends: letters, digits and underscores hold together, so
// `loop_1` is taken whole.
bool IsWordCharacter(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

ListingView::ListingView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(ListingScreenFont());
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Listing"));
  // Files dropped on the viewer are meant for the main window.
  setAcceptDrops(false);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  QPalette p = palette();
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
  // Comes after the text colour is set: it starts from the current palette and changes only the
  // base colour.
  SetBackground(background_);
  // Both bars start hidden and Arrange switches them on itself, since whether one is needed
  // depends on a layout that the bar in turn changes.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Even with no document loaded the layout gets its one empty view line here, which the methods
  // that index Lines() rely on.
  SetUpLayout();
  Arrange();
}

void ListingView::LoadDocument(ListingDocument document) {
  listing_ = std::move(document);
  copyMarks_ = InverseStyle::None;
  markedListing_ = {};
  shownShapes_ = udgShapes_;
  SetUpLayout();
  SetUpFlash();
  matches_.clear();
  anchor_ = cursor_ = 0;
  dragging_ = false;
  autoScroll_.stop();
  SelectionChanged();
  // The scroll bars show or hide at once, so the client width and the view lines are
  // final when the caller asks.
  Arrange();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void ListingView::SetInverseMarks(InverseStyle style, ListingDocument marked) {
  copyMarks_ = style;
  markedListing_ = style == InverseStyle::None ? ListingDocument{} : std::move(marked);
}

void ListingView::SetUpFlash() {
  flashSwapped_ = false;
  if (layout_.HasFlash() && !MotionReduced())
    flashTimer_.start(kFlashInterval, this);
  else
    flashTimer_.stop();
}

void ListingView::StepFlash() {
  if (!flashTimer_.isActive()) return;
  flashSwapped_ = !flashSwapped_;
  viewport()->update();
}

// Must run after each change of listing_, and be followed by Arrange: SetListing measures styles
// but cuts no lines. The -1 equals neither a viewport width nor the 0 of no wrapping, so the next
// Arrange is sure to lay out.
void ListingView::SetUpLayout() {
  layout_.SetListing(listing_, font(), *viewport(), logicalDpiY() / 72.0);
  laidOutWrap_ = -1;
}

void ListingView::Arrange() {
  // Changing a bar's policy or sending a resize comes back through resizeEvent; the flag stops
  // that from starting a second Arrange inside this one.
  arranging_ = true;
  // A hidden scroll area places its viewport and bars only when it is resized: the client
  // width must be right before the window is first shown too (a file named on the command
  // line).
  const auto place = [this] {
    // sendEvent delivers before it returns, so the viewport size read next is already the new one;
    // a posted event would come too late.
    if (isVisible()) return;
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);
  };
  place();
  // Showing a scroll bar narrows or lowers the viewport, which may call for the other one;
  // each pass can only add what the last one needed, so this settles.
  for (int pass = 0; pass < 4; ++pass) {
    // The lines depend on the wrap width alone: a change of height, or a scroll bar shown
    // while nothing wraps, leaves them as they are.
    const int wrapWidth = wrap_ ? viewport()->width() : 0;
    // With wrapping, text 900 high in a viewport 600 high and 400 wide turns the vertical bar on.
    // If the bar takes 15 pixels, the second pass cuts the lines again at 385, finds the same bars
    // needed and stops.
    if (wrapWidth != laidOutWrap_) {
      layout_.Layout(wrapWidth);
      laidOutWrap_ = wrapWidth;
    }
    const bool vertical = layout_.Height() > viewport()->height();
    const bool horizontal = !wrap_ && layout_.Width() > viewport()->width();
    // Checked after Layout, so leaving here means the lines were cut for the viewport width that
    // stays.
    if (vertical == verticalShown_ && horizontal == horizontalShown_) break;
    verticalShown_ = vertical;
    horizontalShown_ = horizontal;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    place();
  }
  arranging_ = false;
  QScrollBar* v = verticalScrollBar();
  // Rounding up keeps the last fraction of a pixel within reach: a height of 900.4 in a viewport
  // of 600 gives a maximum of 301. Text that fits gives 0.
  v->setRange(0, std::max(0, static_cast<int>(std::ceil(layout_.Height())) - viewport()->height()));
  v->setPageStep(viewport()->height());
  v->setSingleStep(kScrollStep);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(
      0,
      wrap_ ? 0 : std::max(0, static_cast<int>(std::ceil(layout_.Width())) - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(kScrollStep);
  viewport()->update();
}

int ListingView::FirstVisibleLine() const {
  return layout_.LineAtY(verticalScrollBar()->value());
}

int ListingView::LineCount() const {
  return static_cast<int>(layout_.Lines().size());
}

std::string ListingView::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return layout_.Bytes(layout_.Lines()[static_cast<std::size_t>(line)]);
}

std::size_t ListingView::ParagraphOf(int line) const {
  return layout_.ParagraphOfLine(line);
}

int ListingView::FirstLineOf(std::size_t paragraph) const {
  return layout_.FirstLineOfParagraph(paragraph);
}

// A negative count scrolls up. The target is clamped to existing lines, and the bar's own maximum
// may stop the view before a line near the end reaches the top.
void ListingView::ScrollLines(int count) {
  const auto& lines = layout_.Lines();
  const int target = std::clamp(FirstVisibleLine() + count, 0, LineCount() - 1);
  // Rounded up so that the line is the first one whose bottom lies below the top edge.
  verticalScrollBar()->setValue(
      static_cast<int>(std::ceil(lines[static_cast<std::size_t>(target)].top)));
}

int ListingView::ClientWidth() const {
  return viewport()->width();
}

// The packed value is kept beside the palette because SelectionMimeData writes it into the copied
// HTML.
void ListingView::SetBackground(std::int32_t packedColour) {
  background_ = packedColour;
  QPalette p = palette();
  const Rgb c = UnpackColour(packedColour);
  p.setColor(QPalette::Base, QColor(c.red, c.green, c.blue));
  setPalette(p);
}

void ListingView::SetScrollBars(bool verticalOnly) {
  if (wrap_ == verticalOnly) return;
  // Called while wrap_ and the view lines are still the old ones, so the callback can note what is
  // at the top before Arrange cuts them anew.
  BeforeRewrap();
  wrap_ = verticalOnly;
  Arrange();
}

void ListingView::BeforeRewrap() {
  if (beforeRewrap_) beforeRewrap_();
}

void ListingView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (arranging_) return;  // the scroll bars are being set; Arrange lays out itself
  // The viewport already has its new width, but layout_ still holds the old lines. Without
  // wrapping a resize leaves the lines alone, so there is nothing to announce.
  if (wrap_ && viewport()->width() != laidOutWrap_) BeforeRewrap();
  Arrange();
}

// Repaints everything instead of shifting pixels, as paintEvent reads the scroll values afresh.
void ListingView::scrollContentsBy(int, int) {
  viewport()->update();
}

void ListingView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  painter.translate(-scroll);
  const QRect exposed = event->rect().translated(scroll);
  const QColor text = palette().color(QPalette::Text);
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const CellColours selected{palette().color(group, QPalette::HighlightedText),
                             palette().color(group, QPalette::Highlight)};
  const QColor matchFrame = palette().color(QPalette::Active, QPalette::Highlight);
  const UdgShapes* udgs = shownShapes_ ? &*shownShapes_ : nullptr;
  const int from = SelectionStart(), to = SelectionEnd();
  const auto& lines = layout_.Lines();
  // Over the runs' own colours: the find bar's matches, then the selection on top.
  const auto mark = [&](const ViewLine& line, int start, int end, const CellColours& colours) {
    const int a = std::max(start, line.position) - line.position;
    const int b = std::min(end, line.position + line.count) - line.position;
    if (a < b) layout_.Draw(painter, line, a, b, text, &colours, udgs);
  };
  for (auto i = static_cast<std::size_t>(layout_.LineAtY(exposed.top()));
       i < lines.size() && lines[i].top <= exposed.bottom(); ++i) {
    const ViewLine& line = lines[i];
    layout_.Draw(painter, line, 0, line.count, text, nullptr, udgs, flashSwapped_,
                 palette().color(QPalette::Base));
    const int lineEnd = line.position + line.count;
    auto match = std::lower_bound(
        matches_.begin(), matches_.end(), line.position,
        [](const std::pair<int, int>& m, int position) { return m.first + m.second <= position; });
    for (; match != matches_.end() && match->first < lineEnd; ++match) {
      // The part of the match on this row; a match that runs on is framed on each row.
      const int a = std::max(match->first, line.position) - line.position;
      const int b = std::min(match->first + match->second, lineEnd) - line.position;
      if (a >= b) continue;
      const QRectF cells(QPointF(layout_.XOf(line, a), line.top),
                         QPointF(layout_.XOf(line, b), line.top + line.height));
      painter.setPen(QPen(matchFrame, kMatchFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(cells.adjusted(kMatchFrame / 2.0, kMatchFrame / 2.0, -kMatchFrame / 2.0,
                                      -kMatchFrame / 2.0));
    }
    if (from == to) continue;
    mark(line, from, to, selected);
    // A selected paragraph end shows as a space's width of selection after the text, as a
    // text edit shows it; a line end within a paragraph shows nothing.
    const bool endsParagraph = lineEnd < Text().size() &&
                               (i + 1 == lines.size() || lines[i + 1].position > lineEnd) &&
                               Place(lineEnd).paragraph != Place(lineEnd + 1).paragraph;
    if (endsParagraph && from <= lineEnd && lineEnd < to)
      painter.fillRect(QRectF(layout_.XOf(line, line.count), line.top,
                              fontMetrics().horizontalAdvance(' '), line.height),
                       selected.paper);
  }
}

void ListingView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  // One step per notch (120 eighths of a degree); touchpads send it in pieces.
  wheelAngle_ += event->angleDelta().y();
  // Division truncates towards zero and the remainder keeps its sign: three turns of 50 make one
  // step and leave 30, and -150 makes one step back and leaves -30.
  const int steps = wheelAngle_ / 120;
  wheelAngle_ -= steps * 120;
  if (steps != 0 && zoom_) zoom_(steps);
}

// Takes viewport pixels, also outside the viewport: above the text the first line answers, below
// it the last, which lets a drag go on past the edges.
int ListingView::PositionAt(QPoint point) const {
  const double x = point.x() + horizontalScrollBar()->value();
  const double y = point.y() + verticalScrollBar()->value();
  const ViewLine& line = layout_.Lines()[static_cast<std::size_t>(layout_.LineAtY(y))];
  return line.position + layout_.IndexAt(line, x);
}

// The anchor is the fixed end and `position` the moving one, so the anchor may be the larger. Both
// are clamped to the text.
void ListingView::Select(int anchor, int position) {
  const int end = static_cast<int>(Text().size());
  anchor_ = std::clamp(anchor, 0, end);
  cursor_ = std::clamp(position, 0, end);
  SelectionChanged();
}

void ListingView::SelectionChanged() {
  viewport()->update();
  // Listeners hear only of a change between some selection and none, not of each step of a drag.
  // The new state is stored before the signal goes out.
  if (HasSelection() == hadSelection_) return;
  hadSelection_ = HasSelection();
  emit copyAvailable(hadSelection_);
}

void ListingView::SelectAll() {
  Select(0, static_cast<int>(Text().size()));
}

void ListingView::CopySelection() {
  // Without a selection the clipboard keeps what it had. Otherwise it takes ownership of the data.
  if (QMimeData* mime = SelectionMimeData()) QApplication::clipboard()->setMimeData(mime);
}

// Scrolls vertically just far enough to show the whole line, and not at all if it is in view.
void ListingView::EnsureVisible(int position) {
  const auto& lines = layout_.Lines();
  const ViewLine& line = lines[static_cast<std::size_t>(layout_.LineOfPosition(position))];
  QScrollBar* v = verticalScrollBar();
  if (line.top < v->value())
    v->setValue(static_cast<int>(std::floor(line.top)));
  else if (line.Bottom() > v->value() + viewport()->height())
    v->setValue(static_cast<int>(std::ceil(line.Bottom())) - viewport()->height());
  QScrollBar* h = horizontalScrollBar();
  const double x = layout_.XOf(line, position - line.position);
  if (x < h->value())
    h->setValue(static_cast<int>(std::floor(x)));
  else if (x > h->value() + viewport()->width())
    h->setValue(static_cast<int>(std::ceil(x)) - viewport()->width() / 2);
}

// The result is in viewport coordinates. `position` must be that of a character in its line, as
// the right edge is the boundary after it; at a wrap that is the first character of the next line.
QRect ListingView::CharacterRect(int position) const {
  const ViewLine& line =
      layout_.Lines()[static_cast<std::size_t>(layout_.LineOfPosition(position))];
  const double left = layout_.XOf(line, position - line.position);
  const double right = layout_.XOf(line, position - line.position + 1);
  return QRectF(left - horizontalScrollBar()->value(), line.top - verticalScrollBar()->value(),
                right - left, line.height)
      .toRect();
}

void ListingView::SetMatches(std::vector<std::pair<int, int>> matches) {
  // paintEvent searches the matches by bisection, so they must be in order.
  std::sort(matches.begin(), matches.end());
  matches_ = std::move(matches);
  viewport()->update();
}

QMimeData* ListingView::SelectionMimeData() const {
  if (!HasSelection()) return nullptr;
  const int from = SelectionStart(), to = SelectionEnd();
  // The marks take no place of their own: the marked listing's positions are the view's.
  const ListingDocument& source = copyMarks_ == InverseStyle::None ? listing_ : markedListing_;
  const ListingDocument part = SliceDocument(source, Place(from), Place(to));
  std::string text = RenderText(part, copyMarks_);
  // A part that ends within a line has no line end of its own.
  if (to < Text().size() && Text()[to] != QLatin1Char('\n') && !text.empty() && text.back() == '\n')
    text.pop_back();
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(text));
  // Without the listing's paper, as printing puts it: a document has its own.
  const Rgb paper = UnpackColour(background_);
  mime->setHtml(QString::fromStdString(RenderClipboardHtml(
      part, ColourEntry{false, paper.red, paper.green, paper.blue}, copyMarks_)));
  return mime;
}

std::unique_ptr<QTextDocument> ListingView::TextDocument(bool paper) const {
  return TextDocumentOf(listing_, paper);
}

std::unique_ptr<QTextDocument> ListingView::TextDocumentOf(const ListingDocument& listing,
                                                           bool paper) const {
  auto doc = std::make_unique<QTextDocument>();
  PrepareListingDocument(*doc, font());
  const std::optional<ColourEntry> listingPaper = paper ? std::nullopt : ListingPaperOf(listing);
  BuildTextDocument(listingPaper ? WithoutPaper(listing, *listingPaper) : listing, *doc, font(),
                    logicalDpiY() / 72.0, shownShapes_ ? &*shownShapes_ : nullptr);
  return doc;
}

void ListingView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const int at = PositionAt(event->position().toPoint());
  // With Shift the old anchor stays and the selection stretches to the click; otherwise both ends
  // meet there, which clears it.
  Select(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
  dragging_ = true;
  event->accept();
}

void ListingView::DragTo(QPoint point) {
  Select(anchor_, PositionAt(point));
  const bool outside = !viewport()->rect().contains(point);
  // A running timer is left alone: restarting it at each mouse move would keep putting off its
  // next tick.
  if (outside && !autoScroll_.isActive())
    autoScroll_.start(kAutoScrollInterval, this);
  else if (!outside)
    autoScroll_.stop();
}

void ListingView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  DragTo(event->position().toPoint());
  event->accept();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  autoScroll_.stop();
  // Where the system has one, the selection is also what a middle click pastes.
  QClipboard* clipboard = QApplication::clipboard();
  // An empty selection yields no data, so a plain click leaves the earlier middle-click contents
  // in place.
  if (clipboard->supportsSelection())
    if (QMimeData* mime = SelectionMimeData()) clipboard->setMimeData(mime, QClipboard::Selection);
  event->accept();
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const QString& text = Text();
  const int at = PositionAt(event->position().toPoint());
  // The click gives a boundary between characters, so the word is grown both ways from it. In `LD
  // abc`, a click between `a` and `b` is position 4 and selects 3 to 6; one after the `c` finds
  // the same word by going left.
  int start = at, end = at;
  while (start > 0 && IsWordCharacter(text[start - 1])) --start;
  while (end < text.size() && IsWordCharacter(text[end])) ++end;
  if (start == end && end < text.size()) ++end;  // not in a word: the character
  Select(start, end);
  // Otherwise moving the mouse before the button is released would replace the word with a drag
  // selection.
  dragging_ = false;
  event->accept();
}

void ListingView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == flashTimer_.timerId()) {
    StepFlash();
    return;
  }
  if (event->timerId() != autoScroll_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  QScrollBar* v = verticalScrollBar();
  if (point.y() < 0) v->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() >= viewport()->height()) v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QScrollBar* h = horizontalScrollBar();
  if (point.x() < 0) h->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.x() >= viewport()->width()) h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  DragTo(point);
}

void ListingView::keyPressEvent(QKeyEvent* event) {
  // Qt compares a key event with a standard key here, so the platform's own shortcuts for it
  // match.
  if (event == QKeySequence::Copy) {
    CopySelection();
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    switch (event->key()) {
      case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
      case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
      case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
      case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
      case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
      case Qt::Key_PageDown:
      case Qt::Key_Space:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
      case Qt::Key_Home:
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        h->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
      case Qt::Key_End:
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
      default:
        // Returns before accept() below, leaving the base class to decide whether the key is
        // passed on.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
  }
  event->accept();
}

void ListingView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, [this] { CopySelection(); });
  copy->setShortcut(QKeySequence::Copy);
  // Set once as the menu opens, which is enough because the menu is built anew for each request.
  copy->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* all = menu.addAction(QStringLiteral("Select All"), this, [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(!Text().isEmpty());
  menu.exec(event->globalPos());
}

void ListingView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();  // the selection in the active colours
}

void ListingView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // paintEvent picks the selection colours by focus, so losing it calls for a repaint too.
  viewport()->update();
}

}  // namespace listorama
