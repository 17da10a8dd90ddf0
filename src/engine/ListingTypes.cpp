#include "engine/ListingTypes.h"

namespace listorama {

OutputPalette StandardPalette() {
  OutputPalette p{};
  // Spectrum colours 0-7: bit 0 blue, bit 1 red, bit 2 green; normal 160, bright 254.
  for (int k = 0; k < 8; ++k) {
    const int blue = k & 1, red = (k >> 1) & 1, green = (k >> 2) & 1;
    p[k] = {red * 160, green * 160, blue * 160};
    p[k + 8] = {red * 254, green * 254, blue * 254};
  }
  p[16] = {0, 0, 0};
  p[17] = {254, 254, 254};
  return p;
}

std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Plain sum on purpose: out-of-range components spill into their neighbours. Unsigned
  // arithmetic keeps extreme settings-file values from overflowing.
  const std::uint32_t sum = static_cast<std::uint32_t>(red) +
                            static_cast<std::uint32_t>(green) * 256u +
                            static_cast<std::uint32_t>(blue) * 65536u;
  return static_cast<std::int32_t>(sum);
}

Rgb UnpackColour(std::int32_t packed) {
  const auto c = static_cast<std::uint32_t>(packed);
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

std::int32_t PaletteColour(const OutputPalette& palette, int n) {
  if (n < 1 || n > kPaletteSize) return 0;
  const PaletteEntry& e = palette[n - 1];
  return PackColour(e.red, e.green, e.blue);
}

void StorePaletteColour(OutputPalette& palette, int n, std::int32_t colour) {
  if (n < 1 || n > kPaletteSize) return;
  const Rgb c = UnpackColour(colour);
  palette[n - 1] = {c.red, c.green, c.blue};
}

std::int32_t PaperColour(const OutputPalette& palette, MachineKind kind) {
  return PaletteColour(palette, IsZx8x(kind) ? 18 : 8);
}

}  // namespace listorama
