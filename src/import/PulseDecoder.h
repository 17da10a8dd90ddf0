// The ROM loader's signal, read back from pulses (the times between two level changes) as a
// robust receiver reads it: each block's pilot tells the recording's speed, each bit is told
// from its pair of pulses against that speed, which is followed as it drifts. Recordings
// (WAV, CSW, PZX) and the tape blocks that hold pulses rather than bytes (TZX 0x15, 0x18,
// 0x19; Warajevo sampled sound) all end here; samples become pulses in EdgeDetector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace listorama::detail {

inline constexpr double kTStatesPerSecond = 3500000.0;

// One block as the signal carried it: flag, data and checksum, as far as they came.
struct DecodedBlock {
  std::vector<std::uint8_t> bytes;
  double start = 0;  // T-states from the start of the signal to the block's pilot
  // The share of the block's bit pairs that fell clearly on one side (0 to 1).
  double sureness = 1;
};

// Longest block kept: a tape block's length is 16 bits; more is noise read as bits.
inline constexpr std::size_t kMaxDecodedBlock = 65536 + 2;

class PulseDecoder {
 public:
  using Sink = std::function<void(DecodedBlock&&)>;
  explicit PulseDecoder(Sink sink) : sink_(std::move(sink)) {}

  // A pulse of `length` T-states; 0 (a level change taking no time) is ignored.
  void Pulse(double length);
  // `count` pulses of `length`; a long run costs no more than the decoder needs to see of it
  // (pilots, or junk, of billions of pulses).
  void Repeat(double length, std::uint64_t count);
  // No edge for `length` T-states: the end of whatever block was being read.
  void Silence(double length);
  // The end of the signal.
  void End();
  // T-states of signal seen so far.
  double Now() const { return now_; }

 private:
  enum class State { Seeking, Pilot, Data };
  void Seek(double p);
  void Bit(double sum);
  void DataPulse(double p);
  void Commit(double p);
  void Finish();
  void Reset();

  Sink sink_;
  State state_ = State::Seeking;
  double now_ = 0;
  // The pilot: its pulses' mean length and how many there were, where it began.
  double pilot_ = 0;
  std::size_t pilotCount_ = 0;
  double pilotStart_ = 0;
  double pending_ = 0;  // a pulse in the pilot that is too short alone (sync or noise)
  // The block: the length of one T-state in it (1 at the ROM's speed), its bits so far.
  double unit_ = 1;
  double held_ = 0;      // the first pulse of a pair (0: none)
  double last_ = 0;      // the pulse before, kept back in case a glitch splits it (0: none)
  bool glitch_ = false;  // the next pulse is the rest of a pulse a glitch split
  std::vector<std::uint8_t> bytes_;
  unsigned byte_ = 0, bits_ = 0;
  std::size_t pairs_ = 0, clear_ = 0;
};

// Level changes from samples: the signal, smoothed above the ROM's frequencies (which takes
// the most of white noise away), less its slowly moving mean (so a DC offset costs nothing),
// crossing a threshold that follows the signal's own loudness, with hysteresis so
// noise below it makes no edges. The edge lies where the threshold was crossed, between two
// samples. Symmetric thresholds make an inverted signal give the same pulses.
class EdgeDetector {
 public:
  EdgeDetector(double sampleRate, PulseDecoder& out);
  // One sample, -1 to 1.
  void Sample(float x) {
    smooth_ += (x - smooth_) * smoothRate_;
    mean_ += (smooth_ - mean_) * meanRate_;
    const float y = smooth_ - mean_;
    const float a = y < 0 ? -y : y;
    envelope_ = a > envelope_ ? a : envelope_ * decay_;
    float h = envelope_ * 0.3f;
    if (h < kFloor) h = kFloor;
    if (high_ ? y < -h : y > h) Edge(y, high_ ? -h : h);
    last_ = y;
    ++n_;
  }
  void End();

 private:
  static constexpr float kFloor = 0.01f;
  void Edge(float y, float threshold);

  PulseDecoder& out_;
  double tPerSample_;
  float smoothRate_, meanRate_, decay_;
  float smooth_ = 0, mean_ = 0, envelope_ = 0, last_ = 0;
  bool high_ = false;
  std::uint64_t n_ = 0;
  double lastEdge_ = 0;
};

}  // namespace listorama::detail
