// Recordings of tapes: WAV (PCM samples), CSW (pulse lengths in samples, RLE or zlib'd) and
// PZX (pulse sequences, and DATA blocks that are bytes already), read as a stream; and the
// TZX blocks that hold pulses. Everything becomes pulses for PulseDecoder, whose blocks go
// to the tape readers' collector, so programs come out as they do from a .tap.
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/FileUtil.h"
#include "common/SystemFile.h"
#include "import/ImportDetail.h"
#include "import/Inflate.h"
#include "import/PulseDecoder.h"

namespace listorama::detail {

namespace {

// Blocks of one recording hold at most this much together: an hour of tape holds a few MB,
// and the bound keeps hostile files (pilots and bits from a few bytes of PZX) cheap.
constexpr std::size_t kMaxRecordedBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxRecordedBlocks = 65536;
constexpr std::size_t kChunk = std::size_t{64} << 10;

// "1:42.5", or "1:02:03.4" past an hour, for T-states from the start.
std::string TimeText(double tStates) {
  const auto tenths = static_cast<long long>(tStates / kTStatesPerSecond * 10 + 0.5);
  const long long s = tenths / 10, h = s / 3600, m = s / 60 % 60;
  char text[40];
  if (h > 0)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", h, m, s % 60, tenths % 10);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", m, s % 60, tenths % 10);
  return text;
}

// Bytes from a file or from memory, forward only.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : memory_(bytes), limit_(bytes.size()) {}
  Input(int fd, std::uint64_t limit) : fd_(fd), limit_(limit) {}

  // Up to n bytes; fewer only at the end (or the limit, or a failed read).
  std::size_t Read(std::uint8_t* to, std::size_t n) {
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, limit_ - at_));
    std::size_t got = 0;
    if (fd_ < 0) {
      got = n;
      std::memcpy(to, memory_.data() + at_, n);
    } else {
      while (got < n) {
        const std::ptrdiff_t r = ReadSome(fd_, reinterpret_cast<char*>(to) + got, n - got);
        if (r > 0) {
          got += static_cast<std::size_t>(r);
        } else if (r == 0 || errno != EINTR) {
          failed_ = r < 0;
          break;
        }
      }
    }
    at_ += got;
    return got;
  }
  bool Exact(std::uint8_t* to, std::size_t n) { return Read(to, n) == n; }
  // Skips n bytes; false when the end came first.
  bool Skip(std::uint64_t n) {
    std::array<std::uint8_t, 4096> sink;
    while (n > 0) {
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, sink.size()));
      if (fd_ < 0) {
        if (limit_ - at_ < step) {
          at_ = limit_;
          return false;
        }
        at_ += step;
      } else if (!Exact(sink.data(), step)) {
        return false;
      }
      n -= step;
    }
    return true;
  }
  // Whether a file goes on past the limit.
  bool CutOff() {
    if (fd_ < 0 || at_ < limit_) return false;
    char extra = 0;
    return ReadSome(fd_, &extra, 1) == 1;
  }
  bool failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> memory_;
  int fd_ = -1;
  std::uint64_t limit_ = 0, at_ = 0;
  bool failed_ = false;
};

unsigned Le16At(const std::uint8_t* b) {
  return b[0] | unsigned{b[1]} << 8;
}
std::uint32_t Le32At(const std::uint8_t* b) {
  return Le16At(b) | std::uint32_t{Le16At(b + 2)} << 16;
}

// Blocks found in one signal (one channel of a WAV), bounded.
struct Channel {
  explicit Channel()
      : decoder([this](DecodedBlock&& b) {
          if (blocks.size() >= kMaxRecordedBlocks || bytes + b.bytes.size() > kMaxRecordedBytes) {
            full = true;
            return;
          }
          bytes += b.bytes.size();
          good += b.bytes.size() >= 2 && Xor(b.bytes) == 0;
          blocks.push_back(std::move(b));
        }) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  static std::uint8_t Xor(const std::vector<std::uint8_t>& b) {
    std::uint8_t x = 0;
    for (const std::uint8_t c : b) x ^= c;
    return x;
  }

