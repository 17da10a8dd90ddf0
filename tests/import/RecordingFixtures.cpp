#include "RecordingFixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace listorama::test {

namespace {

constexpr double kTPerSecond = 3500000.0;

void Le16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(Bytes& b, std::uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Text(Bytes& b, const char* t) {
  while (*t) b.push_back(static_cast<std::uint8_t>(*t++));
}

void RomBlock(Pulses& p, const Bytes& block, int headerPilot, int dataPilot) {
  const int pilot = !block.empty() && block[0] == 0 ? headerPilot : dataPilot;
  p.insert(p.end(), static_cast<std::size_t>(pilot), 2168.0);
  p.push_back(667);
  p.push_back(735);
  for (const std::uint8_t b : block)
    for (int i = 7; i >= 0; --i) {
      const double half = (b >> i & 1) ? 1710 : 855;
      p.push_back(half);
      p.push_back(half);
    }
}

}  // namespace

Pulses RomPulses(const std::vector<Bytes>& blocks, double pause, int headerPilot, int dataPilot) {
  Pulses p{pause * kTPerSecond};
  for (const Bytes& b : blocks) {
    RomBlock(p, b, headerPilot, dataPilot);
    p.push_back(pause * kTPerSecond);
  }
  return p;
}

double RomBlockStart(const std::vector<Bytes>& blocks, std::size_t index, double pause,
                     int headerPilot, int dataPilot) {
  const std::vector<Bytes> before(blocks.begin(), blocks.begin() + static_cast<long>(index));
  const Pulses p = RomPulses(before, pause, headerPilot, dataPilot);
  double t = 0;
  for (const double d : p) t += d;
  return t;
}

std::vector<float> Render(const Pulses& pulses, int rate, const Damage& d, unsigned seed) {
  // Edge times in seconds, as played at the damaged speed.
  double total = 0;
  for (const double p : pulses) total += p;
  total /= kTPerSecond * d.speed;
  std::vector<double> edges;
  std::vector<bool> pauses;
  double t = 0;
  for (const double p : pulses) {
    const double speed = d.speed * (1 + d.drift * std::min(t / total, 1.0));
    t += p / kTPerSecond / speed;
    edges.push_back(t);
    pauses.push_back(p > 20000);
  }
  const auto n = static_cast<std::size_t>(t * rate) + 1;
  std::vector<float> s(n);
  std::size_t e = 0;
  double level = -1, from = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double at = static_cast<double>(i) / rate;
    while (e < edges.size() && edges[e] <= at) {
      from = edges[e];
      level = -level;
      ++e;
    }
    const bool silent = e < pauses.size() && pauses[e] && at - from > 0.002;
    s[i] = silent ? 0.0f : static_cast<float>(level);
    if (d.clicks && e < pauses.size() && pauses[e] && e < edges.size() &&
        std::abs(at - (from + edges[e]) / 2) < 1.5 / rate)
      s[i] = 1.0f;
  }
  if (d.lowPass > 1) {
    std::vector<float> f(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += s[i];
      if (i >= static_cast<std::size_t>(d.lowPass))
        sum -= s[i - static_cast<std::size_t>(d.lowPass)];
      f[i] = static_cast<float>(sum / d.lowPass);
    }
    s = f;
  }
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, d.noise > 0 ? d.noise : 1);
  for (std::size_t i = 0; i < n; ++i) {
    double v = s[i] * d.gain * (d.invert ? -1 : 1) + d.dc;
    if (d.noise > 0) v += noise(random);
    const double at = static_cast<double>(i) / rate;
    if (d.dropoutAt >= 0 && at >= d.dropoutAt && at < d.dropoutAt + d.dropoutLength) v = d.dc;
    s[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
  }
  return s;
}

Bytes MakeWav(const std::vector<float>& samples, int rate, int bits, int channels,
              int signalChannel, bool extensible, bool otherNoise) {
  const unsigned width = static_cast<unsigned>(bits / 8), align = width * channels;
  Bytes data;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (const float x : samples)
    for (int c = 0; c < channels; ++c) {
      const float v = c == signalChannel ? x : otherNoise ? noise(random) : 0.0f;
      if (bits == 8) {
        data.push_back(static_cast<std::uint8_t>(std::lround(128 + v * 127)));
      } else {
        const long q = std::lround(v * (bits == 16 ? 32767.0 : 8388607.0));
        for (unsigned k = 0; k < width; ++k)
          data.push_back(static_cast<std::uint8_t>(q >> (8 * k)));
      }
    }
  Bytes f;
  Text(f, "RIFF");
  const unsigned fmt = extensible ? 40 : 16;
  Le32(f, static_cast<std::uint32_t>(4 + 8 + fmt + 8 + data.size()));
  Text(f, "WAVE");
  Text(f, "fmt ");
  Le32(f, fmt);
  Le16(f, extensible ? 0xFFFE : 1);                   // format
  Le16(f, static_cast<unsigned>(channels));           // channels
  Le32(f, static_cast<std::uint32_t>(rate));          // sample rate
  Le32(f, static_cast<std::uint32_t>(rate) * align);  // byte rate
  Le16(f, align);                                     // block align
  Le16(f, static_cast<unsigned>(bits));               // bits per sample
  if (extensible) {
    Le16(f, 22);                           // extension size
    Le16(f, static_cast<unsigned>(bits));  // valid bits
    Le32(f, channels == 1 ? 4 : 3);        // channel mask
    const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.insert(f.end(), pcm, pcm + 16);  // KSDATAFORMAT_SUBTYPE_PCM
  }
  Text(f, "LIST");  // a chunk to skip
  Le32(f, 3);
  Text(f, "abc");
  f.push_back(0);  // its pad byte
  Text(f, "data");
  Le32(f, static_cast<std::uint32_t>(data.size()));
  Append(f, data);
  return f;
}

