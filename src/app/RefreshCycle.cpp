#include "app/RefreshCycle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/FileUtil.h"
#include "document/ListingModel.h"
#include "document/ListingOutputs.h"
#include "document/ShownListing.h"
#include "engine/ProgramArea.h"

namespace listorama {
namespace {

constexpr int kMinimumColumns = 6;
// A load that shows or hides the scroll bar is repeated at the new width; the second load
// settles it, the bound only keeps a misbehaving viewer from looping.
constexpr int kMaxReloads = 3;

std::int32_t Truncate(double value) {
  if (!std::isfinite(value)) return value > 0 ? INT32_MAX : (value < 0 ? INT32_MIN : 0);
  return static_cast<std::int32_t>(
      std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

RefreshCycle::RefreshCycle(ListingState& state, ListingViewer& viewer, MeasuringSurface& surface)
    : state_(state), viewer_(viewer), surface_(surface) {
  // Once the viewer has re-wrapped the old text at a new width, its top view line belongs
  // to another BASIC line; the place must be taken while the lines are still those shown.
  viewer_.SetBeforeRewrap([this] { HoldTopLine(); });
}

RefreshCycle::~RefreshCycle() {
  viewer_.SetBeforeRewrap(nullptr);
}

void RefreshCycle::MeasureScreenFont(bool bold) {
  // Sizes outside the menu's three measure as the nearest of them, never overflowing.
  surface_.SetFont(kListingFontFamily, MeasuringPoints(std::clamp(state_.options.font, 0, 2)),
                   bold);
  charWidth = static_cast<float>(surface_.TextWidth(MeasuringSample())) /
              static_cast<float>(kMeasuringCount);
}

int RefreshCycle::ColumnsForClientWidth() const {
  if (charWidth == 0) return 0;  // nothing measured yet: no column limit
  return Truncate(static_cast<double>(viewer_.ClientWidth() - 3) / static_cast<double>(charWidth));
}

void RefreshCycle::SetColumnsFromViewer() {
  columnCount = ColumnsForClientWidth();
  SetColumn32(state_.options, columnCount);
}

void RefreshCycle::Show(ListingDocument document) {
  // Seen on screen and on paper with each number's annotation on one row; the saved
  // document keeps the rows it was written with.
  KeepAnnotationsWhole(document);
  numbers_.clear();
  numbers_.reserve(document.paragraphs.size());
  for (const Paragraph& paragraph : document.paragraphs) numbers_.push_back(BasicLineOf(paragraph));
  viewer_.LoadDocument(std::move(document));
}

void RefreshCycle::ConvertAndLoad() {
  ListingDocument document = ListingModel(state_, InverseStyle::None);
  viewer_.SetUdgShapes(state_.options.udgshapes ? ProgramUdgShapes(state_) : std::nullopt);
  if (ProgramAreaOf(state_.memoryImage, state_.machineKind) == ProgramArea::Empty) {
    // The document keeps the engine's message for an empty program, which would say its
    // system variables are invalid; the viewer shows no lines, and the window says why.
    document.paragraphs.clear();
  }
  Show(std::move(document));
  // Copies mark inverse video as the text output does (a ZX81's), from the listing written
  // once more with the marks; the shown listing never has them.
  if (const InverseStyle marks = TextInverseStyle(std::nullopt, state_.machineKind);
      marks != InverseStyle::None) {
    ListingState copy = state_;
    ListingDocument marked = ListingModel(copy, marks);
    KeepAnnotationsWhole(marked);  // its rows must be those shown
    viewer_.SetInverseMarks(marks, std::move(marked));
  }
  viewer_.ClearModified();
}

Status RefreshCycle::WriteListingFile() const {
  std::FILE* f = OpenFile(state_.listingFile, "wb");
  if (!f) return Error::FromErrno("cannot write the listing", state_.listingFile);
  // Written from the state the shown listing was made of, only when a command needs the
  // file: the refresh itself never makes the RTF.
  ListingState copy = state_;
  const std::string rtf = RenderListing(copy);
  const bool written = std::fwrite(rtf.data(), 1, rtf.size(), f) == rtf.size();
  if (std::fclose(f) != 0 || !written)
    return Error::FromErrno("cannot write the listing", state_.listingFile);
  return {};
}

ListingDocument RefreshCycle::ShownListing(std::optional<std::int32_t> columns) const {
  ListingState copy = state_;
  if (columns) SetColumn32(copy.options, *columns);
  ListingDocument document = ListingModel(copy, InverseStyle::None);
  KeepAnnotationsWhole(document);
  return document;
}

void RefreshCycle::RefreshListing(RefreshKind kind) {
  Refresh(kind);
  // Loads re-wrap too; only a place held before the refresh counts.
  ForgetHeldTopLine();
}

void RefreshCycle::Refresh(RefreshKind kind) {
  const bool resize = state_.options.resizemode != 0;
  if (resize) SetColumnsFromViewer();
  int notedWidth = viewer_.ClientWidth();
  if (kind == RefreshKind::KeepView) CaptureTopLine(previousColumnCount > columnCount);
  previousColumnCount = columnCount;
  ConvertAndLoad();
  for (int reload = 0; resize && viewer_.ClientWidth() != notedWidth && reload < kMaxReloads;
       ++reload) {
    SetColumnsFromViewer();
    notedWidth = viewer_.ClientWidth();
    previousColumnCount = columnCount;
    ConvertAndLoad();
  }
  if (kind == RefreshKind::KeepView) RestoreTopLine();
  viewer_.SetBackground(PaperColour(state_));
}

std::optional<std::int32_t> RefreshCycle::BasicLineStartedAt(int line) const {
  if (line < 0 || line >= viewer_.LineCount()) return std::nullopt;
  const std::size_t paragraph = viewer_.ParagraphOf(line);
  if (paragraph >= numbers_.size() || viewer_.FirstLineOf(paragraph) != line) return std::nullopt;
  return numbers_[paragraph];
}

RefreshCycle::TopLine RefreshCycle::FindTopLine() const {
  const int first = viewer_.FirstVisibleLine();
  if (first <= 0 || numbers_.empty()) return {};
  // The nearest paragraph at or above the top that lists a BASIC line; view line 0 is
  // never taken.
  for (std::size_t p = std::min(viewer_.ParagraphOf(first), numbers_.size() - 1) + 1; p-- > 0;) {
    if (!numbers_[p]) continue;
    const int start = viewer_.FirstLineOf(p);
    if (start <= 0) return {};
    return {*numbers_[p], first - start};
  }
  return {};
}

void RefreshCycle::HoldTopLine() {
  if (!held_) held_ = FindTopLine();
}

void RefreshCycle::CaptureTopLine(bool shrunk) {
  const TopLine top = held_ ? *held_ : FindTopLine();
  held_.reset();
  topLineNumber = top.number;
  topLineOffset = top.offset;
  if (shrunk) topLineOffset = (topLineOffset + 1) / 2;
}

void RefreshCycle::RestoreTopLine() {
  if (topLineNumber <= 0) return;
  for (std::size_t p = 0; p < numbers_.size(); ++p) {
    if (numbers_[p] == topLineNumber) {
      viewer_.ScrollLines(viewer_.FirstLineOf(p) + topLineOffset);
      return;
    }
  }
}

bool RefreshCycle::ShowBasicLine(std::int32_t number) {
  for (std::size_t p = 0; p < numbers_.size(); ++p) {
    if (numbers_[p] && *numbers_[p] >= number) {
      viewer_.ScrollLines(viewer_.FirstLineOf(p) - viewer_.FirstVisibleLine());
      return true;
    }
  }
  return false;
}

std::optional<int> RefreshCycle::FormResize(int windowWidth) {
  const std::optional<int> unchanged;
  const int cols = ColumnsForClientWidth();
  if (state_.options.resizemode == 0 || cols == columnCount) {
    ForgetHeldTopLine();
    return unchanged;
  }
  if (cols >= kMinimumColumns) {
    RefreshListing(RefreshKind::KeepView);
    return unchanged;
  }
  // The place stays held for the refresh that the wider window brings.
  return std::optional<int>(Truncate(6.0 * static_cast<double>(charWidth) + 3.0) + windowWidth -
                            viewer_.ClientWidth());
}

}  // namespace listorama
