// Spectrum tapes: .tap (blocks back to back, each after its u16 length), the Warajevo
// emulator's .tap (blocks linked by their offsets, some compressed) and .tzx (a signed
// header, then blocks told by an ID byte). A program is a 19-byte header block of type 0
// paired with the next block that carries bytes; every other block is skipped by its
// length. ZX81 programs come from TZX generalised data blocks (0x19).
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

constexpr std::size_t kHeaderBlock = 19;  // flag, type, name, three words, checksum
constexpr std::uint8_t kHeaderFlag = 0x00;
constexpr std::uint8_t kDataFlag = 0xFF;

constexpr std::string_view kFileEnd = "the end of the file";
// A SCREEN$: CODE of the display file and its attributes.

// One block's bytes, flag to checksum, as far as the file holds them.
struct TapeBlock {
  TapeBlock(int n, std::span<const std::uint8_t> b, bool c) : number(n), bytes(b), cut(c) {}

  int number = 0;  // counted from 1 in file order, every TZX block included
  std::span<const std::uint8_t> bytes;
  bool cut = false;  // the file ends inside the block, or what `cutBy` says
  std::string_view cutBy = kFileEnd;
  // The bytes when they are not the file's own (unpacked from a Warajevo record).
  std::shared_ptr<const std::vector<std::uint8_t>> owner;
  // Blocks read from a signal: where they start ("block 3 at 1:42.5"), how clearly.
  std::string place;
  std::optional<double> sureness;
};

// Where a block's length leaves the file: nothing after it can be told from its bytes, so
// the tape ends there, and says so, even when a program's damage tells of the block too: a
// length thrown out of step takes in the blocks after it as well.
std::string RunsPast(std::uint64_t length, std::size_t left) {
  return ": its length (" + std::to_string(length) + " bytes) runs past the end of the file (" +
         std::to_string(left) + " bytes left); the tape is read no further";
}
constexpr std::string_view kReadNoFurther = "; the tape is read no further";

// A problem that may come with block after block: the first is reported, the others
// counted on it, so that a tape of a million such blocks costs one message.
class RepeatedProblem {
 public:
  explicit RepeatedProblem(ProgramList& list) : list_(list) {}
  void Add(std::string problem) {
    if (count_++ == 0) {
      at_ = list_.problems.size();
      list_.problems.push_back(std::move(problem));
    }
  }
  ~RepeatedProblem() {
    if (count_ > 1 && at_ < list_.problems.size())
      list_.problems[at_] += "; " + std::to_string(count_ - 1) +
                             (count_ == 2 ? " more block like it" : " more blocks like it");
  }
  RepeatedProblem(const RepeatedProblem&) = delete;
  RepeatedProblem& operator=(const RepeatedProblem&) = delete;

 private:
  ProgramList& list_;
  std::size_t count_ = 0;
  std::size_t at_ = 0;
};

void AddDamage(ProgramInfo& info, const std::string& what) {
  info.damage += (info.damage.empty() ? "" : "; ") + what;
}

bool ChecksumOk(std::span<const std::uint8_t> block) {
  std::uint8_t x = 0;
  for (const std::uint8_t b : block) x ^= b;
  return x == 0;
}

// Pairs program headers with the block after them, in file order.
class TapeCollector {
 public:
  TapeCollector(const std::vector<std::string>& source, ProgramList& list)
      : source_(source), list_(list), first_(list.programs.size()) {}

  // Gives whether the block became a program's data, whose damage then speaks for it.
  bool Block(const TapeBlock& block) {
    const auto b = block.bytes;
    if (b.empty()) return false;
    if (b[0] == kHeaderFlag && b.size() == kHeaderBlock && !block.cut) {
      Finish();
      codeHeader_.reset();
      otherHeader_ = false;
      if (b[1] == 0) header_ = block;  // a Program header; arrays and CODE are described
      if (b[1] == 3) codeHeader_ = block;
      if (b[1] >= 1 && b[1] <= 3) Describe(block);
      return false;
    }
    if (codeHeader_ && b[0] == kDataFlag) TakeUdgs(*codeHeader_, block);
    codeHeader_.reset();
    if (otherHeader_) {
      otherHeader_ = false;
      if (b[0] == kDataFlag) {
        // Described, not listed: what the tape says of the block stays as it was.
        TakeData(block);
        return false;
      }
    }
    if (!header_) return false;  // a headerless block, or the data of a CODE header
    if (b[0] != kDataFlag) {
      Finish();  // odd flags (turbo loaders' 0xAA ...) are no program's data
      return false;
    }
    Emit(*header_, &block);
    header_.reset();
    return true;
  }

