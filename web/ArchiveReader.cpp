// The browser build's archive reader: .zip archives by their central directory, .gz files
// (one file, or a tar), members inflated by fflate. Members are handed to the readers as
// the libarchive reader hands them (import/ImportArchive.cpp): the same names, the same
// budgets, the same problems. .7z, .bz2 and .xz are not read here.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "FflateCalls.h"
#include "common/FileUtil.h"
#include "common/Utf8.h"
#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

std::uint64_t Le64(std::span<const std::uint8_t> b, std::size_t at) {
  return Le32(b, at) | std::uint64_t{Le32(b, at + 4)} << 32;
}

struct ZipEntry {
  std::string name;
  unsigned flags = 0;
  unsigned method = 0;
  std::uint64_t packed = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;  // of the local header
};

// The central directory's entries, or why there are none.
Result<std::vector<ZipEntry>> ZipDirectory(std::span<const std::uint8_t> b) {
  const Error notZip{"not a readable archive", "", "no zip directory"};
  if (b.size() < 22) return notZip;
  std::size_t end = b.size() - 22;
  const std::size_t lowest = end > 65535 ? end - 65535 : 0;
  while (Le32(b, end) != 0x06054b50) {
    if (end == lowest) return notZip;
    --end;
  }
  std::uint64_t count = Le16(b, end + 10);
  std::uint64_t start = Le32(b, end + 16);
  if ((count == 0xFFFF || start == 0xFFFFFFFF) && end >= 20 && Le32(b, end - 20) == 0x07064b50) {
    const std::uint64_t at = Le64(b, end - 12);
    if (at > b.size() || b.size() - at < 56 || Le32(b, static_cast<std::size_t>(at)) != 0x06064b50)
      return notZip;
    count = Le64(b, static_cast<std::size_t>(at) + 32);
    start = Le64(b, static_cast<std::size_t>(at) + 48);
  }
  std::vector<ZipEntry> entries;
  std::uint64_t pos = start;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (pos > b.size() || b.size() - pos < 46 ||
        Le32(b, static_cast<std::size_t>(pos)) != 0x02014b50)
      return Error{"damaged archive", "", "the zip directory is cut short"};
    const auto p = static_cast<std::size_t>(pos);
    const std::size_t nameLength = Le16(b, p + 28), extraLength = Le16(b, p + 30),
                      commentLength = Le16(b, p + 32);
    if (b.size() - p - 46 < nameLength + extraLength)
      return Error{"damaged archive", "", "the zip directory is cut short"};
    ZipEntry e;
    e.flags = Le16(b, p + 8);
    e.method = Le16(b, p + 10);
    e.packed = Le32(b, p + 20);
    e.size = Le32(b, p + 24);
    e.offset = Le32(b, p + 42);
    e.name.assign(reinterpret_cast<const char*>(b.data() + p + 46), nameLength);
    // ZIP64: the sizes and offset that did not fit, in this order.
    for (std::size_t x = p + 46 + nameLength; x + 4 <= p + 46 + nameLength + extraLength;) {
      const unsigned id = Le16(b, x), length = Le16(b, x + 2);
      std::size_t field = x + 4;
      const std::size_t fieldsEnd = std::min(field + length, p + 46 + nameLength + extraLength);
      if (id == 1) {
        for (std::uint64_t* value : {&e.size, &e.packed, &e.offset})
          if (*value == 0xFFFFFFFF && field + 8 <= fieldsEnd) {
            *value = Le64(b, field);
            field += 8;
          }
      }
      x += 4 + length;
    }
    entries.push_back(std::move(e));
    pos += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// A zip member's data: stored, or deflated (fflate). `problem` says what went wrong.
enum class Member { Whole, Damaged };
Member ReadZipMember(std::span<const std::uint8_t> b, const ZipEntry& e,
                     std::vector<std::uint8_t>& data, std::string& problem) {
  const auto damaged = [&](const std::string& why) {
    problem = "damaged: " + why;
    return Member::Damaged;
  };
  if (e.flags & 1) return damaged("the member is encrypted");
  if (e.offset > b.size() || b.size() - e.offset < 30 ||
      Le32(b, static_cast<std::size_t>(e.offset)) != 0x04034b50)
    return damaged("no local header for the member");
  const auto local = static_cast<std::size_t>(e.offset);
  const std::uint64_t from = local + 30 + Le16(b, local + 26) + Le16(b, local + 28);
  if (from > b.size()) return damaged("the member's data is missing");
  const auto packed = b.subspan(static_cast<std::size_t>(from),
                                static_cast<std::size_t>(std::min<std::uint64_t>(
                                    e.packed, b.size() - static_cast<std::size_t>(from))));
  data.assign(static_cast<std::size_t>(e.size), 0);
  if (e.method == 0) {
    std::copy_n(packed.begin(), std::min(packed.size(), data.size()), data.begin());
    if (packed.size() < data.size()) {
      data.resize(packed.size());
      return damaged("the member is cut short");
    }
    return Member::Whole;
  }
  if (e.method != 8)
    return damaged("compression method " + std::to_string(e.method) + " is not in the web version");
  std::string error;
  const long got = web::InflateRaw(packed, data, error);
  if (got < 0) {
    data.clear();
    return damaged(error);
  }
  if (static_cast<std::size_t>(got) < data.size()) {
    data.resize(static_cast<std::size_t>(got));
    return damaged("the member is shorter than the directory says");
  }
  return Member::Whole;
}

// --- Tars -------------------------------------------------------------------------------

// A tar's bytes: the contents of a gzip file, or, where the file is not gzip at all, the
// file itself, as libarchive reads a tar by what its bytes are.
class TarInput {
 public:
  explicit TarInput(std::span<const std::uint8_t> bytes) : plain_(bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 8)
      gzip_.emplace(bytes);
  }
  // Unpacks up to n bytes ahead, as libarchive's gzip reader fills its first block before
  // the tar is looked at: damage there makes the file no readable archive.
  void LookAhead(std::size_t n) {
    if (!gzip_) return;
    ahead_.resize(n);
    ahead_.resize(gzip_->Read(ahead_));
  }
  std::size_t Read(std::span<std::uint8_t> out) {
    std::size_t got = std::min(out.size(), ahead_.size() - aheadAt_);
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(aheadAt_), got, out.begin());
    aheadAt_ += got;
    if (aheadAt_ == ahead_.size()) {
      ahead_.clear();
      aheadAt_ = 0;
    }
    if (got < out.size()) {
      if (gzip_) {
        got += gzip_->Read(out.subspan(got));
      } else {
        const std::size_t n = std::min(out.size() - got, plain_.size() - at_);
        std::copy_n(plain_.begin() + static_cast<std::ptrdiff_t>(at_), n, out.begin() + got);
        at_ += n;
        got += n;
      }
    }
    consumed_ += got;
    return got;
  }
  // Passes over n bytes: gives how many there were.
  std::uint64_t Skip(std::uint64_t n) {
    std::array<std::uint8_t, 16384> sink;
    std::uint64_t skipped = 0;
    while (skipped < n) {
      const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(n - skipped, sink.size()));
      const std::size_t got = Read(std::span(sink).first(step));
      skipped += got;
      if (got < step) break;
    }
    return skipped;
  }
  std::uint64_t consumed() const { return consumed_; }
  bool GzipDamaged() const { return gzip_ && !gzip_->damage().empty(); }
  // Why the bytes ended early: a cut or damaged gzip file, or else `cut`. fflate's words
  // for a cut stream are libarchive's.
  std::string Damage(std::string cut = "Truncated tar archive") const {
    if (!GzipDamaged()) return cut;
    return gzip_->damage() == "unexpected EOF" ? "truncated gzip input" : gzip_->damage();
  }

 private:
  std::span<const std::uint8_t> plain_;
  std::size_t at_ = 0;
  std::optional<web::GunzipReader> gzip_;
  std::vector<std::uint8_t> ahead_;
  std::size_t aheadAt_ = 0;
  std::uint64_t consumed_ = 0;
};

