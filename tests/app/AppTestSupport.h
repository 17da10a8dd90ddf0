// Program images built in code, a fake viewer and a fake measuring surface for the tests
// of the desktop program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/ListingDocument.h"
#include "engine/ListingTypes.h"
#include "platform/ListingViewer.h"
#include "platform/MeasuringSurface.h"

namespace listorama::test {

using Bytes = std::vector<std::uint8_t>;

struct BasicLine {
  unsigned number;
  Bytes body;  // tokens and characters, without the closing ENTER
};

// A Spectrum program at PROG = 23755 with VARS right after it.
MemoryImage SpectrumImage(const std::vector<BasicLine>& lines);
// REM followed by `length` letters cycling A to Z.
Bytes Rem(int length);
Bytes Text(const std::string& s);
// Lines numbered first, first + step, ... each holding a REM of `length` letters.
std::vector<BasicLine> RemLines(unsigned first, unsigned step, int count, int length);
// Writes `image` as a .sna snapshot (27 zero register bytes, then the RAM).
void WriteSna(const std::string& path, const MemoryImage& image);

// Lays a document out the way a simple viewer would: every line of the document broken
// into pieces of ClientWidth() / cellWidth characters, a scroll bar of scrollBarWidth
// pixels whenever the lines do not fit into visibleLines.
class FakeViewer : public ListingViewer {
 public:
  void LoadDocument(const ListingDocument& document) override;
  void ClearModified() override { modified = false; }
  int FirstVisibleLine() const override { return first; }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  std::string LineText(int line) const override;
  void ScrollLines(int count) override;
  int ClientWidth() const override { return width - (scrollBar ? scrollBarWidth : 0); }
  void SetBackground(std::int32_t packedColour) override { background = packedColour; }
  void SetScrollBars(bool vertical) override { verticalOnly = vertical; }
  void SelectAll() override {}
  void CopySelection() override {}

  // Sets the view's top line directly, as the user scrolling would.
  void ScrollTo(int line) { first = line; }
  // Index of the view line that starts BASIC line `number`, -1 when none.
  int StartOf(unsigned number) const;

  int width = 400;
  int scrollBarWidth = 16;
  int visibleLines = 10;
  int cellWidth = 8;

  std::vector<std::string> lines{std::string()};
  int first = 0;
  bool scrollBar = false;
  bool modified = true;
  bool verticalOnly = true;
  std::int32_t background = -1;
  int loads = 0;
  int scrolls = 0;

 private:
  std::vector<std::string> Wrap(const std::vector<std::string>& texts, int clientWidth) const;
};

// Every character `advance` pixels wide, bold ones `boldAdvance`.
class FakeSurface : public MeasuringSurface {
 public:
  void SetFont(const std::string& family, int pointSize, bool bold) override;
  int TextWidth(std::string_view text) const override;

  int advance = 8;
  int boldAdvance = 9;
  std::string family;
  int pointSize = 0;
  bool bold = false;
};

}  // namespace listorama::test