  // A header that no data block follows is listed empty, as damaged.
  void Finish() {
    if (header_) Emit(*header_, nullptr);
    header_.reset();
  }

  // The end of the tape: its programs take the UDGs a CODE block of it loads.
  void End() {
    Finish();
    if (udgArea_.empty()) return;
    for (std::size_t i = first_; i < list_.programs.size(); ++i)
      if (list_.programs[i].layout == ProgramLayout::Tape) list_.programs[i].udgArea = udgArea_;
  }

  std::vector<std::string> SourceOf(int number) const {
    std::vector<std::string> s = source_;
    s.push_back("block " + std::to_string(number));
    return s;
  }
  std::vector<std::string> SourceOf(const TapeBlock& block) const {
    if (block.place.empty()) return SourceOf(block.number);
    std::vector<std::string> s = source_;
    s.push_back(block.place);
    return s;
  }

 private:
  void Emit(const TapeBlock& header, const TapeBlock* data) {
    const auto h = header.bytes;
    Program p;
    p.layout = ProgramLayout::Tape;
    ProgramInfo& info = p.info;
    info.source = SourceOf(header);
    info.sureness = header.sureness;
    if (data && data->sureness)
      info.sureness = std::min(info.sureness.value_or(1.0), *data->sureness);
    info.name.assign(h.begin() + 2, h.begin() + 12);
    const unsigned length = Le16(h, 12), line = Le16(h, 14), varsOffset = Le16(h, 16);
    if (line < 32768) info.autostart = static_cast<int>(line);
    if (!ChecksumOk(h)) AddDamage(info, "header checksum mismatch");

    if (!data) {
      AddDamage(info, "no data block after its header");
    } else {
      const auto d = data->bytes;
      // A complete block ends with its checksum; a cut one ends wherever the file did.
      const std::size_t overhead = data->cut ? 1 : 2;
      const std::size_t held = d.size() > overhead ? d.size() - overhead : 0;
      const std::size_t n = std::min<std::size_t>(held, length);
      p.bytes.assign(d.begin() + 1, d.begin() + 1 + static_cast<std::ptrdiff_t>(n));
      if (data->cut && held < length) {
        AddDamage(info, "data block cut short by " + std::string(data->cutBy) + " (" +
                            std::to_string(held) + " of " + std::to_string(length) + " bytes)");
      } else if (data->cut && data->cutBy != kFileEnd) {
        AddDamage(info, "data block cut short by " + std::string(data->cutBy) +
                            " after the program's bytes");
      } else if (data->cut) {
        AddDamage(info, "the file ends before the data block's checksum");
      } else if (held < length) {
        AddDamage(info, "data block holds " + std::to_string(held) + " of the " +
                            std::to_string(length) + " bytes its header gives");
      }
      if (!data->cut && !ChecksumOk(d)) AddDamage(info, "checksum mismatch");
    }
    if (varsOffset > length) AddDamage(info, "variables offset past the end of the program");
    if (kProgramBase + p.bytes.size() > 0x10000) {
      AddDamage(info, "longer than the machine's memory");
      p.bytes.resize(0x10000 - kProgramBase);
    }
    info.programLength = std::min<std::size_t>(varsOffset, p.bytes.size());
    info.variablesLength = p.bytes.size() - info.programLength;
    AddProgram(list_, std::move(p));
  }

  // A header of CODE or an array, described as one that no data follows until its data
  // block comes.
  void Describe(const TapeBlock& header) {
    const auto h = header.bytes;
    BlockInfo info;
    const unsigned length = Le16(h, 12), start = Le16(h, 14);
    info.kind = h[1] == 1                                          ? BlockInfo::Kind::NumberArray
                : h[1] == 2                                        ? BlockInfo::Kind::CharacterArray
                : start == kScreenStart && length == kScreenLength ? BlockInfo::Kind::Screen
                                                                   : BlockInfo::Kind::Code;
    info.source = SourceOf(header);
    info.name.assign(h.begin() + 2, h.begin() + 12);
    info.length = length;
    if (h[1] == 3) info.address = start;
    info.after = list_.programs.size();
    info.damage = "no data block after its header";
    if (!ChecksumOk(h)) info.damage = "header checksum mismatch; " + info.damage;
    list_.blocks.push_back(std::move(info));
    otherHeader_ = true;
  }