constexpr std::size_t kTarBlock = 512;

// A header field's number: octal digits after any spaces, or base-256 when the top bit of
// its first byte is set (GNU tar's large sizes).
std::uint64_t TarNumber(std::span<const std::uint8_t> field) {
  std::uint64_t value = 0;
  if (!field.empty() && field[0] & 0x80) {
    value = field[0] & 0x3F;
    for (const std::uint8_t b : field.subspan(1)) value = value << 8 | b;
    return value;
  }
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i)
    value = value << 3 | (field[i] - '0');
  return value;
}

std::string TarText(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

// The header's checksum, summed with its own field as spaces, unsigned or signed as old
// tars did.
bool TarChecksumOk(std::span<const std::uint8_t> h) {
  const std::uint64_t stored = TarNumber(h.subspan(148, 8));
  std::uint64_t sum = 0;
  std::int64_t signedSum = 0;
  for (std::size_t i = 0; i < kTarBlock; ++i) {
    const std::uint8_t b = i >= 148 && i < 156 ? ' ' : h[i];
    sum += b;
    signedSum += static_cast<std::int8_t>(b);
  }
  return stored == sum || static_cast<std::int64_t>(stored) == signedSum;
}

// "path=..." of a pax extended header's records ("LENGTH path=VALUE\n"), if it has one.
std::optional<std::string> PaxPath(std::string_view records) {
  std::optional<std::string> path;
  while (!records.empty()) {
    std::size_t length = 0, i = 0;
    while (i < records.size() && records[i] >= '0' && records[i] <= '9' && length < records.size())
      length = length * 10 + static_cast<std::size_t>(records[i++] - '0');
    if (i == records.size() || records[i] != ' ' || length <= i + 1 || length > records.size())
      break;
    const std::string_view record = records.substr(i + 1, length - i - 2);
    if (record.starts_with("path=")) path = std::string(record.substr(5));
    records.remove_prefix(length);
  }
  return path;
}

// What libarchive makes of a tar member's type: folders, links and devices hold nothing;
// hard links and every type it does not know are files.
bool TarTypeIsFile(std::uint8_t type) {
  return type != '2' && type != '3' && type != '4' && type != '5' && type != '6' && type != 'D';
}

// GNU long names and pax headers above this are not names.
constexpr std::uint64_t kMaxTarExtension = std::uint64_t{1} << 20;

struct TarEntry {
  enum class Is : std::uint8_t { Member, Unreadable, End, Damaged } is = Is::End;
  std::string name;
  std::uint64_t size = 0;
  bool file = false;
  std::string damage;  // of Damaged
};

std::uint64_t TarPadded(std::uint64_t size) {
  return size + (kTarBlock - size % kTarBlock) % kTarBlock;
}

// The next member's header, with the GNU long name or pax path given before it. A block
// whose checksum is wrong is a member whose name cannot be read, as libarchive has it, and
// the next block is read as a header.
TarEntry NextTarEntry(TarInput& in) {
  const auto with = [](TarEntry::Is is, std::string damage = {}) {
    TarEntry entry;
    entry.is = is;
    entry.damage = std::move(damage);
    return entry;
  };
  const auto damaged = [&] { return with(TarEntry::Is::Damaged, in.Damage()); };
  std::optional<std::string> longName, paxPath;
  std::array<std::uint8_t, kTarBlock> block{};
  for (;;) {
    const std::size_t got = in.Read(block);
    if (got == 0 && !longName && !paxPath && !in.GzipDamaged()) return {};
    if (got < kTarBlock) return damaged();
    if (std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; })) return {};
    const std::span<const std::uint8_t> h(block);
    if (!TarChecksumOk(h)) return with(TarEntry::Is::Unreadable);
    const std::uint8_t type = h[156];
    const std::uint64_t size = TarNumber(h.subspan(124, 12));
    if (type == 'L' || type == 'K' || type == 'x' || type == 'g') {
      if (size > kMaxTarExtension)
        return with(TarEntry::Is::Damaged, "a tar header's extension is too large");
      std::vector<std::uint8_t> data(static_cast<std::size_t>(TarPadded(size)));
      if (in.Read(data) < data.size()) return damaged();
      const std::span<const std::uint8_t> text =
          std::span(data).first(static_cast<std::size_t>(size));
      if (type == 'L') longName = TarText(text);
      if (type == 'x')
        if (auto path = PaxPath({reinterpret_cast<const char*>(text.data()), text.size()}))
          paxPath = std::move(path);
      continue;
    }
    TarEntry entry = with(TarEntry::Is::Member);
    entry.name = TarText(h.first(100));
    // A POSIX ustar header's prefix holds the front of a long name.
    if (std::equal(h.begin() + 257, h.begin() + 263, "ustar\0"))
      if (const std::string prefix = TarText(h.subspan(345, 155)); !prefix.empty())
        entry.name = prefix + "/" + entry.name;
    if (longName) entry.name = *longName;
    if (paxPath) entry.name = *paxPath;
    entry.size = size;
    entry.file = TarTypeIsFile(type) && !entry.name.ends_with('/');
    return entry;
  }
}

