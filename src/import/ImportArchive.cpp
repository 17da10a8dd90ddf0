// Compressed files through libarchive: .zip and .7z archives, and .gz, .bz2 and .xz files
// (a tar inside them too). Every member whose name has a program ending is read into
// memory, bounded, and catalogued like a file of its own.
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "common/FileUtil.h"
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

// "game.tap.gz" -> "game.tap": the name of the one file a compressed file holds.
std::string StripEnding(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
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
  // Passing over a member of a compressed tar or a 7z unpacks it all the same, so what is
  // passed over counts against the budget; a zip skips by its directory, at no cost.
  const auto passOver = [&]() {
    if ((La().archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP ||
        !La().archive_entry_size_is_set(entry))
      return true;
    budget.expanded +=
        static_cast<std::uint64_t>(std::max<la_int64_t>(0, La().archive_entry_size(entry)));
    if (budget.expanded <= kMaxExpanded) return true;
    list.problems.push_back(Where(source) + "expands to more than 256 MiB; the rest is not read");
    return false;
  };
  for (;;) {
    const int status = La().archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      list.problems.push_back(Where(source) + "damaged archive: " + ErrorText(a.get()));
      break;
    }
    // Folders and links hold nothing; the one file of a compressed stream has no type.
    if (const auto type = La().archive_entry_filetype(entry); type != 0 && type != AE_IFREG) {
      if (!passOver()) break;
      continue;
    }
    const bool single = La().archive_format(a.get()) == ARCHIVE_FORMAT_RAW;
    const char* path = La().archive_entry_pathname(entry);
    const std::string member = single ? StripEnding(name) : path ? path : "";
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
      list.problems.push_back(Where(where) + "archive nested too deep, not read");
      if (!passOver()) break;
      continue;
    }
    if (La().archive_entry_size_is_set(entry) &&
        La().archive_entry_size(entry) > static_cast<la_int64_t>(kMaxMemberSize)) {
      list.problems.push_back(Where(where) + "larger than 16 MiB, not read");
      if (!passOver()) break;
      continue;
    }
    std::vector<std::uint8_t> data;
    std::string problem;
    const Member read = ReadMember(a.get(), data, problem);
    budget.expanded += data.size();
    if (budget.expanded > kMaxExpanded) {
      list.problems.push_back(Where(source) + "expands to more than 256 MiB; the rest is not read");
      break;
    }
    const std::size_t first = list.programs.size();
    if (read != Member::TooLarge) ReadAny(base, data, where, budget, list);
    if (read == Member::Whole) continue;
    list.problems.push_back(Where(where) + problem);
    if (read == Member::Damaged) {
      for (std::size_t i = first; i < list.programs.size(); ++i) {
        std::string& damage = list.programs[i].info.damage;
        damage += (damage.empty() ? "" : "; ") + std::string("archive member damaged");
      }
      break;  // libarchive cannot go on past a damaged member's data
    }
  }
  --budget.depth;
}

}  // namespace listorama::detail
