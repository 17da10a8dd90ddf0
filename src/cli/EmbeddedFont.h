// The "ZX Spectrum" TrueType font, built into the program so that HTML pages can carry it.
#pragma once

#include <cstdint>
#include <span>

namespace listorama {

// The font file's bytes; empty when the program was built without the font.
std::span<const std::uint8_t> EmbeddedListingFont();

}  // namespace listorama
