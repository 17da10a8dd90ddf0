// The readers' streaming inflate (import/Inflate.h) in the browser build: a CSW's Z-RLE
// pulses. fflate's streaming classes cannot give what zlib gives of a damaged stream, every
// byte up to the damage and a wrong Adler-32 found, so the stream is inflated here, step by
// step as zlib's inflate() goes: the same header checks, the same code sets refused, one
// symbol decoded ahead of the room to put it, input taken only as the bits are wanted.
#include <algorithm>
#include <array>
#include <cstdint>

#include "import/Inflate.h"

namespace listorama::detail {

namespace {

constexpr unsigned kMaxBits = 15;
constexpr std::size_t kWindow = std::size_t{1} << 15;

// A canonical Huffman code: how many codes of each length, the symbols in code order.
struct Code {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 320> symbol{};
  unsigned longest = 0;  // 0: no codes at all
};

enum class Built : std::uint8_t { Complete, Incomplete, Oversubscribed };

Built Build(Code& c, const std::uint8_t* lengths, unsigned n) {
  c.count.fill(0);
  for (unsigned s = 0; s < n; ++s) ++c.count[lengths[s]];
  c.longest = 0;
  int left = 1;
  for (unsigned length = 1; length <= kMaxBits; ++length) {
    if (c.count[length]) c.longest = length;
    left = left * 2 - c.count[length];
    if (left < 0) return Built::Oversubscribed;
  }
  std::array<std::uint16_t, kMaxBits + 1> at{};
  for (unsigned length = 1; length < kMaxBits; ++length)
    at[length + 1] = static_cast<std::uint16_t>(at[length] + c.count[length]);
  for (unsigned s = 0; s < n; ++s)
    if (lengths[s]) c.symbol[at[lengths[s]]++] = static_cast<std::uint16_t>(s);
  return left > 0 ? Built::Incomplete : Built::Complete;
}

// zlib's rule: a set of lengths is whole, or is one code of one bit (a distance code may
// also have none).
bool Acceptable(Built built, const Code& c) {
  return built == Built::Complete || (built == Built::Incomplete && c.longest <= 1);
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code lengths' code lengths.
constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

}  // namespace

struct InflateStream::State {
  enum class Mode : std::uint8_t {
    Header,
    DictionaryId,
    BlockHeader,
    StoredHeader,
    Stored,
    Table,
    LengthsCode,
    Lengths,
    Symbols,
    Check,
    End,
    Damaged
  };
  Mode mode = Mode::Header;
  bool last = false;  // the block being read is the stream's last

  // Bits taken from the input and not yet used, the first in the lowest bit.
  std::uint64_t hold = 0;
  unsigned bits = 0;
  std::span<const std::uint8_t>* in = nullptr;

  // The last 32 KiB that came out, for matches; how much came out in all.
  std::array<std::uint8_t, kWindow> window{};
  std::uint64_t total = 0;
  std::uint32_t adlerA = 1, adlerB = 0;
  unsigned adlerRun = 0;

  // Output decoded but not yet put out: a literal, or a match's bytes.
  bool literalPending = false;
  std::uint8_t literal = 0;
  unsigned matchLeft = 0, distance = 0;
  std::uint32_t storedLeft = 0;

  // A dynamic block's header as it is read.
  unsigned lengthCodes = 0, distanceCodes = 0, lengthsCodes = 0, have = 0;
  std::array<std::uint8_t, 320> lengths{};
  Code lengthsCode, literals, distances;

  // Takes bytes from the input until n bits are held; false when the input ends first.
  bool Need(unsigned n) {
    while (bits < n) {
      if (in->empty()) return false;
      hold |= std::uint64_t{(*in)[0]} << bits;
      *in = in->subspan(1);
      bits += 8;
    }
    return true;
  }
  unsigned Bits(unsigned at, unsigned n) const {
    return static_cast<unsigned>(hold >> at) & ((1U << n) - 1);
  }
  void Drop(unsigned n) {
    hold >>= n;
    bits -= n;
  }