  void TakeData(const TapeBlock& data) {
    BlockInfo& info = list_.blocks.back();
    const std::string headerDamage = info.damage.starts_with("header checksum mismatch")
                                         ? std::string("header checksum mismatch")
                                         : std::string();
    info.damage = headerDamage;
    const auto d = data.bytes;
    const std::size_t overhead = data.cut ? 1 : 2;
    const std::size_t held = d.size() > overhead ? d.size() - overhead : 0;
    std::string what;
    if (data.cut && held < info.length)
      what = "data block cut short by " + std::string(data.cutBy) + " (" + std::to_string(held) +
             " of " + std::to_string(info.length) + " bytes)";
    else if (!data.cut && held < info.length)
      what = "data block holds " + std::to_string(held) + " of the " + std::to_string(info.length) +
             " bytes its header gives";
    else if (!data.cut && !ChecksumOk(d))
      what = "checksum mismatch";
    if (!what.empty()) info.damage += (info.damage.empty() ? "" : "; ") + what;
    const bool asked =
        list_.request && list_.request->screens && screensKept_ < CatalogueRequest::kMaxScreens;
    if (info.kind == BlockInfo::Kind::Screen && asked && held >= kScreenLength) {
      info.screen.assign(d.begin() + 1, d.begin() + 1 + kScreenLength);
      ++screensKept_;
    }
  }

  // The first CODE block that loads over the whole UDG area gives its 168 bytes.
  void TakeUdgs(const TapeBlock& header, const TapeBlock& data) {
    if (!udgArea_.empty() || data.cut) return;
    const std::size_t start = Le16(header.bytes, 14), length = Le16(header.bytes, 12);
    const auto d = data.bytes;
    const std::size_t n = std::min<std::size_t>(d.size() > 2 ? d.size() - 2 : 0, length);
    if (start > kUdgArea || start + n < kUdgArea + kUdgAreaSize) return;
    const auto from = d.begin() + 1 + static_cast<std::ptrdiff_t>(kUdgArea - start);
    udgArea_.assign(from, from + static_cast<std::ptrdiff_t>(kUdgAreaSize));
  }

  const std::vector<std::string>& source_;
  ProgramList& list_;
  std::size_t first_;  // the first program of this tape in list_
  std::optional<TapeBlock> header_;
  std::optional<TapeBlock> codeHeader_;
  bool otherHeader_ = false;  // the last block was a header described in list_.blocks
  std::size_t screensKept_ = 0;
  std::vector<std::uint8_t> udgArea_;
};

// --- TZX ---------------------------------------------------------------------------------

constexpr std::array<std::uint8_t, 8> kTzxSignature = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};
constexpr std::size_t kTzxHeader = 10;

// Where a block's Spectrum bytes lie within its body, for the blocks that carry them.
struct DataField {
  std::size_t lengthAt;    // offset of the length field in the body
  std::size_t lengthSize;  // 2 or 3 bytes
  std::size_t dataAt;      // offset of the first byte
};

std::optional<DataField> DataFieldOf(std::uint8_t id) {
  switch (id) {
    case 0x10:
      return DataField{2, 2, 4};  // standard speed: pause, length, data
    case 0x11:
      return DataField{0x0F, 3, 0x12};  // turbo speed: timings, then length and data
    case 0x14:
      return DataField{7, 3, 0x0A};  // pure data: timings, then length and data
    default:
      return std::nullopt;
  }
}

