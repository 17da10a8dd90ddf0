// The browser build's archive reader: .zip archives by their central directory, .gz files
// (one file), members inflated by fflate. Members are handed to the readers as the
// libarchive reader hands them (import/ImportArchive.cpp): the same names, the same
// budgets, the same problems. .7z, .bz2, .xz and tars inside .gz are not read here.
#include <algorithm>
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

  void Gzip() const {
    const std::string member = StripEnding(name);
    if (EndsWithAnyCase(member, ".tar")) {
      list.problems.push_back(Where(source) + "a tar inside .gz is not in the web version");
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