  // A symbol of c from the bits at `at` on, `used` saying how many it took: or kWant (the
  // input ended first) or kBad (no code has these bits).
  static constexpr int kWant = -1, kBad = -2;
  int Decode(const Code& c, unsigned at, unsigned& used) {
    if (c.longest == 0) return Need(at + 1) ? kBad : kWant;  // zlib looks at one bit
    int code = 0, first = 0, index = 0;
    for (unsigned length = 1; length <= c.longest; ++length) {
      if (!Need(at + length)) return kWant;
      code |= static_cast<int>(Bits(at + length - 1, 1));
      const int count = c.count[length];
      if (code - count < first) {
        used = length;
        return c.symbol[static_cast<std::size_t>(index + code - first)];
      }
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return kBad;
  }

  void Put(std::uint8_t b, std::span<std::uint8_t> out, std::size_t& written) {
    out[written++] = b;
    window[total++ % kWindow] = b;
    adlerA += b;
    adlerB += adlerA;
    if (++adlerRun == 5552) {  // the most bytes before the sums could overflow
      adlerA %= 65521;
      adlerB %= 65521;
      adlerRun = 0;
    }
  }
  std::uint32_t Adler() {
    adlerA %= 65521;
    adlerB %= 65521;
    adlerRun = 0;
    return adlerB << 16 | adlerA;
  }

  void FixedCodes() {
    std::array<std::uint8_t, 288> l{};
    std::fill(l.begin(), l.begin() + 144, 8);
    std::fill(l.begin() + 144, l.begin() + 256, 9);
    std::fill(l.begin() + 256, l.begin() + 280, 7);
    std::fill(l.begin() + 280, l.end(), 8);
    Build(literals, l.data(), 288);
    l.fill(5);
    Build(distances, l.data(), 30);
  }

  // Runs until the input ends, `out` is full with output waiting, or the stream ends or is
  // damaged.
  InflateStream::Step Run(std::span<std::uint8_t> out, std::size_t& written) {
    for (;;) {
      switch (mode) {
        case Mode::Header: {
          if (!Need(16)) return Step::More;
          const unsigned cmf = Bits(0, 8), flg = Bits(8, 8);
          if ((cmf << 8 | flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) + 8 > 15) return Fail();
          Drop(16);
          mode = flg & 0x20 ? Mode::DictionaryId : Mode::BlockHeader;
          break;
        }
        case Mode::DictionaryId:  // a preset dictionary, which no reader here has
          if (!Need(32)) return Step::More;
          return Fail();
        case Mode::BlockHeader:
          if (last) {
            Drop(bits % 8);
            mode = Mode::Check;
            break;
          }
          if (!Need(3)) return Step::More;
          last = Bits(0, 1) != 0;
          switch (Bits(1, 2)) {
            case 0:
              Drop(3);
              mode = Mode::StoredHeader;
              break;
            case 1:
              Drop(3);
              FixedCodes();
              mode = Mode::Symbols;
              break;
            case 2:
              Drop(3);
              mode = Mode::Table;
              break;
            default:
              return Fail();
          }
          break;
        case Mode::StoredHeader:
          Drop(bits % 8);
          if (!Need(32)) return Step::More;
          if (Bits(0, 16) != (Bits(16, 16) ^ 0xFFFF)) return Fail();
          storedLeft = Bits(0, 16);
          Drop(32);
          mode = Mode::Stored;
          break;
        case Mode::Stored:
          while (storedLeft > 0) {
            if (written == out.size()) return Step::More;
            std::uint8_t b = 0;
            if (bits >= 8) {
              b = static_cast<std::uint8_t>(Bits(0, 8));
              Drop(8);
            } else if (!in->empty()) {
              b = (*in)[0];
              *in = in->subspan(1);
            } else {
              return Step::More;
            }
            Put(b, out, written);
            --storedLeft;
          }
          mode = Mode::BlockHeader;
          break;
        case Mode::Table:
          if (!Need(14)) return Step::More;
          lengthCodes = Bits(0, 5) + 257;
          distanceCodes = Bits(5, 5) + 1;
          lengthsCodes = Bits(10, 4) + 4;
          if (lengthCodes > 286 || distanceCodes > 30) return Fail();
          Drop(14);
          have = 0;
          lengths.fill(0);
          mode = Mode::LengthsCode;
          break;
        case Mode::LengthsCode:
          while (have < lengthsCodes) {
            if (!Need(3)) return Step::More;
            lengths[kOrder[have++]] = static_cast<std::uint8_t>(Bits(0, 3));
            Drop(3);
          }
          // zlib takes a code with no lengths at all, each of whose symbols is then a
          // length of 0 read from one bit.
          if (const Built b = Build(lengthsCode, lengths.data(), 19);
              lengthsCode.longest != 0 && b != Built::Complete)
            return Fail();
          have = 0;
          lengths.fill(0);
          mode = Mode::Lengths;
          break;
        case Mode::Lengths: {
          while (have < lengthCodes + distanceCodes) {
            unsigned used = 1;
            int symbol = 0;
            if (lengthsCode.longest == 0) {
              if (!Need(1)) return Step::More;
            } else {
              symbol = Decode(lengthsCode, 0, used);
              if (symbol == kWant) return Step::More;
              if (symbol == kBad) return Fail();
            }
            if (symbol < 16) {
              Drop(used);
              lengths[have++] = static_cast<std::uint8_t>(symbol);
              continue;
            }
            const unsigned extra = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
            if (!Need(used + extra)) return Step::More;
            const unsigned repeat = (symbol == 18 ? 11 : 3) + Bits(used, extra);
            if (symbol == 16 && have == 0) return Fail();
            if (have + repeat > lengthCodes + distanceCodes) return Fail();
            const std::uint8_t value = symbol == 16 ? lengths[have - 1] : 0;
            Drop(used + extra);
            for (unsigned i = 0; i < repeat; ++i) lengths[have++] = value;
          }
          if (lengths[256] == 0) return Fail();  // no end-of-block code
          const Built l = Build(literals, lengths.data(), lengthCodes);
          if (!Acceptable(l, literals)) return Fail();
          const Built d = Build(distances, lengths.data() + lengthCodes, distanceCodes);
          if (distances.longest != 0 && !Acceptable(d, distances)) return Fail();
          mode = Mode::Symbols;
          break;
        }
        case Mode::Symbols:
          for (;;) {
            // What was decoded goes out first; the next symbol is decoded even when there
            // is no room left, as zlib does.
            for (; matchLeft > 0; --matchLeft) {
              if (written == out.size()) return Step::More;
              Put(window[(total - distance) % kWindow], out, written);
            }
            if (literalPending) {
              if (written == out.size()) return Step::More;
              Put(literal, out, written);
              literalPending = false;
            }
            unsigned used = 0;
            const int symbol = Decode(literals, 0, used);
            if (symbol == kWant) return Step::More;
            if (symbol == kBad) return Fail();
            if (symbol < 256) {
              Drop(used);
              literal = static_cast<std::uint8_t>(symbol);
              literalPending = true;
              continue;
            }
            if (symbol == 256) {
              Drop(used);
              mode = Mode::BlockHeader;
              break;
            }
            const auto index = static_cast<std::size_t>(symbol - 257);
            if (index >= kLengthBase.size()) return Fail();  // 286 and 287
            const unsigned lengthExtra = kLengthExtra[index];
            if (!Need(used + lengthExtra)) return Step::More;
            const unsigned length = kLengthBase[index] + Bits(used, lengthExtra);
            unsigned distanceUsed = 0;
            const int code = Decode(distances, used + lengthExtra, distanceUsed);
            if (code == kWant) return Step::More;
            if (code == kBad || code >= 30) return Fail();
            const unsigned at = used + lengthExtra + distanceUsed;
            const unsigned extra = kDistanceExtra[static_cast<std::size_t>(code)];
            if (!Need(at + extra)) return Step::More;
            const unsigned d = kDistanceBase[static_cast<std::size_t>(code)] + Bits(at, extra);
            if (d > total) return Fail();  // before the stream's start
            Drop(at + extra);
            matchLeft = length;
            distance = d;
          }
          break;
        case Mode::Check: {
          if (!Need(32)) return Step::More;
          const std::uint32_t stored =
              Bits(0, 8) << 24 | Bits(8, 8) << 16 | Bits(16, 8) << 8 | Bits(24, 8);
          Drop(32);
          if (stored != Adler()) return Fail();
          mode = Mode::End;
          return Step::End;
        }
        case Mode::End:
          return Step::End;
        case Mode::Damaged:
          return Step::Damaged;
      }
    }
  }

  Step Fail() {
    mode = Mode::Damaged;
    return Step::Damaged;
  }
};

InflateStream::InflateStream() : state_(new State) {}

InflateStream::~InflateStream() {
  delete state_;
}

InflateStream::Step InflateStream::Next(std::span<const std::uint8_t>& in,
                                        std::span<std::uint8_t> out, std::size_t& written) {
  written = 0;
  state_->in = &in;
  const Step step = state_->Run(out, written);
  state_->in = nullptr;
  return step;
}

}  // namespace listorama::detail