// The length of a block's body (after the ID byte) by the TZX rules, given the bytes that
// follow the ID; nullopt when the file ends before the length field does.
std::optional<std::uint64_t> BodyLength(std::uint8_t id, std::span<const std::uint8_t> b) {
  auto need = [&](std::size_t n) { return b.size() >= n; };
  switch (id) {
    case 0x10:
    case 0x11:
    case 0x14: {
      const DataField f = *DataFieldOf(id);
      if (!need(f.lengthAt + f.lengthSize)) return std::nullopt;
      const unsigned n = f.lengthSize == 2 ? Le16(b, f.lengthAt) : Le24(b, f.lengthAt);
      return std::uint64_t{f.dataAt} + n;
    }
    case 0x12:
      return 4;
    case 0x13:
      if (!need(1)) return std::nullopt;
      return 1 + 2 * std::uint64_t{b[0]};
    case 0x15:
      if (!need(8)) return std::nullopt;
      return 8 + std::uint64_t{Le24(b, 5)};
    case 0x20:
    case 0x23:
    case 0x24:
      return 2;
    case 0x21:
    case 0x30:
      if (!need(1)) return std::nullopt;
      return 1 + std::uint64_t{b[0]};
    case 0x22:
    case 0x25:
    case 0x27:
      return 0;
    case 0x26:
      if (!need(2)) return std::nullopt;
      return 2 + 2 * std::uint64_t{Le16(b, 0)};
    case 0x28:
    case 0x32:
      if (!need(2)) return std::nullopt;
      return 2 + std::uint64_t{Le16(b, 0)};
    case 0x2A:
      return 4;
    case 0x31:
      if (!need(2)) return std::nullopt;
      return 2 + std::uint64_t{b[1]};
    case 0x33:
      if (!need(1)) return std::nullopt;
      return 1 + 3 * std::uint64_t{b[0]};
    case 0x34:
      return 8;
    case 0x35:
      if (!need(0x14)) return std::nullopt;
      return 0x14 + std::uint64_t{Le32(b, 0x10)};
    case 0x40:
      if (!need(4)) return std::nullopt;
      return 4 + std::uint64_t{Le24(b, 1)};
    case 0x5A:
      return 9;
    default:  // 0x16-0x19, 0x2B and every ID not known: a 32-bit length first
      if (!need(4)) return std::nullopt;
      return 4 + std::uint64_t{Le32(b, 0)};
  }
}

// The IDs that TZX 1.20 defines; the others are skipped by a 32-bit length, and where one
// turns up the tape is more likely read out of step than written by a newer writer.
bool IsKnownTzxBlock(std::uint8_t id) {
  return (id >= 0x10 && id <= 0x15) || id == 0x18 || id == 0x19 || (id >= 0x20 && id <= 0x28) ||
         id == 0x2A || id == 0x2B || (id >= 0x30 && id <= 0x35) || id == 0x40 || id == 0x5A;
}

// The bytes of a generalised data block (0x19) whose data symbols are bits, MSB first;
// empty when its symbols are not bits or its tables run past the body.
std::span<const std::uint8_t> GeneralisedBytes(std::span<const std::uint8_t> body) {
  if (body.size() < 18) return {};
  const std::uint64_t totp = Le32(body, 6), totd = Le32(body, 12);
  const unsigned npp = body[10], npd = body[16];
  const unsigned asp = body[11] ? body[11] : 256, asd = body[17] ? body[17] : 256;
  if (asd != 2 || totd == 0) return {};  // a data symbol must be one bit
  std::uint64_t at = 18;
  if (totp > 0) at += std::uint64_t{asp} * (2 * npp + 1) + 3 * totp;
  at += std::uint64_t{asd} * (2 * npd + 1);
  if (at >= body.size()) return {};
  const std::uint64_t count = std::min<std::uint64_t>(totd / 8, body.size() - at);
  return body.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
}

// --- Warajevo .tap ------------------------------------------------------------------------
// Three u32: the first record's offset, the last one's, 0xFFFFFFFF. Each record: the previous
// and the next record's offset (u32), the block's size without flag and checksum (u16), its
// flag, its bytes; a next offset of 0xFFFFFFFF marks the closing record, which holds no
// block. Size 0xFFFE is sampled sound; size 0xFFFF a compressed block: its size (u16), the
// compressed bytes' count (u16), the offset of the last command byte in them (u16), then the
// compressed bytes. No checksum is kept: the reader gives each block one that fits.

constexpr std::uint32_t kWarajevoEnd = 0xFFFFFFFF;
constexpr std::size_t kWarajevoHeader = 12;
constexpr std::size_t kRecordLink = 8;   // previous and next
constexpr std::size_t kRecordHead = 11;  // the links, the size and the flag
constexpr std::size_t kPackedHead = 17;  // and the three words of a compressed block
constexpr unsigned kSampledSound = 0xFFFE;
constexpr unsigned kCompressed = 0xFFFF;

