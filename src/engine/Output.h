// The RTF listing writer. It owns the document's form: header, font and colour tables,
// output lines broken at the column limit, escaping, glyph codes, attributes as RTF
// control words, line numbers, continuation indents and number annotations.
//
// The decoders drive it: BeginListing once, then per BASIC line PutLineNumber, any mix of
// the other operations and NewLine(LineEnd), then EndListing. The whole document is built
// in memory; line ends are CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ListingTypes.h"

namespace listorama {

// Why an output line ends.
enum class BreakKind : std::int32_t { Wrap = 0, LineEnd = 1, StatementSplit = 2 };

// Writer state. It outlives one document: BeginListing resets only part of it.
struct WriterState {
  std::string lineBuffer;  // the current output line as it will be written
  std::uint32_t lineLimit = 0;  // column32 plus the bytes of the line that take no column
  BreakKind lastBreak = BreakKind::LineEnd;
  bool firstLine = true;
  bool suppressed = false;  // PutChar stores nothing (rest of a line ignored)
  bool skipLeadingSpace = false;
  bool bold = false;
  bool italic = false;
  bool bright = false;
  bool inverse = false;
  std::int32_t foreground = 1;  // colour indexes as last written (after inverse swap)
  std::int32_t highlight = 8;

  struct Saved {
    bool inverse = false, bold = false, italic = false, bright = false;
    std::int32_t foreground = 0, highlight = 0;
  } saved;

  std::uint32_t lineLength() const { return static_cast<std::uint32_t>(lineBuffer.size()); }
};

// Character codes written as a four-byte hex escape that selects a glyph of the listing
// font; nullptr for codes written as their own byte.
const char* EscapeFor(int code);

class ListingWriter {
 public:
  // `document` receives the bytes; it is cleared by BeginListing.
  ListingWriter(WriterState& state, const ListingOptions& options, const OutputPalette& palette,
                MachineKind machine, std::string& document);

  void BeginListing();
  void EndListing();
  void NewLine(BreakKind kind);
  void PutChar(std::uint8_t ch, bool raw);
  void PutCode(int code);
  void PutText(std::string_view text);
  void PutControl(std::string_view text);
  void PutLineNumber(unsigned number);
  void PutFontSize();
  void PutNumberAnnotation(double value);
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetBright(bool on);
  void SetInverse(bool on);
  void SetInk(std::int32_t colour);
  void SetPaper(std::int32_t colour);
  void SaveAttributes();
  void RestoreAttributes();
  void EraseLast();

  WriterState& state() { return s_; }

 private:
  std::uint32_t column32() const;
  bool LineFull() const;
  void Store(char ch) { s_.lineBuffer.push_back(ch); }
  std::int32_t Normalise(std::int32_t n, bool bright) const;
  void WriteForeground(std::int32_t n);
  void WriteHighlight(std::int32_t n);

  WriterState& s_;
  const ListingOptions& options_;
  const OutputPalette& palette_;
  MachineKind machine_;
  std::string& doc_;
};

// The annotation text for a hidden number: "[%lf]" without trailing zeros or point.
std::string FormatNumberAnnotation(double value);

}  // namespace listorama