  std::vector<DecodedBlock> blocks;
  std::size_t bytes = 0, good = 0;
  bool full = false;
  PulseDecoder decoder;
};

// Pulses where a zero-length pulse (two level changes at once) joins its neighbours.
class PulseFeed {
 public:
  explicit PulseFeed(PulseDecoder& out) : out_(out) {}
  void Pulse(double length) {
    if (length <= 0) {
      join_ = !join_;
    } else if (join_) {
      held_ += length;
      join_ = false;
    } else {
      Flush();
      held_ = length;
    }
  }
  void Repeat(double length, std::uint64_t count) {
    if (count == 0) return;
    if (length <= 0) {
      if (count % 2) join_ = !join_;
      return;
    }
    Pulse(length);
    if (--count == 0) return;
    Flush();
    out_.Repeat(length, count - 1);
    held_ = length;
  }
  // No level change for `length` (a pause).
  void Silence(double length) {
    Flush();
    join_ = false;
    out_.Silence(length);
  }
  void Flush() {
    if (held_ > 0) out_.Pulse(held_);
    held_ = 0;
  }

 private:
  PulseDecoder& out_;
  double held_ = 0;
  bool join_ = false;
};

// What a reader found besides its blocks.
struct Reading {
  std::vector<std::string> problems;  // each without the place prefix
};

// --- WAV ---------------------------------------------------------------------------------

constexpr std::uint32_t Tag(const char (&t)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(t[0])} |
         std::uint32_t{static_cast<std::uint8_t>(t[1])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(t[2])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(t[3])} << 24;
}

template <int Width>
float SampleOf(const std::uint8_t* p) {
  if constexpr (Width == 1) return static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128);
  if constexpr (Width == 2)
    return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) * (1.0f / 32768);
  if constexpr (Width == 3) {
    const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                     static_cast<std::uint32_t>(p[1]) << 16 |
                                                     static_cast<std::uint32_t>(p[2]) << 24);
    return static_cast<float>(v) * (1.0f / 2147483648.0f);
  }
  return 0;
}

template <int Width>
void Samples(const std::uint8_t* p, std::size_t frames, std::size_t frame,
             std::span<EdgeDetector> detectors) {
  for (std::size_t c = 0; c < detectors.size(); ++c) {
    EdgeDetector& d = detectors[c];
    const std::uint8_t* q = p + c * Width;
    for (std::size_t i = 0; i < frames; ++i, q += frame) d.Sample(SampleOf<Width>(q));
  }
}

