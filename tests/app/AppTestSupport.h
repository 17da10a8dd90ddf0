// Program images built in code and fakes of the platform interfaces for the tests of the
// desktop program.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ListingDocument.h"
#include "engine/ListingTypes.h"
#include "platform/Dialogs.h"
#include "platform/ListingViewer.h"
#include "platform/MeasuringSurface.h"
#include "platform/MenuItem.h"
#include "platform/PrinterDevice.h"
#include "platform/ProcessStart.h"
#include "platform/RichPrinter.h"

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
// PRINT "ABCDEFGHIJKL";180, the number's value stored as the small integer 0 0 180 0 0:
// listed with Show Actual Numbers at 32 columns, its annotation's [ falls at column 29, so
// the writer cuts it: "180[18" ends the row, "0]" begins the next.
Bytes PrintCutAnnotation();
// Lines numbered first, first + step, ... each holding a REM of `length` letters.
std::vector<BasicLine> RemLines(unsigned first, unsigned step, int count, int length);
// Writes `image` as a .sna snapshot (27 zero register bytes, then the RAM).
void WriteSna(const std::string& path, const MemoryImage& image);

// Lays a document out the way a simple viewer would: every line of the document broken
// into pieces of ClientWidth() / cellWidth characters, a scroll bar of scrollBarWidth
// pixels whenever the lines do not fit into visibleLines.
class FakeViewer : public ListingViewer {
 public:
  void LoadDocument(ListingDocument document) override;
  void ClearModified() override { modified = false; }
  int FirstVisibleLine() const override { return first; }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  std::string LineText(int line) const override;
  std::size_t ParagraphOf(int line) const override;
  int FirstLineOf(std::size_t paragraph) const override;
  void ScrollLines(int count) override;
  int ClientWidth() const override { return width - (scrollBar ? scrollBarWidth : 0); }
  void SetBackground(std::int32_t packedColour) override { background = packedColour; }
  // Both re-wrap what is shown, as the real viewer does: keeping the same line index at
  // the top, which then belongs to another BASIC line.
  void SetScrollBars(bool vertical) override;
  void Resize(int newWidth);
  void SetBeforeRewrap(std::function<void()> handler) override {
    beforeRewrap = std::move(handler);
  }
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
  std::vector<std::size_t> paragraphs{0};  // of each view line
  int first = 0;
  bool scrollBar = false;
  bool modified = true;
  bool verticalOnly = true;
  std::int32_t background = -1;
  int loads = 0;
  int scrolls = 0;
  std::function<void()> beforeRewrap;

 private:
  // Lays texts_ out at `width`, with a scroll bar when they do not fit.
  void Layout();
  // The view lines of texts_ at `clientWidth`, and the paragraph of each.
  std::vector<std::string> Wrap(int clientWidth, std::vector<std::size_t>& paragraphs) const;
  std::vector<std::string> texts_;       // the document's lines
  std::vector<std::size_t> paragraphs_;  // the paragraph of each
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

class FakeMenuItem : public MenuItem {
 public:
  bool Checked() const override { return checked; }
  void SetChecked(bool value) override { checked = value; }
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }

  bool checked = false;
  bool enabled = true;
};

// Records every warning as "title: message", every question likewise, and answers them
// all with `answer`.
class FakeMessageBox : public MessageBox {
 public:
  void Warn(const std::string& title, const std::string& message) override {
    shown.push_back(title + ": " + message);
  }
  bool Ask(const std::string& title, const std::string& question) override {
    asked.push_back(title + ": " + question);
    return answer;
  }
  std::vector<std::string> shown;
  std::vector<std::string> asked;
  bool answer = true;
};

// Answers with `name`, or is cancelled when it is empty; keeps the name suggested.
class FakeSaveDialog : public SaveDialog {
 public:
  void Suggest(const std::string& path) override { suggested = path; }
  bool Execute() override {
    ++shown;
    return !name.empty();
  }
  std::string FileName() const override { return name; }
  std::string name;
  std::string suggested;
  int shown = 0;
};

// Appends its name to `log` when shown.
class FakeModalDialog : public ModalDialog {
 public:
  FakeModalDialog(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}
  void ShowModal() override { log_.push_back(name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Finds the programs in `programs` (name to path) and records what it is asked to start.
class FakeProcessStarter : public ProcessStarter {
 public:
  std::string FindProgram(const std::string& program) const override {
    const auto found = programs.find(program);
    return found == programs.end() ? std::string() : found->second;
  }
  bool StartDetached(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    if (!starts) errno = ENOENT;
    return starts;
  }
  std::map<std::string, std::string> programs;
  bool starts = true;
  std::vector<std::vector<std::string>> started;
};

// A printer whose 120-character test string measures `width120` pixels.
class FakePrinter : public PrinterDevice {
 public:
  void SetFont(const std::string& family, int pointSize) override {
    fonts.push_back(family + " " + std::to_string(pointSize));
  }
  int TextWidth(std::string_view text) const override {
    return text == std::string(120, '\xA9') ? width120 : -1;
  }
  int PixelsPerInch() const override { return ppi; }
  int PageWidth() const override { return pageWidth; }

  int width120 = 12000;
  int ppi = 600;
  int pageWidth = 4800;
  std::vector<std::string> fonts;
};

// Logs what is asked of it, with the column limit in force at that moment, and keeps the
// listing it was last given.
class FakeRichPrinter : public RichPrinter {
 public:
  explicit FakeRichPrinter(std::vector<std::string>& log, const ListingOptions& options)
      : log_(log), options_(options) {}
  void PrintRichEdit(const ListingDocument& listing, int firstPage) override {
    log_.push_back("print " + std::to_string(firstPage) + " at " + Columns());
    printed = listing;
  }
  void PrintRichEditPreview(const ListingDocument& listing) override {
    log_.push_back("preview at " + Columns());
    printed = listing;
  }
  void PageDialog() override {
    log_.push_back("page setup");
    left = newLeft;
    right = newRight;
  }
  double GetMarginLeft() const override { return left; }
  double GetMarginRight() const override { return right; }
  LengthUnit MeasureUnit() const override { return unit; }

  ListingDocument printed;
  double left = 25;
  double right = 15;
  double newLeft = 10;
  double newRight = 10;
  LengthUnit unit = LengthUnit::Millimetres;

 private:
  std::string Columns() const { return std::to_string(options_.column32); }
  std::vector<std::string>& log_;
  const ListingOptions& options_;
};

class FakePrintDialog : public PrintDialog {
 public:
  bool Execute() override { return accept; }
  bool accept = true;
};

}  // namespace listorama::test
