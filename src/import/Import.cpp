// The loader and the readers of the fixed-layout kinds (.sna, .zx, .sp, .p).
#include "import/Import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "import/ImportDetail.h"

namespace listorama {

bool ByteReader::ReadByte(std::uint8_t& b) {
  if (AtEnd()) return false;
  b = bytes_[pos_++];
  return true;
}

std::span<const std::uint8_t> ByteReader::Take(std::size_t n) {
  const std::size_t count = std::min(n, Remaining());
  auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

namespace detail {

void StoreBytes(std::span<const std::uint8_t> bytes, std::size_t offset, MemoryImage& image) {
  if (offset >= image.size()) return;
  const std::size_t count = std::min(bytes.size(), image.size() - offset);
  std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace detail

void ReadSnaFile(ByteReader& in, MemoryImage& image) {
  in.Skip(27);
  detail::StoreBytes(in.Take(kMemoryImageSize), 0, image);
}

void ReadZxFile(ByteReader& in, MemoryImage& image) {
  in.Skip(132);
  detail::StoreBytes(in.Take(kMemoryImageSize), 0, image);
}

void ReadSpFile(ByteReader& in, MemoryImage& image) {
  const auto header = in.Take(38);
  if (header.size() < 38) return;  // no block can follow a short header
  const std::size_t length = header[2] | header[3] << 8;
  const std::size_t start = header[4] | header[5] << 8;
  auto block = in.Take(length);
  // Bytes meant for the ROM area below the image are dropped; StoreBytes drops those
  // beyond 0xFFFF.
  if (start < kImageBase) {
    const std::size_t below = std::min<std::size_t>(kImageBase - start, block.size());
    block = block.subspan(below);
    detail::StoreBytes(block, 0, image);
  } else {
    detail::StoreBytes(block, start - kImageBase, image);
  }
}

void ReadPFile(ByteReader& in, MemoryImage& image) {
  // A .p file starts with the system variables at 0x4009.
  detail::StoreBytes(in.Take(16384), 9, image);
}

namespace {

enum class Reader { Z80, Sna, Sp, Zx, P };

struct Ending {
  std::string_view text;
  Reader reader;
  MachineKind kind;
};

// First match wins; only the all-lower and all-upper forms count.
constexpr Ending kEndings[] = {
    {".z80", Reader::Z80, MachineKind::Spectrum}, {".Z80", Reader::Z80, MachineKind::Spectrum},
    {".sna", Reader::Sna, MachineKind::Spectrum}, {".SNA", Reader::Sna, MachineKind::Spectrum},
    {".sp", Reader::Sp, MachineKind::Spectrum},   {".SP", Reader::Sp, MachineKind::Spectrum},
    {".zx", Reader::Zx, MachineKind::Spectrum},   {".ZX", Reader::Zx, MachineKind::Spectrum},
    {".81", Reader::P, MachineKind::ZX81},        {".P", Reader::P, MachineKind::ZX81},
    {".p", Reader::P, MachineKind::ZX81},
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads up to kMaxProgramFileSize bytes; false on a read error (errno kept).
bool ReadWhole(std::FILE* f, std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kChunk = 64 * 1024;
  while (bytes.size() < kMaxProgramFileSize) {
    const std::size_t old = bytes.size();
    const std::size_t want = std::min(kChunk, kMaxProgramFileSize - old);
    bytes.resize(old + want);
    const std::size_t got = std::fread(bytes.data() + old, 1, want, f);
    bytes.resize(old + got);
    if (got < want) return !std::ferror(f);
  }
  return true;
}

std::string Reason(int err) {
  return std::strerror(err);
}

}  // namespace

void ReadProgram(std::string_view name, ByteReader& in, MemoryImage& image, MachineKind& kind) {
  Reader reader = Reader::Z80;
  for (const Ending& e : kEndings) {
    if (name.ends_with(e.text)) {
      reader = e.reader;
      kind = e.kind;
      break;
    }
  }
  switch (reader) {
    case Reader::Z80:
      ReadZ80File(in, image);
      break;
    case Reader::Sna:
      ReadSnaFile(in, image);
      break;
    case Reader::Sp:
      ReadSpFile(in, image);
      break;
    case Reader::Zx:
      ReadZxFile(in, image);
      break;
    case Reader::P:
      ReadPFile(in, image);
      break;
  }
}

LoadResult LoadProgramFile(const std::string& name, MemoryImage& image, MachineKind& kind) {
  image.fill(0);
  kind = MachineKind::Spectrum;
  LoadResult result;

  std::string copy = name;
  File file(std::fopen(copy.c_str(), "rb"));
  if (!file) {
    const int err = errno;
    copy += ".z80";
    file.reset(std::fopen(copy.c_str(), "rb"));
    if (!file) {
      result.error = "cannot open " + name + ": " + Reason(err);
      return result;
    }
  }

  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(file.get(), bytes)) {
    result.error = "cannot read " + copy + ": " + Reason(errno);
    return result;
  }
  file.reset();

  ByteReader in(bytes);
  ReadProgram(copy, in, image, kind);

  const std::size_t slash = copy.rfind('/');
  result.caption = "Listorama - " + (slash == std::string::npos ? copy : copy.substr(slash + 1));
  result.ok = true;
  return result;
}

}  // namespace listorama
