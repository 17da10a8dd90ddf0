// The "ZX Spectrum" listing font: what each of its 256 glyph positions shows, which glyph
// each character code of the writer selects, the positions the programs look for, and how
// the programs measure a listing character. The writer, the ZX81 decoder, the renderers,
// the desktop program's measurements and the font build (through listorama_font_table)
// all read this one table, so a glyph moves in one place or nowhere.
//
// A glyph position is also the byte that stands for the glyph in a listing document and
// the font's code point (U+0000-U+00FF one to one).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace listorama {

inline constexpr char kListingFontFamily[] = "ZX Spectrum";

// What a glyph position shows; `index` says which one of its kind.
enum class GlyphKind : std::uint8_t {
  None,       // no glyph: 0x00-0x1F and 0x7F-0x9F
  Ascii,      // printable ASCII 0x20-0x7E, itself
  Blank,      // kBlankGlyph
  Separator,  // kSeparatorGlyph
  Pound,      // kPoundGlyph
  Copyright,  // kCopyrightGlyph
  Control,    // control code `index` (0-31), drawn as its two hex digits
  Block,      // block graphic of quadrant bits `index` (BlockGlyph)
  Grey,       // ZX81 grey `index` (GreyGlyph)
  Udg,        // user-defined graphic 'A' + `index` (0-20)
  Latin1,     // another Latin-1 position, which listings never use
};

struct GlyphMeaning {
  GlyphKind kind = GlyphKind::None;
  int index = 0;
};

GlyphMeaning DescribeGlyph(std::uint8_t glyph);

// Positions the programs look for.
inline constexpr std::uint8_t kBlankGlyph = 0xA0;      // a space without word wrap
inline constexpr std::uint8_t kPoundGlyph = 0xA3;      // £
inline constexpr std::uint8_t kCopyrightGlyph = 0xA9;  // ©
inline constexpr std::uint8_t kSeparatorGlyph = 0xAF;  // after every line number

inline constexpr std::uint8_t kFirstControlGlyph = 0xC0;  // control codes 0-31 in order
inline constexpr int kGreyCount = 6;
// User-defined graphics A-U (M at 0xB3, not 0xB7).
inline constexpr std::array<std::uint8_t, 21> kUdgGlyphs = {
    0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xB5,
    0xB6, 0xB3, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF};

// The block graphic of `quadrants` (0-15): 1 top right, 2 top left, 4 bottom right,
// 8 bottom left lit.
constexpr std::uint8_t BlockGlyph(int quadrants) {
  return static_cast<std::uint8_t>(0xE0 + (quadrants & 15));
}
// The ZX81's greys: 0 the grey cell, 1 its lower half, 2 its upper half, 3-5 the inverses
// of 0-2.
constexpr std::uint8_t GreyGlyph(int grey) {
  return static_cast<std::uint8_t>(0xF0 + grey);
}

// The writer's character codes that select a glyph (an RTF hex escape) rather than being
// written as their own byte: 0-31 control codes, 81-86 the greys (codes the ZX81 decoder
// uses for them alone), 96 £, 127 ©, 128-143 the block graphics, 144-164 the user-defined
// graphics and kSeparatorCode.
inline constexpr int kPoundCode = 96;
inline constexpr int kSeparatorCode = 175;
inline constexpr int kLastGlyphCode = kSeparatorCode;  // no higher code selects a glyph
// The glyph `code` selects, or -1 when the code is written as its own byte.
constexpr int GlyphForCode(int code) {
  constexpr int kFirstGreyCode = 81, kCopyrightCode = 127, kFirstBlockCode = 128,
                kFirstUdgCode = 144;
  if (code >= 0 && code < 32) return kFirstControlGlyph + code;
  if (code >= kFirstGreyCode && code < kFirstGreyCode + kGreyCount)
    return GreyGlyph(code - kFirstGreyCode);
  if (code == kPoundCode) return kPoundGlyph;
  if (code == kCopyrightCode) return kCopyrightGlyph;
  if (code >= kFirstBlockCode && code < kFirstBlockCode + 16)
    return BlockGlyph(code - kFirstBlockCode);
  if (code >= kFirstUdgCode && code < kFirstUdgCode + static_cast<int>(kUdgGlyphs.size()))
    return kUdgGlyphs[static_cast<std::size_t>(code - kFirstUdgCode)];
  if (code == kSeparatorCode) return kSeparatorGlyph;
  return -1;
}
// The code that selects `glyph`, or -1 when none does.
int CodeForGlyph(std::uint8_t glyph);

// The Unicode character that stands for a glyph in plain text: printable ASCII and the
// unused Latin-1 positions as themselves; the blank and the separator as a space; block
// graphics as Block Elements; the greys as shades; user-defined graphics as circled capitals
// (Ⓐ-Ⓤ); 0 for a control code, which no one character shows; U+FFFD without a glyph.
std::uint32_t GlyphTextCharacter(std::uint8_t glyph);

// The width of one listing character: kMeasuringCount copies of kMeasuringGlyph measured in
// the font at MeasuringPoints(font) points (font 0, 1, 2: 6, 12, 18), divided by the count.
inline constexpr std::uint8_t kMeasuringGlyph = kCopyrightGlyph;
inline constexpr int kMeasuringCount = 120;
constexpr int MeasuringPoints(int font) {
  return font * 6 + 6;
}
// kMeasuringCount copies of kMeasuringGlyph.
const std::string& MeasuringSample();

}  // namespace listorama
