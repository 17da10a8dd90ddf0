#include "import/PulseDecoder.h"

#include <algorithm>
#include <cmath>

namespace listorama::detail {

namespace {

// The ROM's timings in T-states at 3.5 MHz (the sync pulses are told by their proportions).
constexpr double kPilot = 2168, kZero = 855, kOne = 1710;
// A pilot this long is taken as one; the ROM saves thousands of pulses, so a pilot whose
// start a click spoilt is still found.
constexpr std::size_t kMinPilot = 256;
// Pilots of a recording played this much slower or faster are still found.
constexpr double kSlowest = kPilot * 2.2, kFastest = kPilot * 0.45;
constexpr double kPilotTolerance = 0.25;
// A pair of pulses is clear when it lies within this share of the distance between a 0 and
// a 1 of its nominal length.
constexpr double kClear = 0.25;

bool Near(double p, double mean, double tolerance) {
  return std::abs(p - mean) < tolerance * mean;
}

}  // namespace

void PulseDecoder::Pulse(double length) {
  if (!(length > 0)) return;
  now_ += length;
  switch (state_) {
    case State::Seeking:
      Seek(length);
      return;
    case State::Pilot:
      break;
    case State::Data:
      DataPulse(length);
      return;
  }
  if (pending_ > 0) {
    const double first = pending_;
    pending_ = 0;
    const double sum = first + length;
    // The sync's two short pulses, in the ROM's proportions to the pilot. A pilot pulse a
    // glitch split adds up to a whole one; at low rates a sync may look as long as 0.8 of
    // one, so the sync is tried first.
    const double lo = 0.15 * pilot_, hi = 0.6 * pilot_;
    if (first > lo && first < hi && length > lo && length < hi && sum > 0.45 * pilot_ &&
        sum < 0.9 * pilot_) {
      state_ = State::Data;
      unit_ = pilot_ / kPilot;
      return;
    }
    if (Near(sum, pilot_, kPilotTolerance)) return;
    Reset();
    Seek(length);
    return;
  }
  if (Near(length, pilot_, kPilotTolerance)) {
    pilot_ += (length - pilot_) / 64;  // a slow mean follows drift within the pilot
    ++pilotCount_;
  } else if (length < 0.6 * pilot_) {
    pending_ = length;
  } else {
    Reset();
    Seek(length);
  }
}

void PulseDecoder::Seek(double p) {
  if (pilotCount_ > 0 && Near(p, pilot_, kPilotTolerance)) {
    ++pilotCount_;
    pilot_ += (p - pilot_) / static_cast<double>(std::min<std::size_t>(pilotCount_, 64));
    if (pilotCount_ >= kMinPilot) state_ = State::Pilot;
    return;
  }
  if (p >= kFastest && p <= kSlowest) {
    pilot_ = p;
    pilotCount_ = 1;
    pilotStart_ = now_ - p;
  } else {
    pilotCount_ = 0;
  }
}

void PulseDecoder::DataPulse(double p) {
  // A glitch (a click, noise across the threshold) splits one pulse into three: the pulse
  // before it, the glitch and the rest are joined again.
  if (glitch_ || (p < 0.3 * kZero * unit_ && last_ > 0)) {
    last_ += p;
    glitch_ = !glitch_;
    if (last_ <= 2.5 * kOne * unit_) return;
    glitch_ = false;  // glitches on glitches: no bit any more, and the block ends
    Commit(last_);
    last_ = 0;
    return;
  }
  if (last_ > 0) Commit(last_);
  if (state_ != State::Data) {  // the block ended with the pulse before
    Seek(p);
    return;
  }
  last_ = p;
}

void PulseDecoder::Commit(double p) {
  if (p > 2.5 * kOne * unit_) {  // no bit is this long: the block is over
    Finish();
    return;
  }
  if (held_ == 0) {
    held_ = p;
    return;
  }
  const double sum = held_ + p;
  held_ = 0;
  if (sum > 1.45 * 2 * kOne * unit_) {
    Finish();
    return;
  }
  Bit(sum);
}

void PulseDecoder::Bit(double sum) {
  const double zero = 2 * kZero * unit_, one = 2 * kOne * unit_;
  const bool bit = sum > (zero + one) / 2;
  const double nominal = bit ? one : zero;
  const bool clear = std::abs(sum - nominal) < kClear * (one - zero);
  ++pairs_;
  if (clear) {
    ++clear_;
    // Follows the deck's drift through the block, within bounds of the pilot's speed.
    const double seen = sum / (bit ? 2 * kOne : 2 * kZero);
    const double pilotUnit = pilot_ / kPilot;
    unit_ = std::clamp(unit_ + (seen - unit_) / 32, 0.75 * pilotUnit, 1.33 * pilotUnit);
  }
  byte_ = byte_ << 1 | (bit ? 1u : 0u);
  if (++bits_ == 8) {
    bytes_.push_back(static_cast<std::uint8_t>(byte_));
    byte_ = bits_ = 0;
    if (bytes_.size() >= kMaxDecodedBlock) Finish();
  }
}

void PulseDecoder::Repeat(double length, std::uint64_t count) {
  if (!(length > 0)) return;
  while (count > 0) {
    // Once nothing changes with more of the same pulse, the rest only take time.
    const bool junk = state_ == State::Seeking && (length < kFastest || length > kSlowest);
    const bool pilot = state_ == State::Pilot && pending_ == 0 && Near(length, pilot_, 0.01);
    if (junk || (pilot && count > 1)) {
      now_ += length * static_cast<double>(count);
      if (pilot) pilotCount_ += count;
      return;
    }
    Pulse(length);
    --count;
  }
}

void PulseDecoder::Silence(double length) {
  if (length > 0) now_ += length;
  if (state_ == State::Data) {
    if (last_ > 0) Commit(last_);
    Finish();
  }
  Reset();
}

void PulseDecoder::End() {
  Silence(0);
}

void PulseDecoder::Finish() {
  if (!bytes_.empty()) {
    DecodedBlock block;
    block.bytes = std::move(bytes_);
    block.start = pilotStart_;
    block.sureness = pairs_ ? static_cast<double>(clear_) / static_cast<double>(pairs_) : 0;
    sink_(std::move(block));
  }
  Reset();
}

void PulseDecoder::Reset() {
  state_ = State::Seeking;
  pilotCount_ = 0;
  pending_ = 0;
  held_ = last_ = 0;
  glitch_ = false;
  bytes_.clear();
  byte_ = bits_ = 0;
  pairs_ = clear_ = 0;
}

EdgeDetector::EdgeDetector(double sampleRate, PulseDecoder& out)
    : out_(out),
      tPerSample_(kTStatesPerSecond / sampleRate),
      // A first-order low-pass at 6 kHz: a 0 bit's pulses are 2 kHz.
      smoothRate_(static_cast<float>(1 - std::exp(-2 * 3.14159265358979 * 6000 / sampleRate))),
      meanRate_(static_cast<float>(1 / (sampleRate * 0.02))),
      decay_(static_cast<float>(std::exp(-1 / (sampleRate * 0.05)))) {}

void EdgeDetector::Edge(float y, float threshold) {
  // Where between the last sample and this one the threshold was crossed.
  const float span = y - last_;
  const double frac = span != 0 ? std::clamp((threshold - last_) / span, 0.0f, 1.0f) : 1.0;
  const double t = (static_cast<double>(n_) - 1 + frac) * tPerSample_;
  out_.Pulse(t - lastEdge_);
  lastEdge_ = t;
  high_ = !high_;
}

void EdgeDetector::End() {
  out_.Silence(static_cast<double>(n_) * tPerSample_ - lastEdge_);
  out_.End();
}

}  // namespace listorama::detail
