#include "cli/Batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cli/OutputFile.h"
#include "common/FileUtil.h"
#include "import/Import.h"

namespace fs = std::filesystem;

namespace listorama {

namespace {

// "game.z80" -> "game.rtf"; a name without ending just gets one.
std::string OutputName(const std::string& name, OutputFormat format) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return stem + FormatEnding(format);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return IsPathSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

struct Planner {
  OutputFormat format;
  BatchPlan plan;
  std::unordered_map<std::string, std::string> taken;  // output -> input
  std::set<std::string> folders;

  void Add(const std::string& input, const std::string& output) {
    const auto [it, fresh] = taken.emplace(output, input);
    if (!fresh) {
      plan.problems.push_back(input + ": not converted: its listing " + output +
                              " would overwrite that of " + it->second);
      return;
    }
    plan.items.push_back({input, output});
  }

  // Program files below `folder` (shown as `shown`), output into `outFolder`.
  void Walk(const fs::path& folder, const std::string& shown, const std::string& outFolder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
      plan.problems.push_back("cannot read folder " + shown + ": " + ec.message());
      return;
    }
    // Each name taken once: comparing paths would build their parts in every comparison.
    // Only what each entry is gets kept, not the entry: copying and sorting thousands of
    // paths was most of the walk.
    enum class Kind { Folder, ProgramFile, Other };
    std::vector<std::pair<std::string, Kind>> entries;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      std::string name = PathText(it->path().filename());
      std::error_code statError;
      Kind kind = Kind::Other;
      if (it->is_directory(statError) && !it->is_symlink(statError))
        kind = Kind::Folder;
      else if (FindProgramEnding(name) && it->is_regular_file(statError))
        kind = Kind::ProgramFile;
      entries.emplace_back(std::move(name), kind);
    }
    if (ec) plan.problems.push_back("cannot read folder " + shown + ": " + ec.message());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, kind] : entries) {
      const std::string path = Join(shown, name);
      if (kind == Kind::Folder) {
        const std::string sub = Join(outFolder, name);
        Walk(folder / PathOf(name), path, sub);
      } else if (kind == Kind::ProgramFile) {
        folders.insert(outFolder);
        Add(path, Join(outFolder, OutputName(name, format)));
      }
    }
  }
};

// Draws "[=====     ]  45%  4500/10000" on a terminal, at most ten times a second.
class ProgressBar {
 public:
  ProgressBar(TextOut& err, bool enabled, std::size_t total)
      : err_(err), enabled_(enabled && total > 0), total_(total) {}
  void Show(std::size_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total_ && shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = true;
    constexpr std::size_t kWidth = 30;
    const std::size_t filled = done * kWidth / total_;
    err_ << "\r[" << std::string(filled, '=') << std::string(kWidth - filled, ' ') << "] "
         << done * 100 / total_ << "%  " << done << "/" << total_;
    err_.Flush();
  }
  void Clear() {
    if (!shown_) return;
    (err_ << "\r\033[K").Flush();
    shown_ = false;
  }

 private:
  TextOut& err_;
  bool enabled_;
  std::size_t total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

// Converts one item: its chosen program, or each program to a numbered output.
Status ConvertItem(const BatchItem& item, const ConvertSettings& settings, Durability durability,
                   const InputFiles* inputs, const std::atomic<bool>* stop) {
  auto write = [&](const std::string& path, const std::string& listing) -> Status {
    if (Status written = WriteOutputFile(path, listing, durability); !written)
      return Error{"", item.input, written.error().Message()};
    return {};
  };
  if (settings.program.all) {
    return ConvertEachProgram(item.input, settings, [&](std::size_t n, const std::string& listing) {
      // A tape may hold thousands of programs: a stop is not left waiting for all of them.
      if (stop && stop->load())
        return Status(Error{"", item.input,
                            "interrupted: programs from " + std::to_string(n) + " on not listed"});
      const std::string path = NumberedOutputName(item.output, n);
      if (inputs) {
        if (Status refused = RefuseInput(*inputs, path); !refused)
          return Status(Error{"", item.input, refused.error().Message()});
      }
      return write(path, listing);
    });
  }
  ListingState state;  // each conversion starts from scratch, as a fresh desktop run does
  const Result<std::string> output = ConvertProgram(item.input, settings, state);
  if (!output) return output.error();
  return write(item.output, *output);
}

}  // namespace

Status RefuseInput(const InputFiles& inputs, const std::string& output) {
  const std::optional<FileId> id = IdentifyFile(output);
  const auto found = id ? inputs.find(*id) : inputs.end();
  if (found == inputs.end()) return {};
  return Error{kCannotWrite, output, "it is the input file " + found->second};
}

BatchPlan PlanBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    const std::string& outputFolder, OutputFormat format) {
  Planner planner{format, {}, {}, {}};
  planner.folders.insert(outputFolder);
  for (const std::string& file : files)
    planner.Add(file, Join(outputFolder, OutputName(std::string(NameOf(file)), format)));
  for (const std::string& folder : folders) planner.Walk(PathOf(folder), folder, outputFolder);
  // A set orders a parent before its children.
  planner.plan.folders.assign(planner.folders.begin(), planner.folders.end());
  return planner.plan;
}

BatchSummary RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings,
                      const BatchOptions& options, TextOut& err) {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> finished;  // one error per finished item; empty: converted
  std::atomic<std::size_t> next{0};
  unsigned running =
      std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(items.size())));

  const Durability durability = options.sync ? Durability::WritebackStarted : Durability::Unsynced;
  auto work = [&] {
    for (;;) {
      if (options.stop && options.stop->load()) break;
      const std::size_t i = next.fetch_add(1);
      if (i >= items.size()) break;
      std::string error;
      try {
        if (const Status done =
                ConvertItem(items[i], settings, durability, options.inputs, options.stop);
            !done)
          error = done.error().Message();
      } catch (const std::bad_alloc&) {
        // One file too many at a time: that file fails, the others go on.
        error = items[i].input + ": out of memory";
      }
      // No wake-up per file: the reporting thread looks every few milliseconds.
      std::lock_guard lock(mutex);
      finished.push_back(std::move(error));
    }
    std::lock_guard lock(mutex);
    --running;
    changed.notify_one();
  };

  NewFileMode();  // reads the umask, which threads must not do side by side
  std::vector<std::thread> threads;
  const unsigned count = running;
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);

  BatchSummary summary;
  ProgressBar bar(err, options.progress, items.size());
  bar.Show(0);
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; });
    if (finished.empty()) {
      if (running == 0) break;
      continue;
    }
    std::deque<std::string> batch;
    batch.swap(finished);
    lock.unlock();  // report without holding up the workers
    for (const std::string& error : batch) {
      if (error.empty()) {
        ++summary.converted;
        continue;
      }
      ++summary.failed;
      bar.Clear();
      err << "listorama-cli: " << error << "\n";
    }
    bar.Show(summary.converted + summary.failed);
    lock.lock();
  }
  lock.unlock();
  for (std::thread& t : threads) t.join();
  bar.Clear();
  summary.notStarted = items.size() - summary.converted - summary.failed;
  return summary;
}

}  // namespace listorama
