// Compressed files through libarchive: .zip and .7z archives, and .gz, .bz2 and .xz files
// (a tar inside them too). Every member whose name has a program ending is read into
// memory, bounded, and catalogued like a file of its own.
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "common/FileUtil.h"
#include "common/Utf8.h"
#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

// libarchive is loaded with the first archive, not when the program starts: with the
// libraries it brings (libxml2 and ICU among them) loading it took longer than a whole
// one-file conversion.
#define LISTORAMA_ARCHIVE_CALLS(X)     \
  X(archive_entry_filetype)            \
  X(archive_entry_pathname)            \
  X(archive_entry_size)                \
  X(archive_entry_size_is_set)         \
  X(archive_error_string)              \
  X(archive_filter_bytes)              \
  X(archive_format)                    \
  X(archive_read_data)                 \
  X(archive_read_free)                 \
  X(archive_read_new)                  \
  X(archive_read_next_header)          \
  X(archive_read_open_memory)          \
  X(archive_read_support_filter_bzip2) \
  X(archive_read_support_filter_gzip)  \
  X(archive_read_support_filter_lzma)  \
  X(archive_read_support_filter_xz)    \
  X(archive_read_support_format_7zip)  \
  X(archive_read_support_format_raw)   \
  X(archive_read_support_format_tar)   \
  X(archive_read_support_format_zip)

struct ArchiveCalls {
#define LISTORAMA_ARCHIVE_POINTER(name) decltype(&::name) name = nullptr;
  LISTORAMA_ARCHIVE_CALLS(LISTORAMA_ARCHIVE_POINTER)
#undef LISTORAMA_ARCHIVE_POINTER
};

// The calls, or nullptr when the library (LISTORAMA_LIBARCHIVE_SONAME) cannot be loaded.
const ArchiveCalls* LoadArchiveCalls() {
  void* library = dlopen(LISTORAMA_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static ArchiveCalls calls;
  bool complete = true;
#define LISTORAMA_ARCHIVE_LOOKUP(name)                                     \
  calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  complete = complete && calls.name != nullptr;
  LISTORAMA_ARCHIVE_CALLS(LISTORAMA_ARCHIVE_LOOKUP)
#undef LISTORAMA_ARCHIVE_LOOKUP
  return complete ? &calls : nullptr;
}

const ArchiveCalls* Library() {
  static const ArchiveCalls* const calls = LoadArchiveCalls();
  return calls;
}

// Only called once Library() has given the calls.
const ArchiveCalls& La() {
  return *Library();
}

struct ArchiveFree {
  void operator()(archive* a) const { La().archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

std::string ErrorText(archive* a) {
  const char* text = La().archive_error_string(a);
  return text ? text : "damaged, or not an archive";
}

// The formats to read by the name's ending: a compressed file is one file, or a tar of
// several when its name says so (zeros, a bomb's favourite filling, read as an empty tar).
void Support(archive* a, FileKind kind, std::string_view name) {
  switch (kind) {
    case FileKind::Zip:
      La().archive_read_support_format_zip(a);
      return;
    case FileKind::SevenZip:
      La().archive_read_support_format_7zip(a);
      return;
    case FileKind::Gzip:
      La().archive_read_support_filter_gzip(a);
      break;
    case FileKind::Bzip2:
      La().archive_read_support_filter_bzip2(a);
      break;
    case FileKind::Xz:
      La().archive_read_support_filter_xz(a);
      La().archive_read_support_filter_lzma(a);
      break;
    default:
      return;
  }
  if (EndsWithAnyCase(StripEnding(name), ".tar"))
    La().archive_read_support_format_tar(a);
  else
    La().archive_read_support_format_raw(a);
}

// libarchive gives a member's name in the character set of the thread's locale, and none
// at all for a UTF-8 name (any name in a 7z, most in a zip) in the C locale, where a
// command-line program starts. So archives are read in a UTF-8 locale, on this thread only.
class Utf8Names {
 public:
  Utf8Names() : previous_(Utf8Locale() ? uselocale(Utf8Locale()) : locale_t{}) {}
  ~Utf8Names() {
    if (previous_) uselocale(previous_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  static locale_t Utf8Locale() {
    static const locale_t utf8 = [] {
      locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
      return l ? l : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t{});
    }();
    return utf8;
  }
  locale_t previous_;
};

// How many outermost archives are read at once across the threads. Each may hold its
// member (16 MiB), a member inside that, and what the decompressor keeps (a 7z's or an xz
// file's dictionary, up to what it unpacks); a limit on them, not on the threads, bounds a
// batch of hostile archives on any number of cores. A thread waits only while it holds
// none, so waiting cannot deadlock.
constexpr int kArchivesAtOnce = 4;

class ArchiveTurn {
 public:
  ArchiveTurn() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [] { return reading_ < kArchivesAtOnce; });
    ++reading_;
  }
  ~ArchiveTurn() {
    {
      const std::lock_guard lock(mutex_);
      --reading_;
    }
    free_.notify_one();
  }
  ArchiveTurn(const ArchiveTurn&) = delete;
  ArchiveTurn& operator=(const ArchiveTurn&) = delete;

 private:
  static inline std::mutex mutex_;
  static inline std::condition_variable free_;
  static inline int reading_ = 0;
};

enum class Member { Whole, TooLarge, Damaged };

// Reads the current member's data, at most kMaxMemberSize bytes. A damaged member keeps
// what came out; a too large one keeps nothing. `problem` says what went wrong.
Member ReadMember(archive* a, std::vector<std::uint8_t>& data, std::string& problem) {
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t old = data.size();
    data.resize(old + kChunk);
    const la_ssize_t got = La().archive_read_data(a, data.data() + old, kChunk);
    if (got < 0) {
      data.resize(old);
      problem = "damaged: " + ErrorText(a);
      return Member::Damaged;
    }
    data.resize(old + static_cast<std::size_t>(got));
    if (got == 0) return Member::Whole;
    if (data.size() > kMaxMemberSize) {
      data.clear();
      problem = "larger than 16 MiB, not read";
      return Member::TooLarge;
    }
  }
}

}  // namespace

