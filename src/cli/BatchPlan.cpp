#include "cli/BatchPlan.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/System.h"
#include "common/FileUtil.h"
#include "import/Import.h"

namespace listorama {

namespace {

// "game.z80" -> "game"; a name without ending, or only an ending (".sna"), is all stem.
std::string_view Stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
  path += name;
  return path;
}

// The indices of `entries` in name order, as std::string compares names (byte by byte,
// unsigned). Each name's first 16 bytes are taken once, as two numbers that compare as
// those bytes do (no name holds a zero byte, so the zeros that pad a short one sort it
// first); whole names are compared only where those agree. The entries stay where they are.
std::vector<std::uint32_t> NameOrder(const std::vector<FolderEntry>& entries) {
  struct Key {
    std::uint64_t high = 0, low = 0;
    std::uint32_t index = 0;
  };
  std::vector<Key> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i].name;
    Key& key = keys[i];
    for (std::size_t b = 0; b < 16; ++b) {
      const std::uint64_t byte = b < name.size() ? static_cast<unsigned char>(name[b]) : 0;
      (b < 8 ? key.high : key.low) |= byte << (8 * (7 - b % 8));
    }
    key.index = static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return entries[a.index].name < entries[b.index].name;
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
  return order;
}

// The first name of a folder with each stem, for names given in name order: "game.sna" and
// "game.z80" want the same listing. A stem begins its names, so every name between two of
// one stem begins with it too: the stems kept are those that begin the name at hand, a
// chain from the shortest to the longest, and a name's stem is either among them or new.
// A table of every stem cost the walk of a large folder more than its sort, in misses of
// the cache.
class StemChain {
 public:
  // The name taken for the stem of `name` before, or nullptr, `name` then taking it.
  // `name` must outlive the chain.
  const std::string* FirstWith(const std::string& name) {
    const std::string_view stem = Stem(name);
    while (!chain_.empty() && !name.starts_with(chain_.back().stem)) chain_.pop_back();
    auto at = chain_.end();
    while (at != chain_.begin() && std::prev(at)->stem.size() >= stem.size()) --at;
    if (at != chain_.end() && at->stem == stem) return at->name;
    chain_.insert(at, {stem, &name});
    return nullptr;
  }

 private:
  struct Link {
    std::string_view stem;
    const std::string* name;
  };
  std::vector<Link> chain_;  // each stem the beginning of the next
};

bool IsProgramName(std::string_view name) {
  return FindProgramEnding(name) != nullptr;
}

// A .bas file in a folder is BASIC text unless it starts as a +3DOS file, and a .o file a
// compiler's object file unless it is a ZX80 image whole: a walk over a source tree lists
// neither.
bool IsOtherThanProgram(const std::string& folder, const FolderEntry& entry) {
  const ProgramEnding* ending = FindProgramEnding(entry.name);
  if (!ending || !EndingSharedWithOtherFiles(*ending) || entry.kind == EntryKind::Folder)
    return false;
  std::ifstream in(folder + "/" + entry.name, std::ios::binary);
  if (!in) return false;  // the read fails later and says why
  std::vector<char> head(kWalkHeadSize);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return !HeadIsProgram(*ending, std::span(reinterpret_cast<const std::uint8_t*>(head.data()),
                                           static_cast<std::size_t>(in.gcount())));
}

// The path of the listing of the program file `name` (no folder) in `outFolder`.
std::string OutputPath(const std::string& outFolder, std::string_view name,
                       std::string_view ending) {
  const std::string_view stem = Stem(name);
  std::string path;
  path.reserve(outFolder.size() + 1 + stem.size() + ending.size());
  path = outFolder;
  if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
  path += stem;
  path += ending;
  return path;
}

class Walker {
 public:
  // With one source (a single folder), each output folder takes the files of one folder
  // only, so clashes can only be between names of one folder.
  // Without `refuseClashes` (nothing is written) no input takes another's place.
  Walker(OutputFormat format, PlanSink& sink, bool oneSource, bool refuseClashes)
      : ending_(FormatEnding(format)),
        sink_(sink),
        oneSource_(oneSource),
        refuseClashes_(refuseClashes) {}

  void AddFile(const std::string& input, const std::string& outFolder) {
    if (refuseClashes_ && TakenBefore(input, OutputPath(outFolder, NameOf(input), ending_))) return;
    sink_.Item(kNoSource, input, FolderNumber(outFolder));
  }

