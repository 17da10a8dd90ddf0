// The picture a SCREEN$ block's 6912 bytes make on the Spectrum, for the Programs panel's
// thumbnails: the display file in its three thirds of eight character rows, each pixel row
// of a third eight rows apart in memory, coloured by the cell's attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace listorama {

inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 192;

// 256 x 192 pixels, row by row, each 0xRRGGBB in the machine's colours (bright at full
// strength); a FLASH cell as it shows between flashes. Empty unless `screen` holds 6912
// bytes.
std::vector<std::uint32_t> ScreenPixels(std::span<const std::uint8_t> screen);

}  // namespace listorama
