// What the main window, the dialogs and printing need of the read-only listing viewer.
//
// A "view line" is a line as the viewer lays it out on screen: a listing line that the
// viewer has to wrap counts as two or more view lines, so that line tests and scroll
// amounts agree with what the user sees. Line text is given as 8-bit bytes, the listing
// font's code points (0xA0 non-breaking space, 0xAF the separator after a line number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "document/TextRender.h"
#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"

namespace listorama {

class ListingViewer {
 public:
  virtual ~ListingViewer() = default;

  // Replaces what is shown by `document`, laid out at once and shown from its top.
  virtual void LoadDocument(ListingDocument document) = 0;
  // The shapes the next LoadDocument draws the user-defined graphics with, their letters
  // kept as the text that is copied; nullopt: the listing font's lettered cells. A viewer
  // that cannot draw them shows the cells.
  virtual void SetUdgShapes(const std::optional<UdgShapes>& shapes) { (void)shapes; }
  // What copying the document just loaded marks as inverse video: `marked` is that listing
  // again with its inverse runs marked (\ul), and `style` how the text shows them. Until
  // it is given, or with InverseStyle::None, copies mark nothing.
  virtual void SetInverseMarks(InverseStyle style, ListingDocument marked) {
    (void)style, (void)marked;
  }
  // Marks the content as unmodified.
  virtual void ClearModified() = 0;

  // Index of the topmost view line shown (0 at the top of the text).
  virtual int FirstVisibleLine() const = 0;
  // Number of view lines; an empty viewer has one empty line.
  virtual int LineCount() const = 0;
  // The characters of view line `line` without its line end; "" outside 0 .. LineCount()-1.
  virtual std::string LineText(int line) const = 0;
  // The paragraph of the document loaded that view line `line` shows (part of), clamped
  // to the view lines there are; 0 for an empty document.
  virtual std::size_t ParagraphOf(int line) const = 0;
  // The first view line of paragraph `paragraph` of the document loaded; the last view
  // line for a paragraph past its end.
  virtual int FirstLineOf(std::size_t paragraph) const = 0;
  // Scrolls by `count` view lines (down when positive) from the current position; the
  // viewer stops at either end of the text.
  virtual void ScrollLines(int count) = 0;

  // Width in pixels of the area the text is laid out in (without scroll bar and frame).
  virtual int ClientWidth() const = 0;
  // Plain background behind the text; a packed colour, red in the low byte.
  virtual void SetBackground(std::int32_t packedColour) = 0;
  // true: a vertical scroll bar only, long lines wrap at the viewer's width;
  // false: both scroll bars, lines are never wrapped by the viewer.
  virtual void SetScrollBars(bool verticalOnly) = 0;
  // `handler` runs just before the viewer lays the text it shows out again at another
  // width of its own accord (it was resized, or SetScrollBars changed the wrapping), while
  // its view lines are still those the user saw.
  virtual void SetBeforeRewrap(std::function<void()> handler) = 0;

  virtual void SelectAll() = 0;
  // Copies the selection to the clipboard.
  virtual void CopySelection() = 0;
};

}  // namespace listorama
