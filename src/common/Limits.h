// How much any one input or output may take, so that no file, option or damaged program
// makes either program read or build without bound. Each limit is far beyond what a real
// file needs.
#pragma once

#include <cstddef>

namespace listorama {

// The largest listing (or rendering of one) a conversion may produce; a larger one is cut
// off just past this size, which tells the caller that it failed.
inline constexpr std::size_t kMaxListingSize = std::size_t{256} << 20;

// The largest settings file that is read: its 68 lines take a few kilobytes.
inline constexpr std::size_t kMaxSettingsFileSize = std::size_t{1} << 20;

}  // namespace listorama
