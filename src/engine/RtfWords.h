// The RTF bytes that the listing writer stores most often, made at compile time: the escape
// of each glyph code, the colour control words, the byte stored for each character, and
// texts such as keywords made ready to store. A word lies in a block that holds a copy of
// LineBuffer::kFixedMost bytes from any of its first kFixedMost bytes, so that storing it,
// or the rest of it after a dropped space, is one fixed copy.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/LineBuffer.h"
#include "engine/ListingFont.h"

namespace listorama {

struct RtfWord {
  char bytes[2 * LineBuffer::kFixedMost] = {};
  std::size_t size = 0;  // at most kFixedMost
  constexpr std::string_view view() const { return {bytes, size}; }
};

namespace rtf_words_detail {

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::array<RtfWord, kLastGlyphCode + 1> MakeGlyphEscapes() {
  std::array<RtfWord, kLastGlyphCode + 1> escapes{};
  for (int code = 0; code <= kLastGlyphCode; ++code) {
    if (const int glyph = GlyphForCode(code); glyph >= 0) {
      RtfWord& e = escapes[static_cast<std::size_t>(code)];
      e.bytes[0] = '\\';
      e.bytes[1] = '\'';
      e.bytes[2] = kHexDigits[(glyph >> 4) & 15];
      e.bytes[3] = kHexDigits[glyph & 15];
      e.size = 4;
    }
  }
  return escapes;
}

// `prefix`, then n (0-99) in decimal and a space.
constexpr RtfWord MakeNumberedWord(std::string_view prefix, int n) {
  RtfWord w;
  for (const char c : prefix) w.bytes[w.size++] = c;
  if (n >= 10) w.bytes[w.size++] = static_cast<char>('0' + n / 10);
  w.bytes[w.size++] = static_cast<char>('0' + n % 10);
  w.bytes[w.size++] = ' ';
  return w;
}

}  // namespace rtf_words_detail

// Every glyph escape is four bytes, \'hh.
inline constexpr std::size_t kEscapeSize = 4;
// The escape of each code that selects a glyph of the listing font (GlyphForCode); an empty
// word for the codes written as their own byte.
inline constexpr std::array<RtfWord, kLastGlyphCode + 1> kGlyphEscapes =
    rtf_words_detail::MakeGlyphEscapes();

// "\cfN " and "\highlightN " for the colour indexes below kColourWordCount, which hold every
// index a listing takes; any other is written as it comes.
inline constexpr int kColourWordCount = 32;
struct ColourWords {
  std::array<RtfWord, kColourWordCount> foreground, highlight;
};
inline constexpr ColourWords kColourWords = [] {
  ColourWords words;
  for (int n = 0; n < kColourWordCount; ++n) {
    words.foreground[static_cast<std::size_t>(n)] = rtf_words_detail::MakeNumberedWord("\\cf", n);
    words.highlight[static_cast<std::size_t>(n)] =
        rtf_words_detail::MakeNumberedWord("\\highlight", n);
  }
  return words;
}();

// The byte stored for each character byte, or 0 where one byte will not do or the character
// is no byte of text: a line feed, the bytes RTF escapes (backslash and braces), and 0
// itself. A space is stored as kBlankGlyph unless `wordwrap`.
constexpr std::array<char, 256> StoredBytes(bool wordwrap) {
  std::array<char, 256> stored{};
  for (int b = 1; b < 256; ++b)
    if (b != 0x0A && b != '\\' && b != '{' && b != '}')
      stored[static_cast<std::size_t>(b)] =
          static_cast<char>(b == ' ' && !wordwrap ? kBlankGlyph : b);
  return stored;
}
inline constexpr std::array<char, 256> kStoredBytes = StoredBytes(false);
inline constexpr std::array<char, 256> kStoredBytesWrapping = StoredBytes(true);

// A text that the writer stores often (a keyword), ready in both its stored forms: as it is
// (with word wrap) and with its spaces as kBlankGlyph (without). It holds no byte without a
// stored byte of its own (StoredBytes) and at most kFixedMost bytes.
struct ReadyText {
  RtfWord text;
  RtfWord blanked;
};

constexpr ReadyText MakeReadyText(std::string_view text) {
  ReadyText ready;
  for (const char c : text) {
    ready.text.bytes[ready.text.size++] = c;
    ready.blanked.bytes[ready.blanked.size++] = kStoredBytes[static_cast<unsigned char>(c)];
  }
  return ready;
}

}  // namespace listorama
