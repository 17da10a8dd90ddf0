// Readable GoogleTest output for the document model: runs as text plus style.
#pragma once

#include <ostream>

#include "document/ListingDocument.h"

namespace listorama {

inline void PrintTo(const RunStyle& s, std::ostream* os) {
  *os << "{cf" << s.foreground << " hl" << s.highlight << (s.bold ? " b" : "")
      << (s.italic ? " i" : "") << " fs" << s.fontSize << (s.superscript ? " super" : "")
      << " up" << s.up << "}";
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

}  // namespace listorama
