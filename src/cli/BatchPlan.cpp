#include "cli/BatchPlan.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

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

// Puts `entries` in name order, as std::string compares them (byte by byte, unsigned). Each
// name's first 16 bytes are taken once, as two numbers that compare as those bytes do
// (no name holds a zero byte, so the zeros that pad a short one sort it first); whole
// names are compared only where those agree.
void SortByName(std::vector<FolderEntry>& entries) {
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
  std::vector<FolderEntry> sorted;
  sorted.reserve(entries.size());
  for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
  entries = std::move(sorted);
}

bool IsProgramName(std::string_view name) {
  return FindProgramEnding(name) != nullptr;
}

class Walker {
 public:
  // With one source (a single folder), each output folder takes the files of one folder
  // only, so clashes can only be between names of one folder.
  Walker(OutputFormat format, PlanSink& sink, bool oneSource)
      : ending_(FormatEnding(format)), sink_(sink), oneSource_(oneSource) {}

  void AddFile(const std::string& input, const std::string& outFolder) {
    std::string output = OutputPath(outFolder, NameOf(input));
    if (TakenBefore(input, output)) return;
    sink_.Item({input, std::move(output)}, FolderNumber(outFolder));
  }

  // Program files below `folder`, output into `outFolder`.
  void Walk(const std::string& folder, const std::string& outFolder) {
    std::vector<FolderEntry> entries;
    if (const std::optional<std::string> failure = ReadFolder(folder, entries, IsProgramName))
      sink_.Problem("cannot read folder " + folder + ": " + *failure);
    std::erase_if(entries, [](const FolderEntry& entry) {
      return entry.kind == EntryKind::Other ||
             (entry.kind == EntryKind::File && !IsProgramName(entry.name));
    });
    // Names compared as they are: comparing paths would build their parts in every
    // comparison.
    SortByName(entries);
    // "game.sna" and "game.z80" both want game's listing: the first in name order gets it.
    std::unordered_map<std::string_view, const std::string*> stems;
    if (oneSource_) stems.reserve(entries.size());
    std::size_t number = kNone;
    for (const FolderEntry& entry : entries) {
      if (entry.kind == EntryKind::Folder) {
        Walk(Join(folder, entry.name), Join(outFolder, entry.name));
        continue;
      }
      std::string input = Join(folder, entry.name);
      std::string output = OutputPath(outFolder, entry.name);
      if (oneSource_) {
        const auto [first, fresh] = stems.emplace(Stem(entry.name), &entry.name);
        if (!fresh) {
          Clash(input, output, Join(folder, *first->second));
          continue;
        }
      } else if (TakenBefore(input, output)) {
        continue;
      }
      if (number == kNone) number = FolderNumber(outFolder);
      sink_.Item({std::move(input), std::move(output)}, number);
    }
  }

  std::size_t FolderNumber(const std::string& outFolder) {
    const auto [it, added] = folders_.emplace(outFolder, folders_.size());
    if (added) sink_.Folder(it->second, outFolder);
    return it->second;
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::string OutputPath(const std::string& outFolder, std::string_view name) const {
    std::string path = Join(outFolder, Stem(name));
    path += ending_;
    return path;
  }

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
  std::unordered_map<std::string, std::string> taken_;  // output -> input, for several sources
  std::map<std::string, std::size_t> folders_;          // output folder -> its number
};

class Collector : public PlanSink {
 public:
  void Folder(std::size_t, const std::string& folder) override { plan.folders.push_back(folder); }
  void Item(BatchItem item, std::size_t) override { plan.items.push_back(std::move(item)); }
  void Problem(std::string message) override { plan.problems.push_back(std::move(message)); }
  BatchPlan plan;
};

}  // namespace

void WalkBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
               const std::string& outputFolder, OutputFormat format, PlanSink& sink) {
  Walker walker(format, sink, files.empty() && folders.size() == 1);
  walker.FolderNumber(outputFolder);
  for (const std::string& file : files) walker.AddFile(file, outputFolder);
  for (const std::string& folder : folders) walker.Walk(folder, outputFolder);
}

BatchPlan PlanBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    const std::string& outputFolder, OutputFormat format) {
  Collector collector;
  WalkBatch(files, folders, outputFolder, format, collector);
  return std::move(collector.plan);
}

}  // namespace listorama