void ReadWav(Input& in, std::vector<std::unique_ptr<Channel>>& channels, Reading& r) {
  std::array<std::uint8_t, 12> head{};
  if (!in.Exact(head.data(), head.size()) || Le32At(head.data()) != Tag("RIFF") ||
      Le32At(head.data() + 8) != Tag("WAVE")) {
    r.problems.emplace_back("not a WAV file (no RIFF WAVE header)");
    return;
  }
  unsigned format = 0, count = 0, width = 0;
  std::uint32_t rate = 0;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    if (!in.Exact(chunk.data(), chunk.size())) {
      r.problems.emplace_back(format ? "no \"data\" chunk" : "no \"fmt \" chunk");
      return;
    }
    const std::uint32_t id = Le32At(chunk.data()), size = Le32At(chunk.data() + 4);
    if (id == Tag("fmt ")) {
      std::array<std::uint8_t, 40> f{};
      const std::size_t n = std::min<std::size_t>(size, f.size());
      if (size < 16 || !in.Exact(f.data(), n) || !in.Skip(std::uint64_t{size} - n + (size & 1))) {
        r.problems.emplace_back("its \"fmt \" chunk is cut short");
        return;
      }
      format = Le16At(f.data());
      count = Le16At(f.data() + 2);
      rate = Le32At(f.data() + 4);
      width = Le16At(f.data() + 14);
      // WAVE_FORMAT_EXTENSIBLE: the sub-format GUID's first two bytes name the format.
      if (format == 0xFFFE && n >= 26) format = Le16At(f.data() + 24);
      if (format != 1) {
        r.problems.emplace_back("not PCM samples (format " + std::to_string(format) + ")");
        return;
      }
      if (width != 8 && width != 16 && width != 24) {
        r.problems.emplace_back(std::to_string(width) + "-bit samples are not read");
        return;
      }
      if (count == 0) {
        r.problems.emplace_back("no channels");
        return;
      }
      if (rate < 8000 || rate > 1000000) {
        r.problems.emplace_back("its rate of " + std::to_string(rate) +
                                " Hz is not read (8000 Hz to 1 MHz are)");
        return;
      }
      continue;
    }
    if (id != Tag("data")) {
      if (!in.Skip(std::uint64_t{size} + (size & 1))) {
        r.problems.emplace_back("the file ends inside a chunk");
        return;
      }
      continue;
    }
    if (!format) {
      r.problems.emplace_back("its \"data\" chunk comes before its \"fmt \" chunk");
      return;
    }
    break;
  }
  // The signal may be on either channel of a stereo file, or inverted on one of them: both
  // are read, and the one that gives more is kept.
  const std::size_t bytesPer = width / 8, frame = bytesPer * count;
  const std::size_t read = std::min<std::size_t>(count, 2);
  std::vector<EdgeDetector> detectors;
  for (std::size_t c = 0; c < read; ++c) {
    channels.push_back(std::make_unique<Channel>());
    detectors.emplace_back(static_cast<double>(rate), channels.back()->decoder);
  }
  // The data chunk's size is not trusted (writers that stream leave it 0 or 0xFFFFFFFF):
  // the samples run to the end of the file.
  std::vector<std::uint8_t> buffer(kChunk - kChunk % frame + frame);
  std::size_t kept = 0;
  for (;;) {
    const std::size_t got = in.Read(buffer.data() + kept, buffer.size() - kept);
    const std::size_t have = kept + got, frames = have / frame;
    if (frames) {
      switch (bytesPer) {
        case 1:
          Samples<1>(buffer.data(), frames, frame, detectors);
          break;
        case 2:
          Samples<2>(buffer.data(), frames, frame, detectors);
          break;
        default:
          Samples<3>(buffer.data(), frames, frame, detectors);
          break;
      }
    }
    kept = have - frames * frame;
    std::memmove(buffer.data(), buffer.data() + frames * frame, kept);
    if (got == 0) break;
  }
  for (EdgeDetector& d : detectors) d.End();
}

// --- CSW -----------------------------------------------------------------------------------

// Pulse lengths in samples: a byte each, or 0 and a 32-bit length.
class RleReader {
 public:
  RleReader(PulseFeed& out, double tPerSample) : out_(out), t_(tPerSample) {}
  void Bytes(std::span<const std::uint8_t> b) {
    for (const std::uint8_t c : b) {
      if (long_ > 0) {
        value_ |= std::uint32_t{c} << (8 * (4 - long_));
        if (--long_ == 0) out_.Pulse(value_ * t_);
      } else if (c == 0) {
        long_ = 4;
        value_ = 0;
      } else {
        out_.Pulse(c * t_);
      }
    }
  }

 private:
  PulseFeed& out_;
  double t_;
  int long_ = 0;
  std::uint32_t value_ = 0;
};

