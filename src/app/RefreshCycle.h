// The main window's refresh cycle: regenerates the listing model after every change, loads
// it into the viewer, keeps the BASIC line that was at the top of the view at the top, and
// works out how many columns fit the viewer. The RTF document written with the model is kept
// in memory and goes to the listing file only when something outside asks for the file.
// Plain C++ over the viewer and measuring interfaces, so that it runs against a fake viewer
// as well as the real one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "engine/ListingDocument.h"
#include "engine/ListingState.h"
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
  // is done once more at the new width.
  void RefreshListing(RefreshKind kind);

  // Finds the BASIC line at the top of the view (topLineNumber, -1 when none) and how many
  // view lines into it the view starts (topLineOffset, halved rounding up when `shrunk`).
  // View line 0 is never examined.
  void CaptureTopLine(bool shrunk);

  // Notes the BASIC line at the top of the view as it is now, before the viewer re-wraps
  // its text: the next CaptureTopLine takes this place instead of reading the view it finds
  // then. A place already held is kept.
  void HoldTopLine();
  // Drops a held place that no refresh is coming for.
  void ForgetHeldTopLine() { held_.reset(); }

  // Scrolls the freshly loaded viewer to the first view line of BASIC line topLineNumber
  // plus topLineOffset; stays at the top when there is no such line or it is not above 0.
  void RestoreTopLine();

  // The listing as the options now ask, made in memory and loaded into the viewer (its
  // modified flag cleared), without anything else the refresh does.
  void ConvertAndLoad();
  // Writes the RTF document of the listing last loaded to state.listingFile (created or
  // truncated), for Save and the outside programs, which take the file.
  Status WriteListingFile() const;
  // The listing as the viewer would show it, made with `columns` as the column count
  // (nullopt: the options' own), for printing: the state's options are left as they are.
  ListingDocument ShownListing(std::optional<std::int32_t> columns) const;

  // Scrolls the viewer to the first view line of BASIC line `number`, or of the first line
  // numbered above it; false, and nothing moves, when the listing has no such line.
  bool ShowBasicLine(std::int32_t number);

  // Columns that fit the viewer: (client width - 3) / charWidth, truncated toward zero.
  int ColumnsForClientWidth() const;

  // The window was resized (the caller checks that it is visible and enabled). Refreshes
  // when the column count changed and is at least six; for fewer than six it returns the
  // window width that makes the viewer six columns plus 3 pixels wide (the resize to it
  // refreshes). Nothing happens unless resizemode is set. A place held while the viewer
  // re-wrapped is kept for the refresh and dropped otherwise.
  std::optional<int> FormResize(int windowWidth);

  // The BASIC line number that view line `line` starts, nullopt when it starts none: the
  // first view line of a paragraph of the listing shown that lists a BASIC line.
  std::optional<std::int32_t> BasicLineStartedAt(int line) const;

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
  void Refresh(RefreshKind kind);
  void SetColumnsFromViewer();
  // Loads `document` and notes the BASIC line of each of its paragraphs.
  void Show(ListingDocument document);

  ListingState& state_;
  ListingViewer& viewer_;
  MeasuringSurface& surface_;
  std::optional<TopLine> held_;
  std::vector<std::optional<std::int32_t>> numbers_;  // BasicLineOf each paragraph shown
};

}  // namespace listorama