// libarchive's words for bytes to pass over that are not all there.
std::string TruncatedInput(std::uint64_t needed, std::uint64_t available) {
  return "Truncated input file (needed " + std::to_string(needed) + " bytes, only " +
         std::to_string(available) + " available)";
}

// A member's data as libarchive gives it, 64 KiB at a time: a piece that comes short, the
// padding after the data's end included, is lost whole. Gives why it came short, or nothing.
std::optional<std::string> ReadTarData(TarInput& in, std::uint64_t size,
                                       std::vector<std::uint8_t>& data) {
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::uint64_t left = size;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
    const std::size_t old = data.size();
    data.resize(old + want);
    if (in.Read(std::span(data).subspan(old, want)) < want) {
      data.resize(old);
      return in.Damage();
    }
    left -= want;
    if (left > 0) continue;
    const std::uint64_t padding = TarPadded(want) - want;
    if (const std::uint64_t got = in.Skip(padding); got < padding) {
      data.resize(old);
      return in.Damage(TruncatedInput(padding, got));
    }
  }
  return std::nullopt;
}

struct Reading {
  std::string_view name;
  std::span<const std::uint8_t> bytes;
  const std::vector<std::string>& source;
  ReadBudget& budget;
  ProgramList& list;

  std::string ExpandsTooMuch() const {
    return Where(source) + "expands to more than " + std::to_string(kMaxExpanded >> 20) +
           " MiB; the rest is not read";
  }
  bool WithinBudget(std::uint64_t more) const {
    budget.expanded += more;
    return budget.expanded <= kMaxExpanded;
  }
  // Reads a member's data as the libarchive reader would, once it has been read.
  void Hand(const std::string& base, const std::vector<std::uint8_t>& data,
            const std::vector<std::string>& where, bool damaged) const {
    const std::string outerDamage = list.sharedDamage;
    if (damaged)
      list.sharedDamage +=
          (outerDamage.empty() ? "" : "; ") + std::string("archive member damaged");
    ReadAny(base, data, where, budget, list);
    list.sharedDamage = outerDamage;
  }
  bool NestedTooDeep(const std::string& base) const {
    const auto k = KindOfName(base);
    return k && IsArchiveKind(*k) && budget.depth >= kMaxArchiveDepth;
  }