// Z-RLE: the RLE bytes deflated by zlib, inflated a chunk at a time.
bool Inflate(Input& in, RleReader& rle, Reading& r) {
  InflateStream stream;
  if (!stream.Available()) {
    r.problems.emplace_back("its pulses are compressed, and nothing here can inflate them");
    return false;
  }
  std::vector<std::uint8_t> packed(kChunk), out(kChunk);
  std::span<const std::uint8_t> pending;
  for (;;) {
    if (pending.empty()) {
      pending = std::span<const std::uint8_t>(packed).first(in.Read(packed.data(), packed.size()));
      if (pending.empty()) return true;
    }
    std::size_t written = 0;
    const InflateStream::Step step = stream.Next(pending, out, written);
    rle.Bytes(std::span(out).first(written));
    if (step == InflateStream::Step::End) return true;
    if (step == InflateStream::Step::Damaged) {
      r.problems.emplace_back("its compressed pulses are damaged; read as far as they go");
      return true;
    }
  }
}

void ReadCswPulses(Input& in, unsigned compression, std::uint32_t rate, PulseFeed& feed,
                   Reading& r) {
  if (rate == 0 || rate > 100000000) {
    r.problems.emplace_back("its rate of " + std::to_string(rate) + " Hz is not read");
    return;
  }
  RleReader rle(feed, kTStatesPerSecond / rate);
  if (compression == 2) {
    Inflate(in, rle, r);
  } else if (compression == 1) {
    std::vector<std::uint8_t> buffer(kChunk);
    while (const std::size_t got = in.Read(buffer.data(), buffer.size()))
      rle.Bytes(std::span(buffer).first(got));
  } else {
    r.problems.emplace_back("compression " + std::to_string(compression) + " is not read");
  }
}

void ReadCsw(Input& in, Channel& channel, Reading& r) {
  static constexpr char kSignature[] = "Compressed Square Wave\x1A";
  std::array<std::uint8_t, 0x34> h{};
  if (!in.Exact(h.data(), 0x20) || std::memcmp(h.data(), kSignature, 23) != 0) {
    r.problems.emplace_back("not a CSW file (no \"Compressed Square Wave\" signature)");
    return;
  }
  PulseFeed feed(channel.decoder);
  const unsigned major = h[0x17];
  if (major == 1) {
    ReadCswPulses(in, h[0x1B], Le16At(&h[0x19]), feed, r);
  } else if (major == 2) {
    if (!in.Exact(h.data() + 0x20, 0x14) || !in.Skip(h[0x23])) {
      r.problems.emplace_back("its header is cut short");
      return;
    }
    ReadCswPulses(in, h[0x21], Le32At(&h[0x19]), feed, r);
  } else {
    r.problems.emplace_back("CSW version " + std::to_string(major) + " is not read");
    return;
  }
  feed.Flush();
  channel.decoder.End();
}

// --- PZX -----------------------------------------------------------------------------------

// A block's body read a piece at a time, never past its size.
class Body {
 public:
  Body(Input& in, std::uint64_t size) : in_(in), left_(size) {}
  bool U16(unsigned& v) {
    std::uint8_t b[2];
    if (!Take(b, 2)) return false;
    v = Le16At(b);
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::uint8_t b[4];
    if (!Take(b, 4)) return false;
    v = Le32At(b);
    return true;
  }
  bool Take(std::uint8_t* to, std::size_t n) {
    if (left_ < n) return false;
    left_ -= n;
    if (!in_.Exact(to, n)) {
      ended_ = true;
      return false;
    }
    return true;
  }
  // The rest of the body; false when the file ends first.
  bool Rest() { return !ended_ && in_.Skip(left_); }

 private:
  Input& in_;
  std::uint64_t left_;
  bool ended_ = false;
};

// Each pulse: a 16-bit duration, or with bit 15 set a repeat count and then the duration; a
// duration with bit 15 set takes 16 more bits.
void ReadPuls(Body& body, PulseFeed& feed) {
  feed.Silence(0);  // each sequence starts low
  for (;;) {
    unsigned word = 0;
    if (!body.U16(word)) return;
    std::uint64_t count = 1;
    if (word > 0x8000) {
      count = word & 0x7FFF;
      if (!body.U16(word)) return;
    }
    std::uint64_t duration = word;
    if (word >= 0x8000) {
      unsigned low = 0;
      if (!body.U16(low)) return;
      duration = (std::uint64_t{word} & 0x7FFF) << 16 | low;
    }
    feed.Repeat(static_cast<double>(duration), count);
  }
}