// A record's offset that leaves room for its links.
bool IsRecordOffset(std::uint32_t at, std::size_t fileSize) {
  return at >= kWarajevoHeader && at <= fileSize - kRecordLink;
}

// The signature alone could be four bytes of a plain tape: the first record must link on.
bool IsWarajevoTape(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kWarajevoHeader + kRecordLink || Le32(bytes, 8) != kWarajevoEnd) return false;
  const std::uint32_t first = Le32(bytes, 0);
  if (!IsRecordOffset(first, bytes.size())) return false;
  const std::uint32_t next = Le32(bytes, first + 4);
  return next == kWarajevoEnd || IsRecordOffset(next, bytes.size());
}

// Appends `size` bytes unpacked from `packed` to `out`; false where the data ends first or a
// copy reaches outside what is written. Command bits, most significant first, fill the bytes
// up to `lastCommand`; the bytes after it are, in the order the commands take them, bytes
// to store as they are and the parameters of copies. A 0 stores the next byte; a 1 copies
// earlier bytes, with a code for how many (00: 3, 010: 2, 011: 10 + the next byte, 100: 4,
// 101: 5, 1100-1111: 6-9) and, but for 010, the distance's low byte from the data and its
// high byte from a code (1: 0, 0000: 1, 0001: 2, 00100-00111: 3-6, 01 and four bits n: n + 7).
// The distance counts back from the byte before the one to write.
bool UnpackWarajevo(std::span<const std::uint8_t> packed, std::size_t lastCommand, std::size_t size,
                    std::vector<std::uint8_t>& out) {
  if (lastCommand >= packed.size()) return false;
  std::size_t command = 0, data = lastCommand + 1;
  unsigned bits = 0, left = 0;
  bool ended = false;
  const auto bit = [&]() -> unsigned {
    if (left == 0) {
      if (command > lastCommand) {
        ended = true;
        return 0;
      }
      bits = packed[command++];
      left = 8;
    }
    return (bits >> --left) & 1;
  };
  const auto byte = [&]() -> unsigned {
    if (data == packed.size()) {
      ended = true;
      return 0;
    }
    return packed[data++];
  };
  const std::size_t start = out.size(), end = start + size;
  while (out.size() < end) {
    if (bit() == 0) {
      const unsigned b = byte();
      if (ended) return false;
      out.push_back(static_cast<std::uint8_t>(b));
      continue;
    }
    std::size_t count = 0, distance = 0;
    bool lowOnly = false;
    if (bit() == 0) {
      if (bit() == 0) {
        count = 3;
      } else if (bit() == 0) {
        count = 2;
        lowOnly = true;
      } else {
        count = 10 + byte();
      }
    } else if (bit() == 0) {
      count = bit() ? 5 : 4;
    } else if (bit() == 0) {
      count = bit() ? 7 : 6;
    } else {
      count = bit() ? 9 : 8;
    }
    distance = byte();
    if (!lowOnly && bit() == 0) {
      if (bit() == 1) {
        unsigned n = 0;
        for (int i = 0; i < 4; ++i) n = n << 1 | bit();
        distance += std::size_t{n + 7} << 8;
      } else if (bit() == 0) {
        distance += std::size_t{bit() ? 2u : 1u} << 8;
      } else if (bit() == 0) {
        distance += std::size_t{bit() ? 4u : 3u} << 8;
      } else {
        distance += std::size_t{bit() ? 6u : 5u} << 8;
      }
    }
    const std::size_t written = out.size() - start;
    if (ended || distance < 2 || distance - 1 > written || count > end - out.size()) return false;
    // One byte at a time: a copy may repeat the bytes it writes itself.
    for (std::size_t from = out.size() - (distance - 1); count-- > 0; ++from)
      out.push_back(out[from]);
  }
  return true;
}