  void Zip() const {
    const Result<std::vector<ZipEntry>> entries = ZipDirectory(bytes);
    if (!entries) {
      list.problems.push_back(Where(source) + entries.error().what + ": " + entries.error().reason);
      return;
    }
    for (const ZipEntry& entry : *entries) {
      if (budget.members == kMaxPrograms) {
        list.problems.push_back(Where(source) + "more than " + std::to_string(kMaxPrograms) +
                                " members; the rest is not read");
        return;
      }
      ++budget.members;
      if (entry.name.ends_with('/')) continue;  // a folder
      const std::string member = EscapeInvalidUtf8(entry.name);
      std::vector<std::string> where = source;
      where.push_back(member);
      const std::string base(NameOf(member));
      if (!FindProgramEnding(base)) continue;
      if (NestedTooDeep(base)) {
        AddProblem(list, Where(where) + "archive nested too deep, not read");
        continue;
      }
      if (entry.size > kMaxMemberSize) {
        AddProblem(list, Where(where) + "larger than 16 MiB, not read");
        continue;
      }
      std::vector<std::uint8_t> data;
      std::string problem;
      const Member read = ReadZipMember(bytes, entry, data, problem);
      if (!WithinBudget(data.size())) {
        list.problems.push_back(ExpandsTooMuch());
        return;
      }
      Hand(base, data, where, read == Member::Damaged);
      if (read == Member::Whole) continue;
      AddProblem(list, Where(where) + problem);
      return;  // as libarchive, which cannot go on past a damaged member's data
    }
  }

