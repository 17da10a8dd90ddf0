#include "engine/ListingFont.h"

namespace listorama {

namespace {

constexpr std::array<GlyphMeaning, 256> MakeMeanings() {
  std::array<GlyphMeaning, 256> table{};
  for (int g = 0x20; g < 0x7F; ++g) table[g] = {GlyphKind::Ascii, g};
  for (int g = 0xA0; g < 0x100; ++g) table[g] = {GlyphKind::Latin1, g};
  table[kBlankGlyph] = {GlyphKind::Blank, 0};
  table[kSeparatorGlyph] = {GlyphKind::Separator, 0};
  table[kPoundGlyph] = {GlyphKind::Pound, 0};
  table[kCopyrightGlyph] = {GlyphKind::Copyright, 0};
  for (int c = 0; c < 32; ++c) table[kFirstControlGlyph + c] = {GlyphKind::Control, c};
  for (int q = 0; q < 16; ++q) table[BlockGlyph(q)] = {GlyphKind::Block, q};
  for (int n = 0; n < kGreyCount; ++n) table[GreyGlyph(n)] = {GlyphKind::Grey, n};
  for (int u = 0; u < static_cast<int>(kUdgGlyphs.size()); ++u)
    table[kUdgGlyphs[static_cast<std::size_t>(u)]] = {GlyphKind::Udg, u};
  return table;
}

constexpr std::array<GlyphMeaning, 256> kMeanings = MakeMeanings();

// Block Elements by quadrant bits.
constexpr std::array<std::uint32_t, 16> kBlockCharacters = {
    0x0020,  // none
    0x259D,  // top right
    0x2598,  // top left
    0x2580,  // top half
    0x2597,  // bottom right
    0x2590,  // right half
    0x259A,  // top left and bottom right
    0x259C,  // all but bottom left
    0x2596,  // bottom left
    0x259E,  // top right and bottom left
    0x258C,  // left half
    0x259B,  // all but bottom right
    0x2584,  // bottom half
    0x259F,  // all but top left
    0x2599,  // all but top right
    0x2588,  // full
};

constexpr std::array<std::uint32_t, kGreyCount> kGreyCharacters = {
    0x2592,   // medium shade
    0x1FB8F,  // lower half medium shade
    0x1FB8E,  // upper half medium shade
    0x1FB90,  // inverse medium shade
    0x1FB91,  // upper half block and lower half inverse medium shade
    0x1FB92,  // upper half inverse medium shade and lower half block
};

constexpr std::uint32_t kCircledA = 0x24B6;

// The code that selects each glyph.
constexpr std::array<std::int16_t, 256> MakeCodesForGlyphs() {
  std::array<std::int16_t, 256> codes{};
  codes.fill(-1);
  for (int code = 0; code <= kLastGlyphCode; ++code)
    if (const int glyph = GlyphForCode(code); glyph >= 0)
      codes[static_cast<std::size_t>(glyph)] = static_cast<std::int16_t>(code);
  return codes;
}

constexpr std::array<std::int16_t, 256> kCodesForGlyphs = MakeCodesForGlyphs();

}  // namespace

GlyphMeaning DescribeGlyph(std::uint8_t glyph) {
  return kMeanings[glyph];
}

int CodeForGlyph(std::uint8_t glyph) {
  return kCodesForGlyphs[glyph];
}

std::uint32_t GlyphTextCharacter(std::uint8_t glyph) {
  const auto [kind, index] = DescribeGlyph(glyph);
  switch (kind) {
    case GlyphKind::None:
      return 0xFFFD;
    case GlyphKind::Blank:
    case GlyphKind::Separator:
      return ' ';
    case GlyphKind::Control:
      return 0;
    case GlyphKind::Block:
      return kBlockCharacters[static_cast<std::size_t>(index)];
    case GlyphKind::Grey:
      return kGreyCharacters[static_cast<std::size_t>(index)];
    case GlyphKind::Udg:
      return kCircledA + static_cast<std::uint32_t>(index);
    case GlyphKind::Ascii:
    case GlyphKind::Pound:
    case GlyphKind::Copyright:
    case GlyphKind::Latin1:
      break;
  }
  return glyph;  // the Latin-1 character of the same code
}

const std::string& MeasuringSample() {
  static const std::string sample(kMeasuringCount, static_cast<char>(kMeasuringGlyph));
  return sample;
}

}  // namespace listorama
