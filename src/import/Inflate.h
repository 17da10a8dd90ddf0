// Inflating, the one thing the readers need of a compression library: zlib where the
// system has it (InflateZlib.cpp); the browser build brings its own (web/).
#pragma once

#include <cstdint>
#include <span>

namespace listorama::detail {

enum class Inflated : std::uint8_t {
  Whole,        // `out` is full
  Short,        // the stream is damaged or ends early; `out` holds what came out
  Unavailable,  // nothing to inflate with (zlib cannot be loaded)
};

// Inflates the zlib stream `in` into `out`, wanting out.size() bytes and no more, whatever
// the stream goes on to say.
Inflated InflateZlib(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace listorama::detail