// Bit count (bit 31: the initial level), tail pulse, the two symbols' pulse counts and
// pulses, then the bits, most significant first.
bool ReadData(Body& body, double start, double& now, std::vector<PulseBlock>& out,
              std::size_t& held) {
  std::uint32_t bits = 0;
  unsigned tail = 0;
  std::uint8_t counts[2];
  if (!body.U32(bits) || !body.U16(tail) || !body.Take(counts, 2)) return false;
  bits &= 0x7FFFFFFF;
  double symbol[2] = {0, 0};
  for (int s = 0; s < 2; ++s)
    for (unsigned i = 0; i < counts[s]; ++i) {
      unsigned d = 0;
      if (!body.U16(d)) return false;
      symbol[s] += d;
    }
  PulseBlock block;
  block.place = TimeText(start);
  const std::size_t n = bits / 8;
  const std::size_t keep = std::min<std::size_t>(n, kMaxDecodedBlock);
  block.bytes.resize(keep);
  if (!body.Take(block.bytes.data(), keep)) return false;
  for (const std::uint8_t b : block.bytes) {
    const int ones = std::popcount(b);
    now += ones * symbol[1] + (8 - ones) * symbol[0];
  }
  now += tail;
  if (held + block.bytes.size() <= kMaxRecordedBytes && out.size() < kMaxRecordedBlocks) {
    held += block.bytes.size();
    out.push_back(std::move(block));
  }
  return true;
}

// The decoder's blocks and the DATA blocks, in the order of the file.
void ReadPzx(Input& in, std::vector<PulseBlock>& out, Reading& r) {
  std::size_t held = 0;
  double now = 0, pulsesFrom = 0;
  PulseDecoder decoder([&](DecodedBlock&& b) {
    if (held + b.bytes.size() > kMaxRecordedBytes || out.size() >= kMaxRecordedBlocks) return;
    held += b.bytes.size();
    out.push_back({std::move(b.bytes), TimeText(pulsesFrom + b.start), b.sureness});
  });
  PulseFeed feed(decoder);
  bool first = true, afterPuls = false;
  double pulsStart = 0;
  for (;;) {
    std::array<std::uint8_t, 8> head{};
    const std::size_t got = in.Read(head.data(), head.size());
    if (got == 0) break;
    if (got < head.size()) {
      r.problems.emplace_back("the file ends inside a block's header");
      break;
    }
    const std::uint32_t tag = Le32At(head.data()), size = Le32At(head.data() + 4);
    if (first && tag != Tag("PZXT")) {
      r.problems.emplace_back("not a PZX file (no PZXT block first)");
      return;
    }
    first = false;
    Body body(in, size);
    // The decoder counts time from where pulses began; DATA blocks add theirs to `now`.
    const auto sync = [&] { now = pulsesFrom + decoder.Now(); };
    if (tag == Tag("PULS")) {
      sync();
      pulsStart = now;
      ReadPuls(body, feed);
      feed.Flush();
      afterPuls = true;
    } else if (tag == Tag("DATA")) {
      feed.Silence(0);  // a pilot and sync before the bytes end with no block
      sync();
      const double start = afterPuls ? pulsStart : now;
      if (!ReadData(body, start, now, out, held)) {
        r.problems.emplace_back("a DATA block is cut short");
      }
      // The decoder's clock goes on from here.
      pulsesFrom = now - decoder.Now();
      afterPuls = false;
    } else if (tag == Tag("PAUS")) {
      std::uint32_t d = 0;
      if (body.U32(d)) feed.Silence(static_cast<double>(d & 0x7FFFFFFF));
      afterPuls = false;
    }
    if (!body.Rest()) {
      r.problems.emplace_back("the file ends inside a block (its length runs past the end)");
      break;
    }
  }
  feed.Flush();
  decoder.End();
}