  // Program files below `folder`, output into `outFolder`.
  void Walk(const std::string& folder, const std::string& outFolder) {
    std::vector<FolderEntry> entries;
    if (const std::optional<std::string> failure = ReadFolder(folder, entries, IsProgramName))
      sink_.Problem("cannot read folder " + folder + ": " + *failure);
    // An entry with a program file's name that is neither a file nor a folder (a FIFO, a
    // link to nothing or to a folder, a device) is an item too: its read fails with why, so
    // that nothing with such a name is passed over without a word.
    std::erase_if(entries, [&](const FolderEntry& entry) {
      return (entry.kind != EntryKind::Folder && !IsProgramName(entry.name)) ||
             IsOtherThanProgram(folder, entry);
    });
    sink_.Expect(entries.size());
    // Names compared as they are: comparing paths would build their parts in every
    // comparison.
    const std::vector<std::uint32_t> order = NameOrder(entries);
    // "game.sna" and "game.z80" both want game's listing: the first in name order gets it.
    StemChain stems;
    std::size_t number = kNone;
    std::size_t source = kNone;
    for (const std::uint32_t index : order) {
      const FolderEntry& entry = entries[index];
      if (entry.kind == EntryKind::Folder) {
        Walk(Join(folder, entry.name), Join(outFolder, entry.name));
        continue;
      }
      if (!refuseClashes_) {
        // Listed only: every file is an item of its own.
      } else if (oneSource_) {
        if (const std::string* first = stems.FirstWith(entry.name)) {
          Clash(Join(folder, entry.name), OutputPath(outFolder, entry.name, ending_),
                Join(folder, *first));
          continue;
        }
      } else if (TakenBefore(Join(folder, entry.name),
                             OutputPath(outFolder, entry.name, ending_))) {
        continue;
      }
      if (number == kNone) number = FolderNumber(outFolder);
      if (source == kNone) {
        source = sources_++;
        sink_.Source(source, folder);
      }
      // A stem of a later name may still point into this one: it is copied, not moved.
      sink_.Item(source, entry.name, number);
    }
  }

  std::size_t FolderNumber(const std::string& outFolder) {
    const auto [it, added] = folders_.emplace(outFolder, folders_.size());
    if (added) sink_.Folder(it->second, outFolder);
    return it->second;
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};

  void Clash(const std::string& input, const std::string& output, const std::string& first) {
    sink_.Problem(input + ": not converted: its listing " + output + " would overwrite that of " +
                  first);
  }

  // Whether an earlier input takes `output` already (then reported).
  bool TakenBefore(const std::string& input, const std::string& output) {
    const auto [it, fresh] = taken_.emplace(output, input);
    if (!fresh) Clash(input, output, it->second);
    return !fresh;
  }

  std::string_view ending_;
  PlanSink& sink_;
  bool oneSource_;
  bool refuseClashes_;
  std::unordered_map<std::string, std::string> taken_;  // output -> input, for several sources
  std::map<std::string, std::size_t> folders_;          // output folder -> its number
  std::size_t sources_ = 0;                             // input folders handed on
};

class Collector : public PlanSink {
 public:
  explicit Collector(OutputFormat format) : format_(format) {}
  void Folder(std::size_t, const std::string& folder) override { plan.folders.push_back(folder); }
  void Source(std::size_t, const std::string& folder) override { sources_.push_back(folder); }
  void Item(std::size_t source, std::string name, std::size_t folder) override {
    plan.items.push_back(SpellItem(source == kNoSource ? nullptr : &sources_[source], name,
                                   plan.folders[folder], format_));
  }
  void Problem(std::string message) override { plan.problems.push_back(std::move(message)); }
  BatchPlan plan;

 private:
  OutputFormat format_;
  std::vector<std::string> sources_;
};

}  // namespace

BatchItem SpellItem(const std::string* source, std::string_view name, const std::string& outFolder,
                    OutputFormat format) {
  return {InputPath(source, name),
          OutputPath(outFolder, source ? name : NameOf(name), FormatEnding(format))};
}

std::string InputPath(const std::string* source, std::string_view name) {
  return source ? Join(*source, name) : std::string(name);
}

std::string ListingName(std::string_view name, OutputFormat format) {
  std::string listing(Stem(NameOf(name)));
  listing += FormatEnding(format);
  return listing;
}

void WalkBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
               const std::string& outputFolder, OutputFormat format, PlanSink& sink,
               bool refuseClashes) {
  Walker walker(format, sink, files.empty() && folders.size() == 1, refuseClashes);
  walker.FolderNumber(outputFolder);
  for (const std::string& file : files) walker.AddFile(file, outputFolder);
  for (const std::string& folder : folders) walker.Walk(folder, outputFolder);
}

BatchPlan PlanBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    const std::string& outputFolder, OutputFormat format, bool refuseClashes) {
  Collector collector(format);
  WalkBatch(files, folders, outputFolder, format, collector, refuseClashes);
  return std::move(collector.plan);
}

}  // namespace listorama
