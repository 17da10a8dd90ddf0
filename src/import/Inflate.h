// Inflating, the one thing the readers need of a compression library: zlib where the
// system has it (InflateZlib.cpp); the browser build brings its own (web/).
#pragma once

#include <cstddef>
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

// A zlib stream inflated a piece at a time, for what is too large to hold whole (a CSW
// recording's Z-RLE pulses).
class InflateStream {
 public:
  InflateStream();
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  // False when nothing can inflate here (zlib cannot be loaded, or the build has none).
  bool Available() const { return state_ != nullptr; }

  enum class Step : std::uint8_t { More, End, Damaged };
  // Inflates from the front of `in` into `out`, taking off `in` what it used; `written` is
  // what came out. More: give it more input (when `in` is empty) or room.
  Step Next(std::span<const std::uint8_t>& in, std::span<std::uint8_t> out, std::size_t& written);

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace listorama::detail