// A record of sampled sound: a status byte (bits 0-2: the bits used in the last byte, less
// one; bits 3-4: the rate, 15000, 22050, 30303 or 44100 Hz), the samples' count of bytes
// unpacked and packed, the offset of the last command byte, then the bytes, packed as blocks
// are when the two counts differ.
void AddSampledSound(std::span<const std::uint8_t> bytes, std::size_t at, int number,
                     SampledSound& sound, RepeatedProblem& unpacking,
                     const std::vector<std::string>& source) {
  constexpr double kTPerSample[] = {233, 158, 115, 79};
  if (at + kPackedHead > bytes.size()) return;
  const unsigned status = bytes[at + 10];
  const std::size_t size = Le16(bytes, at + 11), packedSize = Le16(bytes, at + 13);
  const auto packed = bytes.subspan(at + kPackedHead);
  std::vector<std::uint8_t> samples;
  if (packedSize == size) {
    samples.assign(packed.begin(),
                   packed.begin() + static_cast<std::ptrdiff_t>(std::min(size, packed.size())));
  } else if (!UnpackWarajevo(packed.first(std::min(packedSize, packed.size())),
                             Le16(bytes, at + 15), size, samples)) {
    unpacking.Add(Where(source) + "Warajevo tape: block " + std::to_string(number) +
                  ": its compressed data does not unpack");
    sound.End();
    return;
  }
  const std::size_t lastBits = (status & 7) + 1;
  const std::size_t bits = samples.size() < size || samples.empty()
                               ? samples.size() * 8
                               : (samples.size() - 1) * 8 + lastBits;
  sound.Add(number, samples, bits, kTPerSample[(status >> 3) & 3]);
}

void ReadWarajevoTape(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                      ProgramList& list) {
  TapeCollector tape(source, list);
  const auto problem = [&](const std::string& what) {
    list.problems.push_back(Where(source) + "Warajevo tape: " + what);
  };
  RepeatedProblem unpacking(list);
  SampledSound sound([&](int n, PulseBlock&& b) {
    TapeBlock block(n, {}, false);
    block.owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(b.bytes));
    block.bytes = *block.owner;
    block.place = std::move(b.place);
    block.sureness = b.sureness;
    tape.Block(block);
  });
  std::vector<bool> visited(bytes.size());
  std::uint32_t at = Le32(bytes, 0);
  for (int number = 1;; ++number) {
    if (!IsRecordOffset(at, bytes.size())) {
      problem("block " + std::to_string(number) + " lies outside the file");
      break;
    }
    if (visited[at]) {
      problem("its blocks are linked in a loop");
      break;
    }
    visited[at] = true;
    const std::uint32_t next = Le32(bytes, at + 4);
    if (next == kWarajevoEnd) break;
    if (at + kRecordHead > bytes.size()) {
      problem("block " + std::to_string(number) + " is cut short by the end of the file");
      break;
    }
    const unsigned size = Le16(bytes, at + 8);
    if (size == kSampledSound) {
      AddSampledSound(bytes, at, number, sound, unpacking, source);
      at = next;
      continue;
    }
    sound.End();
    std::vector<std::uint8_t> block{bytes[at + 10]};
    TapeBlock read(number, {}, false);
    if (size != kCompressed) {
      const std::size_t held = std::min<std::size_t>(size, bytes.size() - (at + kRecordHead));
      const auto from = bytes.subspan(at + kRecordHead, held);
      block.reserve(held + 2);
      block.insert(block.end(), from.begin(), from.end());
      read.cut = held < size;
    } else if (at + kPackedHead > bytes.size()) {
      read.cut = true;
    } else {
      const std::size_t packedSize =
          std::min<std::size_t>(Le16(bytes, at + 13), bytes.size() - (at + kPackedHead));
      const unsigned unpacked = Le16(bytes, at + 11);
      block.reserve(unpacked + 2);
      if (!UnpackWarajevo(bytes.subspan(at + kPackedHead, packedSize), Le16(bytes, at + 15),
                          unpacked, block)) {
        read.cut = true;
        read.cutBy = "damaged compressed data";
      }
    }
    if (!read.cut) {
      std::uint8_t checksum = 0;
      for (const std::uint8_t b : block) checksum ^= b;
      block.push_back(checksum);
    }
    read.owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(block));
    read.bytes = *read.owner;
    const bool taken = tape.Block(read);
    if (read.cut && read.cutBy == kFileEnd) {
      problem("block " + std::to_string(number) + " is cut short by the end of the file");
      break;  // nothing lies past the end
    }
    if (read.cut && !taken)
      unpacking.Add(Where(source) + "Warajevo tape: block " + std::to_string(number) +
                    ": its compressed data does not unpack");
    at = next;
  }
  sound.End();
  tape.End();
}