void ReadArchive(FileKind kind, std::string_view name, std::span<const std::uint8_t> bytes,
                 const std::vector<std::string>& source, ReadBudget& budget, ProgramList& list) {
  if (!Library()) {
    std::string problem = Where(source) +
                          "cannot open the archive: " + LISTORAMA_LIBARCHIVE_SONAME +
                          " is not installed";
    // Named by the package that has it where the build knows that (a Debian system).
    const std::string package = LISTORAMA_LIBARCHIVE_PACKAGE;
    if (!package.empty()) problem += " (package " + package + ")";
    list.problems.push_back(std::move(problem));
    return;
  }
  std::optional<ArchiveTurn> turn;
  if (budget.depth == 0) turn.emplace();
  const Utf8Names utf8;
  const Archive a(La().archive_read_new());
  if (!a) {
    list.problems.push_back(Where(source) + "cannot open the archive: out of memory");
    return;
  }
  Support(a.get(), kind, name);
  if (La().archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    list.problems.push_back(Where(source) + "not a readable archive: " + ErrorText(a.get()));
    return;
  }
  ++budget.depth;
  archive_entry* entry = nullptr;
  const std::string expandsTooMuch = Where(source) + "expands to more than " +
                                     std::to_string(kMaxExpanded >> 20) +
                                     " MiB; the rest is not read";
  // A compressed stream (a tar, or the one file of a .gz) is unpacked as it is read: what
  // comes out of the decompressor, headers and members passed over included, is what it
  // costs. A zip or 7z unpacks members only, each counted as it is read or passed over.
  const bool streamed = IsArchiveKind(kind) && kind != FileKind::Zip && kind != FileKind::SevenZip;
  std::uint64_t unpacked = 0;  // of a stream, counted so far
  const auto withinBudget = [&](std::uint64_t more) {
    budget.expanded += more;
    return budget.expanded <= kMaxExpanded;
  };
  const auto countUnpacked = [&] {
    if (!streamed) return true;
    const auto now =
        static_cast<std::uint64_t>(std::max<la_int64_t>(0, La().archive_filter_bytes(a.get(), 0)));
    const std::uint64_t more = now > unpacked ? now - unpacked : 0;
    unpacked = std::max(unpacked, now);
    return withinBudget(more);
  };
  // Passing over a member of a compressed tar or a 7z unpacks it all the same, so what is
  // passed over counts before it is unpacked; a zip skips by its directory, at no cost.
  const auto passOver = [&]() {
    if ((La().archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP ||
        !La().archive_entry_size_is_set(entry))
      return true;
    const auto size =
        static_cast<std::uint64_t>(std::max<la_int64_t>(0, La().archive_entry_size(entry)));
    // A stream's skipping is counted once it is done, at the next header.
    if (streamed ? budget.expanded + size <= kMaxExpanded : withinBudget(size)) return true;
    list.problems.push_back(expandsTooMuch);
    return false;
  };
  for (;;) {
    const int status = La().archive_read_next_header(a.get(), &entry);
    if (!countUnpacked()) {
      list.problems.push_back(expandsTooMuch);
      break;
    }
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      list.problems.push_back(Where(source) + "damaged archive: " + ErrorText(a.get()));
      break;
    }
    // Empty members cost nothing to unpack but a header each: millions of them would take
    // minutes, so members looked at are limited as programs are.
    if (budget.members == kMaxPrograms) {
      list.problems.push_back(Where(source) + "more than " + std::to_string(kMaxPrograms) +
                              " members; the rest is not read");
      break;
    }
    ++budget.members;
    // Folders and links hold nothing; the one file of a compressed stream has no type.
    if (const auto type = La().archive_entry_filetype(entry); type != 0 && type != AE_IFREG) {
      if (!passOver()) break;
      continue;
    }
    const bool single = La().archive_format(a.get()) == ARCHIVE_FORMAT_RAW;
    const char* path = La().archive_entry_pathname(entry);
    if (!single && !path) {
      // Not even the name's bytes: say so rather than pass over what may be a program.
      AddProblem(list, Where(source) + "member " + std::to_string(budget.members) +
                           ": its name cannot be read, not read");
      if (!passOver()) break;
      continue;
    }
    const std::string member = single ? StripEnding(name) : EscapeInvalidUtf8(path);
    std::vector<std::string> where = source;
    where.push_back(member);
    const std::string base(NameOf(member));
    if (!FindProgramEnding(base)) {
      // The one file of a compressed stream: nothing more to look for.
      if (single) {
        list.problems.push_back(Where(source) + "holds no file with a program ending");
        break;
      }
      if (!passOver()) break;
      continue;
    }
    if (const auto k = KindOfName(base);
        k && IsArchiveKind(*k) && budget.depth >= kMaxArchiveDepth) {
      AddProblem(list, Where(where) + "archive nested too deep, not read");
      if (!passOver()) break;
      continue;
    }
    if (La().archive_entry_size_is_set(entry) &&
        La().archive_entry_size(entry) > static_cast<la_int64_t>(kMaxMemberSize)) {
      AddProblem(list, Where(where) + "larger than 16 MiB, not read");
      if (!passOver()) break;
      continue;
    }
    std::vector<std::uint8_t> data;
    std::string problem;
    const Member read = ReadMember(a.get(), data, problem);
    if (!(streamed ? countUnpacked() : withinBudget(data.size()))) {
      list.problems.push_back(expandsTooMuch);
      break;
    }
    if (read == Member::TooLarge) {
      AddProblem(list, Where(where) + problem);
      continue;
    }
    // A whole .o member that is no ZX80 image is an object file, passed over as a member
    // without a program ending is.
    if (const ProgramEnding* e = FindProgramEnding(base);
        read == Member::Whole && e->file == FileKind::Zx80 && EndingSharedWithOtherFiles(*e) &&
        !HeadIsProgram(*e, data))
      continue;
    // Every program in a damaged member says so, as it is found.
    const std::string outerDamage = list.sharedDamage;
    if (read == Member::Damaged)
      list.sharedDamage +=
          (outerDamage.empty() ? "" : "; ") + std::string("archive member damaged");
    ReadAny(base, data, where, budget, list);
    list.sharedDamage = outerDamage;
    if (read == Member::Whole) continue;
    AddProblem(list, Where(where) + problem);
    break;  // libarchive cannot go on past a damaged member's data
  }
  --budget.depth;
}

}  // namespace listorama::detail