  // A tar, unpacked as it is read: what comes out of it, headers and members passed over
  // included, is what it costs, as libarchive's reader counts a compressed stream.
  void Tar() const {
    TarInput in(bytes);
    in.LookAhead(std::size_t{64} << 10);
    if (in.GzipDamaged()) {
      list.problems.push_back(Where(source) + "not a readable archive: " + in.Damage());
      return;
    }
    // The first header must be one, or zeros (an empty tar).
    TarEntry entry = NextTarEntry(in);
    if (entry.is == TarEntry::Is::Unreadable || entry.is == TarEntry::Is::Damaged ||
        (entry.is == TarEntry::Is::End && in.consumed() == 0)) {
      list.problems.push_back(Where(source) +
                              "not a readable archive: Unrecognized archive format");
      return;
    }
    std::uint64_t counted = 0;
    const auto countRead = [&] {
      const std::uint64_t now = in.consumed();
      const bool within = WithinBudget(now - counted);
      counted = now;
      return within;
    };
    // What is passed over is unpacked all the same: it must fit what the budget has left.
    const auto passOver = [&] {
      if (budget.expanded + entry.size > kMaxExpanded) {
        list.problems.push_back(ExpandsTooMuch());
        return false;
      }
      const std::uint64_t needed = TarPadded(entry.size), got = in.Skip(needed);
      if (got == needed) return true;
      list.problems.push_back(Where(source) +
                              "damaged archive: " + in.Damage(TruncatedInput(needed, got)));
      return false;
    };
    for (bool first = true;; first = false) {
      if (!first) entry = NextTarEntry(in);
      if (!countRead()) {
        list.problems.push_back(ExpandsTooMuch());
        return;
      }
      if (entry.is == TarEntry::Is::End) return;
      if (entry.is == TarEntry::Is::Damaged) {
        list.problems.push_back(Where(source) + "damaged archive: " + entry.damage);
        return;
      }
      if (budget.members == kMaxPrograms) {
        list.problems.push_back(Where(source) + "more than " + std::to_string(kMaxPrograms) +
                                " members; the rest is not read");
        return;
      }
      ++budget.members;
      if (entry.is == TarEntry::Is::Unreadable) {
        AddProblem(list, Where(source) + "member " + std::to_string(budget.members) +
                             ": its name cannot be read, not read");
        continue;
      }
      if (!entry.file) {
        if (!passOver()) return;
        continue;
      }
      const std::string member = EscapeInvalidUtf8(entry.name);
      std::vector<std::string> where = source;
      where.push_back(member);
      const std::string base(NameOf(member));
      if (!FindProgramEnding(base)) {
        if (!passOver()) return;
        continue;
      }
      if (NestedTooDeep(base)) {
        AddProblem(list, Where(where) + "archive nested too deep, not read");
        if (!passOver()) return;
        continue;
      }
      if (entry.size > kMaxMemberSize) {
        AddProblem(list, Where(where) + "larger than 16 MiB, not read");
        if (!passOver()) return;
        continue;
      }
      std::vector<std::uint8_t> data;
      const std::optional<std::string> damage = ReadTarData(in, entry.size, data);
      const bool whole = !damage;
      if (!countRead()) {
        list.problems.push_back(ExpandsTooMuch());
        return;
      }
      Hand(base, data, where, !whole);
      if (whole) continue;
      AddProblem(list, Where(where) + "damaged: " + *damage);
      return;  // as libarchive, which cannot go on past a damaged member's data
    }
  }

  void Gzip() const {
    const std::string member = StripEnding(name);
    if (EndsWithAnyCase(member, ".tar")) {
      Tar();
      return;
    }
    std::vector<std::string> where = source;
    where.push_back(member);
    const std::string base(NameOf(member));
    if (budget.members == kMaxPrograms) {
      list.problems.push_back(Where(source) + "more than " + std::to_string(kMaxPrograms) +
                              " members; the rest is not read");
      return;
    }
    ++budget.members;
    if (!FindProgramEnding(base)) {
      list.problems.push_back(Where(source) + "holds no file with a program ending");
      return;
    }
    if (NestedTooDeep(base)) {
      AddProblem(list, Where(where) + "archive nested too deep, not read");
      return;
    }
    // What the budget has left bounds the stream as it is unpacked; past a member's
    // largest it is "too large", as libarchive's reader finds it.
    std::vector<std::uint8_t> data;
    std::string error;
    const std::uint64_t left = kMaxExpanded > budget.expanded ? kMaxExpanded - budget.expanded : 0;
    const web::Unpacked read =
        web::Gunzip(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(left, kMaxMemberSize)),
                    data, error);
    if (read == web::Unpacked::TooLarge) {
      if (left <= kMaxMemberSize) {
        budget.expanded = kMaxExpanded + 1;
        list.problems.push_back(ExpandsTooMuch());
      } else {
        budget.expanded += kMaxMemberSize;
        AddProblem(list, Where(where) + "larger than 16 MiB, not read");
      }
      return;
    }
    budget.expanded += data.size();
    Hand(base, data, where, read == web::Unpacked::Damaged);
    if (read == web::Unpacked::Damaged) AddProblem(list, Where(where) + "damaged: " + error);
  }
};

}  // namespace

void ReadArchive(FileKind kind, std::string_view name, std::span<const std::uint8_t> bytes,
                 const std::vector<std::string>& source, ReadBudget& budget, ProgramList& list) {
  if (kind != FileKind::Zip && kind != FileKind::Gzip) {
    const std::size_t dot = name.rfind('.');
    const std::string ending(dot == std::string_view::npos ? "" : name.substr(dot));
    list.problems.push_back(Where(source) + "cannot open the archive: " + ending +
                            " files are not in the web version (.zip and .gz are)");
    return;
  }
  ++budget.depth;
  const Reading reading{name, bytes, source, budget, list};
  if (kind == FileKind::Zip)
    reading.Zip();
  else
    reading.Gzip();
  --budget.depth;
}

}  // namespace listorama::detail