// Blocks read from a TZX block's signal join the tape's other blocks.
void PulseBlocks(TapeCollector& tape, std::vector<PulseBlock> blocks, int number) {
  for (PulseBlock& b : blocks) {
    TapeBlock block(number, {}, false);
    block.owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(b.bytes));
    block.bytes = *block.owner;
    block.place = std::move(b.place);
    block.sureness = b.sureness;
    tape.Block(block);
  }
}

}  // namespace

struct TapeBlocks::Impl {
  Impl(const std::vector<std::string>& source, ProgramList& list) : tape(source, list) {}
  TapeCollector tape;
};

TapeBlocks::TapeBlocks(const std::vector<std::string>& source, ProgramList& list)
    : impl_(std::make_unique<Impl>(source, list)) {}
TapeBlocks::~TapeBlocks() = default;

bool TapeBlocks::Add(int number, const PulseBlock& b) {
  TapeBlock block(number, b.bytes, false);
  block.place = b.place;
  block.sureness = b.sureness;
  return impl_->tape.Block(block);
}

void TapeBlocks::End() {
  impl_->tape.End();
}

void ReadTapFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  if (IsWarajevoTape(bytes)) {
    ReadWarajevoTape(bytes, source, list);
    return;
  }
  TapeCollector tape(source, list);
  std::size_t pos = 0;
  int number = 1;
  for (; pos + 2 <= bytes.size(); ++number) {
    const std::size_t at = pos;
    const std::size_t length = Le16(bytes, pos);
    pos += 2;
    const std::size_t held = std::min(length, bytes.size() - pos);
    tape.Block({number, bytes.subspan(pos, held), held < length});
    if (held < length)
      list.problems.push_back(Where(source) + "block " + std::to_string(number) + " at byte " +
                              std::to_string(at) + RunsPast(length, held));
    pos += held;
  }
  if (pos < bytes.size())  // a dangling length byte at the very end holds nothing
    list.problems.push_back(Where(source) + "byte " + std::to_string(pos) +
                            ": the file ends inside a block's length" +
                            std::string(kReadNoFurther));
  tape.End();
}

void ReadTzxFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  if (bytes.size() < kTzxHeader ||
      !std::equal(kTzxSignature.begin(), kTzxSignature.end(), bytes.begin())) {
    list.problems.push_back(Where(source) + "not a TZX tape (no \"ZXTape!\" signature)");
    return;
  }
  TapeCollector tape(source, list);
  RepeatedProblem unknown(list);
  std::size_t pos = kTzxHeader;
  for (int number = 1; pos < bytes.size(); ++number) {
    const std::size_t at = pos;
    const std::uint8_t id = bytes[pos++];
    const auto rest = bytes.subspan(pos);
    const auto length = BodyLength(id, rest);
    const bool cut = !length || *length > rest.size();
    char idText[8];
    std::snprintf(idText, sizeof idText, "%02X", id);
    const std::string block = Where(source) + "block " + std::to_string(number) + " (ID 0x" +
                              idText + ") at byte " + std::to_string(at);
    if (!length)
      list.problems.push_back(block + ": the file ends inside the block's length" +
                              std::string(kReadNoFurther));
    else if (cut)
      list.problems.push_back(block + RunsPast(*length, rest.size()));
    else if (!IsKnownTzxBlock(id))
      unknown.Add(block + ": not a known block, skipped by its length");
    const auto body = rest.first(cut ? rest.size() : static_cast<std::size_t>(*length));
    if (const auto field = DataFieldOf(id); field && body.size() > field->dataAt) {
      tape.Block({number, body.subspan(field->dataAt), cut});
    } else if (id == 0x19 && !cut) {
      if (auto found = ParseZx81Program(GeneralisedBytes(body), true)) {
        tape.Finish();  // a program between a header and its data: the header has none
        found->program.info.source = tape.SourceOf(number);
        AddProgram(list, std::move(found->program));
      } else {
        PulseBlocks(tape, TzxPulseBlocks(id, body, number), number);
      }
    } else if ((id == 0x15 || id == 0x18) && !cut) {
      PulseBlocks(tape, TzxPulseBlocks(id, body, number), number);
    }
    if (cut) break;  // nothing can follow a block that runs past the end
    pos += body.size();
  }
  tape.End();
}

}  // namespace listorama::detail
