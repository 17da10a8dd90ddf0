// The main window's refresh cycle: regenerates the listing after every change, loads it
// into the viewer, keeps the BASIC line that was at the top of the view at the top, and
// works out how many columns fit the viewer. Plain C++ over the viewer and measuring
// interfaces, so that it runs against a fake viewer as well as the real one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/Result.h"
#include "engine/Interface.h"
#include "platform/ListingViewer.h"
#include "platform/MeasuringSurface.h"

namespace listorama {

enum class RefreshKind : std::int32_t { KeepView = 0, NewFile = 1 };

class RefreshCycle {
 public:
  // All three must outlive the cycle.
  RefreshCycle(ListingState& state, ListingViewer& viewer, MeasuringSurface& surface);
  ~RefreshCycle();
  RefreshCycle(const RefreshCycle&) = delete;
  RefreshCycle& operator=(const RefreshCycle&) = delete;

  // charWidth = the width of a listing character as engine/ListingFont.h measures it
  // (bold when `bold`).
  void MeasureScreenFont(bool bold);

  // Converts the listing and shows it; KeepView scrolls back to the BASIC line that was at
  // the top, NewFile shows the listing from its first line. In variable column mode the
  // column count follows the viewer's width, and a load that shows or hides the scroll bar
  // is done once more at the new width. When the listing cannot be written or read back,
  // the viewer keeps what it showed and the failure is returned.
  Status RefreshListing(RefreshKind kind);

  // Finds the BASIC line at the top of the view (topLineNumber, -1 when none) and how many
  // view lines into it the view starts (topLineOffset, halved rounding up when `shrunk`).
  // View line 0 is never examined.
  void CaptureTopLine(bool shrunk);

  // Notes the BASIC line at the top of the view as it is now, before the viewer re-wraps
  // its text or shows another listing (the printer's): the next CaptureTopLine takes this
  // place instead of reading the view it finds then. A place already held is kept.
  void HoldTopLine();
  // Drops a held place that no refresh is coming for.
  void ForgetHeldTopLine() { held_.reset(); }

  // Scrolls the freshly loaded viewer to the first view line of BASIC line topLineNumber
  // plus topLineOffset; stays at the top when there is no such line or it is not above 0.
  void RestoreTopLine();

  // Loads the listing file into the viewer and clears its modified flag; a file that
  // cannot be read leaves the viewer as it was.
  Status LoadListingFile();
  // ConvertListing, then LoadListingFile: the listing as the options now ask, in the
  // viewer, without anything else the refresh does.
  Status ConvertAndLoad();
  // ConvertAndLoad for a listing shown only for a while (printing): the place in the
  // screen listing is held for the RefreshListing(KeepView) that puts it back.
  Status LoadInterimListing();

  // Scrolls the viewer to the first view line of BASIC line `number`, or of the first line
  // numbered above it; false, and nothing moves, when the listing has no such line.
  bool ShowBasicLine(std::int32_t number);

  // Columns that fit the viewer: (client width - 3) / charWidth, truncated toward zero.
  int ColumnsForClientWidth() const;

  // The window was resized (the caller checks that it is visible and enabled). Refreshes
  // when the column count changed and is at least six; for fewer than six it returns the
  // window width that makes the viewer six columns plus 3 pixels wide (the resize to it
  // refreshes). Nothing happens unless resizemode is set. Fails when the refresh did. A
  // place held while the viewer re-wrapped is kept for the refresh and dropped otherwise.
  Result<std::optional<int>> FormResize(int windowWidth);

  // A view line that starts a BASIC line: its fifth character is kSeparatorGlyph, or
  // the next view line begins with it (the separator wrapped over).
  bool StartsBasicLine(int line) const;
  // The number at the start of a view line after spaces and non-breaking spaces.
  static std::int32_t LineNumberOf(const std::string& text);

  // Window state.
  float charWidth = 0;
  std::int32_t columnCount = 0;
  std::int32_t previousColumnCount = 0;
  std::int32_t topLineNumber = -1;
  std::int32_t topLineOffset = 0;

 private:
  // A BASIC line number and how many view lines below its first one the view starts.
  struct TopLine {
    std::int32_t number = -1;
    std::int32_t offset = 0;
  };
  TopLine FindTopLine() const;
  Status Refresh(RefreshKind kind);
  void SetColumnsFromViewer();

  ListingState& state_;
  ListingViewer& viewer_;
  MeasuringSurface& surface_;
  std::optional<TopLine> held_;
};

}  // namespace listorama