// --- One recording -------------------------------------------------------------------------

// Reads the recording from `in` and hands its blocks to the collector.
void ReadRecordingFrom(FileKind kind, Input& in, const std::vector<std::string>& source,
                       ProgramList& list) {
  Reading r;
  std::vector<PulseBlock> blocks;
  bool full = false;
  if (kind == FileKind::Pzx) {
    ReadPzx(in, blocks, r);
    full = blocks.size() >= kMaxRecordedBlocks;
  } else {
    std::vector<std::unique_ptr<Channel>> channels;
    if (kind == FileKind::Wav) {
      ReadWav(in, channels, r);
    } else {
      channels.push_back(std::make_unique<Channel>());
      ReadCsw(in, *channels.back(), r);
    }
    // The channel with the most good blocks, then the most blocks.
    Channel* best = nullptr;
    for (auto& c : channels)
      if (!best || c->good > best->good ||
          (c->good == best->good && c->blocks.size() > best->blocks.size()))
        best = c.get();
    if (best) {
      full = best->full;
      for (DecodedBlock& b : best->blocks)
        blocks.push_back({std::move(b.bytes), TimeText(b.start), b.sureness});
    }
  }
  if (in.failed()) r.problems.emplace_back("a read failed; read as far as it went");
  TapeBlocks tape(source, list);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    PulseBlock& b = blocks[i];
    b.place = "block " + std::to_string(i + 1) + " at " + b.place;
    const bool data = tape.Add(static_cast<int>(i + 1), b);
    // A program's damage speaks for its blocks; other damaged blocks are told here.
    std::uint8_t x = 0;
    for (const std::uint8_t c : b.bytes) x ^= c;
    const bool header = b.bytes.size() == 19 && b.bytes[0] == 0;
    if (!data && !header && (x != 0 || b.bytes.size() < 2))
      AddProblem(list, Where(source) + b.place + ": checksum wrong");
  }
  tape.End();
  if (full)
    AddProblem(list, Where(source) + "more than " + std::to_string(kMaxRecordedBytes >> 20) +
                         " MiB or " + std::to_string(kMaxRecordedBlocks) +
                         " blocks; the rest are not read");
  for (const std::string& p : r.problems) AddProblem(list, Where(source) + p);
}

}  // namespace

bool IsRecordingKind(FileKind kind) {
  return kind == FileKind::Wav || kind == FileKind::Csw || kind == FileKind::Pzx;
}

void ReadRecording(FileKind kind, std::span<const std::uint8_t> bytes,
                   const std::vector<std::string>& source, ProgramList& list) {
  Input in(bytes);
  ReadRecordingFrom(kind, in, source, list);
}

Result<OpenedFile> OpenRecordingFile(const std::string& path, const CatalogueRequest& request) {
  std::size_t size = 0;
  const Result<int> fd = OpenInputSized(path, size);
  if (!fd) return fd.error();
  OpenedFile file;
  file.path = path;
  file.list.request = &request;
  Input in(*fd, kMaxRecordingFileSize);
  ReadRecordingFrom(*KindOfName(path), in, {}, file.list);
  const bool cut = in.CutOff();
  CloseFile(*fd);
  file.list.request = nullptr;
  if (cut) file.list.problems.emplace_back(kRecordingCutOff);
  if (file.list.programs.empty()) return NoProgramError(file.path, file.list);
  return file;
}

// --- Tape blocks that hold pulses ----------------------------------------------------------

