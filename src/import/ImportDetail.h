// Helpers shared by the readers; not part of the module's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/ListingTypes.h"

namespace listorama::detail {

// Copies bytes into the image from offset on; what would fall past its end is dropped.
void StoreBytes(std::span<const std::uint8_t> bytes, std::size_t offset, MemoryImage& image);

}  // namespace listorama::detail
