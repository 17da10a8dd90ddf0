#include "app/RefreshCycle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "document/ListingOutputs.h"
#include "document/RtfReader.h"
#include "engine/ListingFont.h"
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

Status RefreshCycle::LoadListingFile() {
  // A listing that cannot be read back is reported, not shown as an empty one.
  const Result<ListingDocument> document = ReadListingRtfFile(state_.listingFile);
  if (!document) return document.error();
  viewer_.SetUdgShapes(state_.options.udgshapes ? ProgramUdgShapes(state_) : std::nullopt);
  if (ProgramAreaOf(state_.memoryImage, state_.machineKind) == ProgramArea::Empty) {
    // The document keeps the engine's message for an empty program, which would say its
    // system variables are invalid; the viewer shows no lines, and the window says why.
    ListingDocument blank = *document;
    blank.paragraphs.clear();
    viewer_.LoadDocument(blank);
  } else {
    viewer_.LoadDocument(*document);
  }
  // Copies mark inverse video as the text output does (a ZX81's), from the listing written
  // once more with the marks; the shown listing never has them.
  if (const InverseStyle marks = TextInverseStyle(std::nullopt, state_.machineKind);
      marks != InverseStyle::None) {
    ListingState copy = state_;
    viewer_.SetInverseMarks(marks, ReadListingRtf(RenderMarkedListing(copy, marks)));
  }
  viewer_.ClearModified();
  return {};
}

Status RefreshCycle::ConvertAndLoad() {
  if (!ConvertListing(state_))
    return Error::FromErrno("cannot write the listing", state_.listingFile);
  return LoadListingFile();
}

Status RefreshCycle::LoadInterimListing() {
  HoldTopLine();
  Status loaded = ConvertAndLoad();
  if (!loaded) ForgetHeldTopLine();  // no refresh follows to put it back
  return loaded;
}

Status RefreshCycle::RefreshListing(RefreshKind kind) {
  Status refreshed = Refresh(kind);
  // Loads re-wrap too; only a place held before the refresh counts.
  ForgetHeldTopLine();
  return refreshed;
}

Status RefreshCycle::Refresh(RefreshKind kind) {
  const bool resize = state_.options.resizemode != 0;
  if (resize) SetColumnsFromViewer();
  int notedWidth = viewer_.ClientWidth();
  if (kind == RefreshKind::KeepView) CaptureTopLine(previousColumnCount > columnCount);
  previousColumnCount = columnCount;
  if (Status loaded = ConvertAndLoad(); !loaded) return loaded;
  for (int reload = 0; resize && viewer_.ClientWidth() != notedWidth && reload < kMaxReloads;
       ++reload) {
    SetColumnsFromViewer();
    notedWidth = viewer_.ClientWidth();
    previousColumnCount = columnCount;
    if (Status loaded = ConvertAndLoad(); !loaded) return loaded;
  }
  if (kind == RefreshKind::KeepView) RestoreTopLine();
  viewer_.SetBackground(PaperColour(state_));
  return {};
}

bool RefreshCycle::StartsBasicLine(int line) const {
  const std::string text = viewer_.LineText(line);
  if (text.size() > 4 && static_cast<unsigned char>(text[4]) == kSeparatorGlyph) return true;
  if (line + 1 >= viewer_.LineCount()) return false;
  const std::string next = viewer_.LineText(line + 1);
  return !next.empty() && static_cast<unsigned char>(next[0]) == kSeparatorGlyph;
}

std::int32_t RefreshCycle::LineNumberOf(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || static_cast<unsigned char>(text[i]) == kBlankGlyph))
    ++i;
  const std::string rest = text.substr(i);
  const long value = std::strtol(rest.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

RefreshCycle::TopLine RefreshCycle::FindTopLine() const {
  const int first = viewer_.FirstVisibleLine();
  for (int i = first; i > 0; --i)
    if (StartsBasicLine(i)) return {LineNumberOf(viewer_.LineText(i)), first - i};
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
  const int count = viewer_.LineCount();
  for (int i = 0; i < count; ++i) {
    if (StartsBasicLine(i) && LineNumberOf(viewer_.LineText(i)) == topLineNumber) {
      viewer_.ScrollLines(i + topLineOffset);
      return;
    }
  }
}

bool RefreshCycle::ShowBasicLine(std::int32_t number) {
  const int count = viewer_.LineCount();
  for (int i = 0; i < count; ++i) {
    if (StartsBasicLine(i) && LineNumberOf(viewer_.LineText(i)) >= number) {
      viewer_.ScrollLines(i - viewer_.FirstVisibleLine());
      return true;
    }
  }
  return false;
}

Result<std::optional<int>> RefreshCycle::FormResize(int windowWidth) {
  const std::optional<int> unchanged;
  const int cols = ColumnsForClientWidth();
  if (state_.options.resizemode == 0 || cols == columnCount) {
    ForgetHeldTopLine();
    return unchanged;
  }
  if (cols >= kMinimumColumns) {
    if (Status refreshed = RefreshListing(RefreshKind::KeepView); !refreshed)
      return refreshed.error();
    return unchanged;
  }
  // The place stays held for the refresh that the wider window brings.
  return std::optional<int>(Truncate(6.0 * static_cast<double>(charWidth) + 3.0) + windowWidth -
                            viewer_.ClientWidth());
}

}  // namespace listorama