namespace {

// Samples of one bit each, MSB first: a pulse wherever the level changes.
void BitSamples(std::span<const std::uint8_t> samples, std::size_t bits, double tPerSample,
                PulseFeed& feed, int& level, double& run) {
  bits = std::min(bits, samples.size() * 8);
  for (std::size_t i = 0; i < bits; ++i) {
    const int bit = samples[i / 8] >> (7 - i % 8) & 1;
    if (bit != level && level >= 0) {
      feed.Pulse(run);
      run = 0;
    }
    level = bit;
    run += tPerSample;
  }
}

std::vector<PulseBlock> Collected(std::vector<DecodedBlock>& decoded, int number) {
  std::vector<PulseBlock> out;
  for (DecodedBlock& b : decoded)
    out.push_back({std::move(b.bytes),
                   "block " + std::to_string(number) + " at " + TimeText(b.start), b.sureness});
  return out;
}

// A generalised data block's symbols played as pulses: each symbol's first pulse starts
// with a change of level (flags 0), none (1), or the level forced low (2) or high (3); its
// other pulses each start with a change; a duration of 0 ends the symbol early.
struct SymbolTable {
  std::span<const std::uint8_t> table;
  unsigned count = 0, pulses = 0;
  std::span<const std::uint8_t> Symbol(unsigned s) const {
    const std::size_t size = 1 + 2 * std::size_t{pulses};
    if (s >= count || (std::size_t{s} + 1) * size > table.size()) return {};
    return table.subspan(s * size, size);
  }
};

class Player {
 public:
  explicit Player(PulseFeed& feed) : feed_(feed) {}
  bool Play(const SymbolTable& t, unsigned s) {
    const auto sym = t.Symbol(s);
    if (sym.empty()) return false;
    const unsigned flags = sym[0] & 3;
    for (unsigned i = 0; i < t.pulses; ++i) {
      const unsigned d = Le16(sym, 1 + 2 * i);
      if (d == 0) break;
      if (i > 0 || flags == 0 || (flags == 2 && high_) || (flags == 3 && !high_)) Edge();
      run_ += d;
    }
    return true;
  }
  // The symbol s `times` over, cheaply when it is one pulse after a change of level.
  bool Repeat(const SymbolTable& t, unsigned s, unsigned times) {
    const auto sym = t.Symbol(s);
    if (sym.empty()) return false;
    if (times > 2 && (sym[0] & 3) == 0 && (t.pulses == 1 || Le16(sym, 3) == 0) && Le16(sym, 1)) {
      Play(t, s);
      feed_.Repeat(run_, times - 2);
      if (times % 2) high_ = !high_;
      return Play(t, s);
    }
    for (unsigned i = 0; i < times; ++i)
      if (!Play(t, s)) return false;
    return true;
  }
  void End() {
    if (run_ > 0) feed_.Pulse(run_);
    run_ = 0;
  }

 private:
  void Edge() {
    // The first change at the very start only sets the level.
    if (run_ > 0 || started_) feed_.Pulse(run_);
    started_ = true;
    high_ = !high_;
    run_ = 0;
  }

