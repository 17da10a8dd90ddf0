// Test-side recordings of tapes: the ROM's SAVE signal as pulses, pulses as samples with the
// damage a real recording suffers, and samples or pulses as WAV, CSW and PZX files.
#pragma once

#include <cstdint>
#include <vector>

#include "FixtureWriters.h"

namespace listorama::test {

// Pulse lengths in T-states, the level changing after each, starting low.
using Pulses = std::vector<double>;

// The ROM's signal for each block: pilot (`headerPilot` pulses before a block of flag 0,
// `dataPilot` before others), sync, the bits; `pause` seconds of silence before the first
// block and after each.
Pulses RomPulses(const std::vector<Bytes>& blocks, double pause = 0.3, int headerPilot = 8063,
                 int dataPilot = 3223);
// T-states before block `index`'s pilot in RomPulses' signal.
double RomBlockStart(const std::vector<Bytes>& blocks, std::size_t index, double pause = 0.3,
                     int headerPilot = 8063, int dataPilot = 3223);

// What a recording suffers on its way from the tape.
struct Damage {
  double speed = 1;       // played this much faster
  double drift = 0;       // the speed changes by this share from start to end
  double noise = 0;       // white noise, its standard deviation against a peak of 1
  double dc = 0;          // added to every sample
  bool invert = false;    // the signal upside down
  int lowPass = 0;        // a moving average over this many samples
  double gain = 0.8;      // the peak; above 1 clips at 1
  double dropoutAt = -1;  // seconds where the signal drops out, for dropoutLength seconds
  double dropoutLength = 0;
  bool clicks = false;  // a click in each pause
};
// Samples from -1 to 1 at `rate`; a long pulse (a pause) is silence after its first 2 ms.
std::vector<float> Render(const Pulses& pulses, int rate, const Damage& damage = {},
                          unsigned seed = 1);

// PCM WAV: `bits` 8, 16 or 24; `channels` 1 or 2, the signal on `signalChannel` and the other
// channel silent (or, with `otherNoise`, noise); WAVE_FORMAT_EXTENSIBLE when `extensible`.
Bytes MakeWav(const std::vector<float>& samples, int rate, int bits, int channels = 1,
              int signalChannel = 0, bool extensible = false, bool otherNoise = false);
// CSW version 1 (RLE) or 2 (RLE, or Z-RLE when `zrle`), pulses rounded to samples at `rate`.
Bytes MakeCsw(const Pulses& pulses, int rate, int version, bool zrle = false);
// The RLE pulse bytes of a CSW, the rest of its file left to the caller.
Bytes CswRle(const Pulses& pulses, int rate);
// PZX: a PZXT header, then the pulses as PULS blocks (repeats folded).
Bytes MakePzx(const Pulses& pulses);
// PZX with each block as PULS (pilot and sync) and DATA (its bytes), and a PAUS after it.
Bytes MakePzxData(const std::vector<Bytes>& blocks);
// A PZX block: tag and body.
Bytes PzxBlock(const char (&tag)[5], const Bytes& body);
// Samples of one bit each (MSB first) at `tPerSample` T-states: the level of each sample.
Bytes BitSamples(const Pulses& pulses, double tPerSample, std::size_t& bits);

}  // namespace listorama::test
