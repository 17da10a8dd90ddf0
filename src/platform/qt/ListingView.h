// The listing viewer of the main window (ListingPane): a read-only scroll area that paints
// a ListingDocument's runs itself and answers the ListingViewer questions about its lines.
//
// Only the lines in sight are drawn, and laying out is adding up cells of the monospaced
// listing font (ListingLayout), so that loading and scrolling a long listing costs little.
// The view owns what a text control would give: the selection (mouse, Shift+click, double
// click for a word), copying it as text and HTML, Ctrl+A, the context menu, the keys of a
// read-only viewer (arrows, Page Up/Down, Home/End with or without Ctrl), the find bar's
// marked matches, and the text document that printing lays out the same runs in.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ListingViewer.h"
#include "platform/qt/ListingLayout.h"

class QMimeData;
class QTextDocument;

namespace listorama {

class ListingView : public QAbstractScrollArea, public ListingViewer {
  Q_OBJECT

 public:
  // The view's font is the listing font, 16 pixels high; vertical scroll bar only.
  explicit ListingView(QWidget* parent = nullptr);

  void LoadDocument(ListingDocument document) override;
  void SetUdgShapes(const std::optional<UdgShapes>& shapes) override { udgShapes_ = shapes; }

  void SetInverseMarks(InverseStyle style, ListingDocument marked) override;
  // Nothing to do: the view never changes its text.
  void ClearModified() override {}
  int FirstVisibleLine() const override;
  int LineCount() const override;
  std::string LineText(int line) const override;
  std::size_t ParagraphOf(int line) const override;
  int FirstLineOf(std::size_t paragraph) const override;
  void ScrollLines(int count) override;
  int ClientWidth() const override;
  void SetBackground(std::int32_t packedColour) override;
  void SetScrollBars(bool verticalOnly) override;
  void SetBeforeRewrap(std::function<void()> handler) override {
    beforeRewrap_ = std::move(handler);
  }
  void SelectAll() override;
  void CopySelection() override;

  std::int32_t Background() const { return background_; }
  // What the last load showed, and the UDG shapes it was drawn with.
  const ListingDocument& Listing() const { return listing_; }
  const std::optional<UdgShapes>& UdgShapesShown() const { return shownShapes_; }
  // Ctrl+wheel calls `handler` with whole steps, up positive, instead of scrolling.
  void SetZoomHandler(std::function<void(int steps)> handler) { zoom_ = std::move(handler); }

  // The text as copying and searching see it, one character per position: line and
  // paragraph ends as line feeds, non-breaking spaces as spaces, other bytes as Latin-1.
  const QString& Text() const { return layout_.Text(); }
  // The paragraph and offset of a position of Text().
  TextPosition Place(int position) const { return layout_.Place(position); }
  // Selects from `anchor` to `position` (clamped to the text); equal: nothing selected.
  void Select(int anchor, int position);
  int SelectionStart() const { return std::min(anchor_, cursor_); }
  int SelectionEnd() const { return std::max(anchor_, cursor_); }
  bool HasSelection() const { return anchor_ != cursor_; }
  // Scrolls as little as needed to show the character at `position`.
  void EnsureVisible(int position);
  // Where the character at `position` is drawn, in viewport coordinates.
  QRect CharacterRect(int position) const;
  // Marks the find bar's matches (start, length), dropped by the next load.
  void SetMatches(std::vector<std::pair<int, int>> matches);
  int MatchCount() const { return static_cast<int>(matches_.size()); }

  // The selected part of the listing as UTF-8 text (the converter's --format text, inverse
  // video marked as SetInverseMarks says) and as HTML that pastes into editors line by line
  // with the same characters (ClipboardHtml.h); nullptr when nothing is selected.
  QMimeData* SelectionMimeData() const;
  // The listing as a Qt text document in the screen's fonts and colours, the UDG shapes
  // drawn as shown: what printing and the preview lay out on the page. Without `paper` the
  // listing's paper is left out (WithoutPaper), its text on the page's white.
  std::unique_ptr<QTextDocument> TextDocument(bool paper = true) const;
  // The same for another listing (the printer's, made at its column count), in the fonts
  // and UDG shapes of the one shown.
  std::unique_ptr<QTextDocument> TextDocumentOf(const ListingDocument& listing,
                                                bool paper = true) const;
  // FLASH: while the listing shown has flashing cells and the desktop does not ask for less
  // motion (ReducedMotion.h), a timer swaps their ink and paper every FlashInterval()
  // milliseconds. StepFlash is one tick of it; it does nothing while the timer is off.
  bool FlashRunning() const { return flashTimer_.isActive(); }
  int FlashInterval() const { return kFlashInterval; }
  void StepFlash();
  // How the runs of `style` are drawn; nullptr for a style the listing does not use.
  const CellStyle* StyleShown(const RunStyle& style) const { return layout_.FindStyle(style); }

 signals:
  // The selection became non-empty (true) or empty (false).
  void copyAvailable(bool available);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A new width re-wraps the text: the handler sees the view lines first.
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // Measures the listing for the layout; the next Arrange lays it out whatever the width.
  void SetUpLayout();
  // Lays the text out at the viewport's width and shows the scroll bars it needs.
  void Arrange();
  void BeforeRewrap();
  int PositionAt(QPoint point) const;
  void SelectionChanged();
  // Moves the selection's free end to `point`, scrolling when it is outside the viewport.
  void DragTo(QPoint point);
  // Starts or stops the FLASH timer for the listing just loaded.
  void SetUpFlash();

  static constexpr int kFlashInterval = 320;  // 16 frames of the machine's 50 Hz

  ListingDocument listing_;  // what the last load showed
  ListingLayout layout_;
  std::int32_t background_ = 0xFFFFFF;
  std::optional<UdgShapes> udgShapes_;    // for the next load
  std::optional<UdgShapes> shownShapes_;  // of the last load
  InverseStyle copyMarks_ = InverseStyle::None;
  ListingDocument markedListing_;  // listing_ with inverse runs marked, for copyMarks_
  std::function<void()> beforeRewrap_;
  std::function<void(int)> zoom_;
  int wheelAngle_ = 0;  // Ctrl+wheel turned short of a whole step
  bool wrap_ = true;
  bool verticalShown_ = false;
  bool horizontalShown_ = false;
  bool arranging_ = false;
  int laidOutWrap_ = -1;  // the wrap width of the view lines; -1: none since the last load
  int anchor_ = 0;
  int cursor_ = 0;
  bool hadSelection_ = false;
  bool dragging_ = false;
  QBasicTimer autoScroll_;
  QBasicTimer flashTimer_;
  bool flashSwapped_ = false;                 // the flashing cells are drawn swapped
  std::vector<std::pair<int, int>> matches_;  // sorted by start
};

}  // namespace listorama
