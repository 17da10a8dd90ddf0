#include "app/ScreenPicture.h"

#include "engine/SystemVariables.h"

namespace listorama {
namespace {

constexpr std::size_t kBitmapBytes = 6144;

// Colour k: bit 0 blue, bit 1 red, bit 2 green.
std::uint32_t MachineColour(int k, bool bright) {
  const std::uint32_t level = bright ? 0xFF : 0xD7;
  return ((k & 2) ? level << 16 : 0) | ((k & 4) ? level << 8 : 0) | ((k & 1) ? level : 0);
}

}  // namespace

std::vector<std::uint32_t> ScreenPixels(std::span<const std::uint8_t> screen) {
  if (screen.size() != kScreenLength) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
  for (int y = 0; y < kScreenHeight; ++y) {
    // Third, pixel row within the character row, character row within the third.
    const int row = ((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2);
    for (int column = 0; column < 32; ++column) {
      const std::uint8_t bits = screen[static_cast<std::size_t>(row + column)];
      const std::uint8_t attribute =
          screen[kBitmapBytes + static_cast<std::size_t>((y / 8) * 32 + column)];
      const bool bright = (attribute & 0x40) != 0;
      const std::uint32_t ink = MachineColour(attribute & 7, bright);
      const std::uint32_t paper = MachineColour((attribute >> 3) & 7, bright);
      for (int bit = 0; bit < 8; ++bit)
        pixels[static_cast<std::size_t>(y * kScreenWidth + column * 8 + bit)] =
            (bits & (0x80 >> bit)) ? ink : paper;
    }
  }
  return pixels;
}

}  // namespace listorama