Bytes CswRle(const Pulses& pulses, int rate) {
  Bytes out;
  double t = 0, at = 0;  // rounding carried on, so the pulses do not drift
  for (const double p : pulses) {
    t += p / kTPerSecond * rate;
    const auto n = static_cast<std::uint32_t>(std::llround(t - at));
    at += n;
    if (n > 0 && n < 256) {
      out.push_back(static_cast<std::uint8_t>(n));
    } else {
      out.push_back(0);
      Le32(out, n);
    }
  }
  return out;
}

Bytes MakeCsw(const Pulses& pulses, int rate, int version, bool zrle) {
  Bytes f;
  Text(f, "Compressed Square Wave");
  f.push_back(0x1A);
  f.push_back(static_cast<std::uint8_t>(version));  // major
  f.push_back(version == 1 ? 1 : 0);                // minor
  Bytes rle = CswRle(pulses, rate);
  if (version == 1) {
    Le16(f, static_cast<unsigned>(rate));
    f.push_back(1);  // RLE
    f.push_back(0);  // flags: starts low
    f.insert(f.end(), 3, 0);
  } else {
    Le32(f, static_cast<std::uint32_t>(rate));
    Le32(f, static_cast<std::uint32_t>(pulses.size()));
    f.push_back(zrle ? 2 : 1);
    f.push_back(0);  // flags
    f.push_back(2);  // header extension length
    const char app[16] = "listorama tests";
    f.insert(f.end(), app, app + 16);
    f.push_back(0xEE);  // the extension
    f.push_back(0xEE);
    if (zrle) {
      uLongf size = compressBound(static_cast<uLong>(rle.size()));
      Bytes packed(size);
      if (compress(packed.data(), &size, rle.data(), static_cast<uLong>(rle.size())) != Z_OK)
        throw std::runtime_error("compress failed");
      packed.resize(size);
      rle = packed;
    }
  }
  Append(f, rle);
  return f;
}

Bytes PzxBlock(const char (&tag)[5], const Bytes& body) {
  Bytes b;
  Text(b, tag);
  Le32(b, static_cast<std::uint32_t>(body.size()));
  Append(b, body);
  return b;
}

namespace {

Bytes Puls(const Pulses& pulses) {
  Bytes body;
  for (std::size_t i = 0; i < pulses.size();) {
    std::size_t n = 1;
    const auto d = static_cast<std::uint32_t>(std::lround(pulses[i]));
    while (i + n < pulses.size() && n < 0x7FFF && std::lround(pulses[i + n]) == d) ++n;
    // A long duration's first word would read as a count: it always has one before it.
    if (n > 1 || d >= 0x8000) Le16(body, 0x8000 | static_cast<unsigned>(n));
    if (d < 0x8000) {
      Le16(body, d);
    } else {
      Le16(body, 0x8000 | d >> 16);
      Le16(body, d & 0xFFFF);
    }
    i += n;
  }
  return body;
}

Bytes Header() {
  Bytes h{1, 0};  // version 1.0
  return PzxBlock("PZXT", h);
}

}  // namespace

Bytes MakePzx(const Pulses& pulses) {
  Bytes f = Header();
  Append(f, PzxBlock("PULS", Puls(pulses)));
  return f;
}

Bytes MakePzxData(const std::vector<Bytes>& blocks) {
  Bytes f = Header();
  for (const Bytes& b : blocks) {
    Pulses pilot(b[0] == 0 ? 8063 : 3223, 2168);
    pilot.push_back(667);
    pilot.push_back(735);
    Append(f, PzxBlock("PULS", Puls(pilot)));
    Bytes data;
    Le32(data, static_cast<std::uint32_t>(b.size() * 8));  // bits, starting low
    Le16(data, 945);                                       // tail pulse
    data.push_back(2);                                     // pulses of a 0
    data.push_back(2);                                     // pulses of a 1
    Le16(data, 855);
    Le16(data, 855);
    Le16(data, 1710);
    Le16(data, 1710);
    Append(data, b);
    Append(f, PzxBlock("DATA", data));
    Bytes pause;
    Le32(pause, 3500000);
    Append(f, PzxBlock("PAUS", pause));
  }
  return f;
}

Bytes BitSamples(const Pulses& pulses, double tPerSample, std::size_t& bits) {
  Bytes out;
  bits = 0;
  double t = 0, edge = 0;
  int level = 0;
  std::size_t e = 0;
  for (;;) {
    while (e < pulses.size() && edge + pulses[e] <= t) {
      edge += pulses[e++];
      level ^= 1;
    }
    if (e == pulses.size()) break;
    if (bits % 8 == 0) out.push_back(0);
    if (level) out.back() |= static_cast<std::uint8_t>(0x80 >> (bits % 8));
    ++bits;
    t += tPerSample;
  }
  return out;
}

}  // namespace listorama::test
