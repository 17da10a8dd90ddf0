// Test helpers for the document model: readable GoogleTest output (runs as text plus style)
// and a style builder.
#pragma once

#include <ostream>

#include "engine/ListingDocument.h"

namespace listorama {

// The default style with the given colour indexes.
inline RunStyle Style(int foreground, int highlight) {
  RunStyle s;
  s.foreground = foreground;
  s.highlight = highlight;
  return s;
}

inline void PrintTo(const RunStyle& s, std::ostream* os) {
  *os << "{cf" << s.foreground << " hl" << s.highlight << (s.bold ? " b" : "")
      << (s.italic ? " i" : "") << " fs" << s.fontSize << (s.superscript ? " super" : "") << " up"
      << s.up << "}";
}

inline void PrintTo(const Run& r, std::ostream* os) {
  *os << '"';
  for (unsigned char c : r.text) {
    if (c >= 0x20 && c < 0x7F) {
      *os << static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      *os << '<' << kHex[c >> 4] << kHex[c & 15] << '>';
    }
  }
  *os << "\" ";
  PrintTo(r.style, os);
}

// A document a paragraph to a line, so that a failure shows where two differ.
inline void PrintTo(const ListingDocument& d, std::ostream* os) {
  *os << "font \"" << d.fontName << "\", " << d.colours.size() << " colours";
  for (std::size_t p = 0; p < d.paragraphs.size(); ++p) {
    const Paragraph& paragraph = d.paragraphs[p];
    *os << "\n  paragraph " << p << " sa" << paragraph.spaceAfter;
    if (paragraph.lineNumber) *os << " line " << *paragraph.lineNumber;
    for (const Line& line : paragraph.lines) {
      *os << "\n    |";
      for (const Run& run : line.runs) PrintTo(run, os);
    }
  }
}

}  // namespace listorama