  PulseFeed& feed_;
  bool high_ = false, started_ = false;
  double run_ = 0;
};

void PlayGeneralised(std::span<const std::uint8_t> body, PulseFeed& feed) {
  if (body.size() < 18) return;
  const std::uint64_t totp = Le32(body, 6), totd = Le32(body, 12);
  const unsigned npp = body[10], npd = body[16];
  const unsigned asp = body[11] ? body[11] : 256, asd = body[17] ? body[17] : 256;
  std::size_t at = 18;
  const auto part = [&](std::uint64_t n) -> std::span<const std::uint8_t> {
    if (n > body.size() - at) return {};
    const auto p = body.subspan(at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return p;
  };
  std::span<const std::uint8_t> pilotTable, pilotStream;
  if (totp > 0) {
    pilotTable = part(std::uint64_t{asp} * (1 + 2 * npp));
    pilotStream = part(3 * totp);
    if (pilotStream.empty()) return;
  }
  Player player(feed);
  const SymbolTable pilot{pilotTable, asp, npp};
  for (std::size_t i = 0; i + 3 <= pilotStream.size(); i += 3)
    if (!player.Repeat(pilot, pilotStream[i], Le16(pilotStream, i + 1))) return;
  if (totd > 0) {
    const SymbolTable data{part(std::uint64_t{asd} * (1 + 2 * npd)), asd, npd};
    unsigned nb = 0;
    while ((1u << nb) < asd) ++nb;
    const auto stream = body.subspan(at);
    // One symbol needs no bits at all: its count is bounded by the block's size instead.
    const std::uint64_t symbols =
        std::min<std::uint64_t>(totd, nb ? stream.size() * 8 / nb : 16 * body.size());
    for (std::uint64_t i = 0; i < symbols; ++i) {
      unsigned s = 0;
      for (unsigned k = 0; k < nb; ++k) {
        const std::uint64_t bit = i * nb + k;
        s = s << 1 | (stream[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8) & 1);
      }
      if (!player.Play(data, s)) break;
    }
  }
  player.End();
}

}  // namespace

std::vector<PulseBlock> TzxPulseBlocks(std::uint8_t id, std::span<const std::uint8_t> body,
                                       int number) {
  std::vector<DecodedBlock> decoded;
  std::size_t held = 0;
  PulseDecoder decoder([&](DecodedBlock&& b) {
    if (held + b.bytes.size() > kMaxRecordedBytes) return;
    held += b.bytes.size();
    decoded.push_back(std::move(b));
  });
  PulseFeed feed(decoder);
  if (id == 0x15 && body.size() >= 8) {
    // T-states per sample, pause, bits used in the last byte, length, samples.
    const std::size_t used = body[4] >= 1 && body[4] <= 8 ? body[4] : 8;
    const auto samples = body.subspan(8);
    int level = -1;
    double run = 0;
    const std::size_t bits = samples.empty() ? 0 : (samples.size() - 1) * 8 + used;
    BitSamples(samples, bits, Le16(body, 0), feed, level, run);
    feed.Pulse(run);
  } else if (id == 0x18 && body.size() >= 14) {
    // Length, pause, rate (24 bits), compression, pulse count, the pulses.
    Input in(body.subspan(14));
    Reading r;
    ReadCswPulses(in, body[9], Le24(body, 6), feed, r);
  } else if (id == 0x19) {
    PlayGeneralised(body, feed);
  }
  feed.Flush();
  decoder.End();
  return Collected(decoded, number);
}

struct SampledSound::Impl {
  explicit Impl(Out o)
      : out(std::move(o)),
        decoder([this](DecodedBlock&& b) { Block(std::move(b)); }),
        feed(decoder) {}

  void Block(DecodedBlock&& b) {
    if (held + b.bytes.size() > kMaxRecordedBytes) return;
    held += b.bytes.size();
    // The record in which the block's pilot started.
    int number = starts.empty() ? 0 : starts.front().second;
    for (const auto& [t, n] : starts)
      if (t <= b.start) number = n;
    const double into = b.start - (starts.empty() ? 0 : starts.front().first);
    out(number, {std::move(b.bytes), "block " + std::to_string(number) + " at " + TimeText(into),
                 b.sureness});
  }

  Out out;
  PulseDecoder decoder;
  PulseFeed feed;
  std::vector<std::pair<double, int>> starts;  // each record's start, in this stretch
  int level = -1;
  double run = 0;
  std::size_t held = 0;
};

SampledSound::SampledSound(Out out) : impl_(std::make_unique<Impl>(std::move(out))) {}
SampledSound::~SampledSound() = default;

void SampledSound::Add(int number, std::span<const std::uint8_t> samples, std::size_t bits,
                       double tPerSample) {
  Impl& s = *impl_;
  s.starts.emplace_back(s.decoder.Now() + s.run, number);
  BitSamples(samples, bits, tPerSample, s.feed, s.level, s.run);
}

void SampledSound::End() {
  Impl& s = *impl_;
  if (s.starts.empty()) return;
  s.feed.Pulse(s.run);
  s.feed.Flush();
  s.decoder.End();
  s.starts.clear();
  s.level = -1;
  s.run = 0;
}

}  // namespace listorama::detail
