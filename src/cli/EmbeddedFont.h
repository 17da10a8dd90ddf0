// The "ZX Spectrum" TrueType font, Regular and Bold, built into the program so that HTML
// pages can carry it.
#pragma once

#include <cstdint>
#include <span>

namespace listorama {

// The font file's bytes; empty when the program was built without the font.
std::span<const std::uint8_t> EmbeddedListingFont();
// The Bold face's bytes; empty when the program was built without it.
std::span<const std::uint8_t> EmbeddedListingBoldFont();

}  // namespace listorama
