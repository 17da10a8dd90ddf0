#include "cli/Batch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/BatchPlan.h"
#include "cli/OutputFile.h"
#include "cli/System.h"
#include "common/FileUtil.h"

namespace listorama {

namespace {

// Listings made ahead of the plan's checks wait in memory up to this many bytes; beyond it
// the threads wait for the checks.
constexpr std::size_t kHeldBytes = std::size_t{64} << 20;

// Calls `each(i)` for every i below `count` on up to `jobs` threads: made one by one, the
// look-ups of a run into a full folder (one per input, one per output) held back its writes.
template <class Each>
void ForEachOnThreads(std::size_t count, unsigned jobs, const Each& each) {
  constexpr std::size_t kChunk = 256;  // few enough turns at the counter to stay out of the way
  const std::size_t chunks = (count + kChunk - 1) / kChunk;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t c; (c = next.fetch_add(1)) < chunks;)
      for (std::size_t i = c * kChunk; i < std::min(count, (c + 1) * kChunk); ++i) each(i);
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < std::min<std::size_t>(jobs, chunks); ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

// The identity of `path`, or for a program file that does not exist, as the loader reads it,
// of PATH.z80.
std::optional<FileId> InputId(const std::string& path, bool programFile) {
  std::optional<FileId> id = IdentifyFile(path);
  if (!id && programFile) id = IdentifyFile(path + ".z80");
  return id;
}

void AddInput(InputFiles& inputs, const std::string& path, const std::optional<FileId>& id) {
  if (id) inputs.emplace(*id, path == "-" ? "standard input" : path);
}

// Refuses `output`, whose identity is `id`, when that is an input's.
Status Refusal(const InputFiles& inputs, const std::string& output,
               const std::optional<FileId>& id) {
  const auto found = id ? inputs.find(*id) : inputs.end();
  if (found == inputs.end()) return {};
  return Error{kCannotWrite, output, "it is the input file " + found->second};
}

// Creates the output folder and checks that files can be made in it.
Status PrepareFolder(const std::string& folder) {
  std::error_code ec = MakeFolders(folder);
  if (!ec) ec = FolderAccess(folder);
  if (ec) return Error{"cannot write into output folder", folder, ec.message()};
  return {};
}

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

std::string MessageOf(const Status& status) {
  return status ? std::string() : status.error().Message();
}

// How one item ended: its failure (empty: converted), and what went wrong that did not stop
// it (ConvertProgram's problems and damage), each a message.
struct Finished {
  std::string error;
  std::vector<std::string> notes;
};

// A name as a folder that may ignore case compares it: a listing is looked up when any
// name there could be it.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// The names in an output folder before the run, so that only listings whose name is taken
// need a look-up before anything is written.
struct FolderNames {
  bool known = true;  // false: the folder could not be read, so any name may be taken
  std::unordered_set<std::string> names;  // FoldedName of each
};

FolderNames ReadNames(const std::string& folder) {
  std::vector<FolderEntry> entries;
  FolderNames result;
  if (ReadFolder(folder, entries, nullptr)) {
    // A folder that is not there yet holds nothing; anything else there may hide names.
    result.known = !IdentifyFile(folder);
    return result;
  }
  result.names.reserve(entries.size());
  for (const FolderEntry& entry : entries) result.names.insert(FoldedName(entry.name));
  return result;
}

// The identities of an item's input and output, for the checks.
struct Identities {
  std::optional<FileId> input;
  std::optional<FileId> output;  // taken only when the output's name exists
};

// One item of the plan and, once converted ahead of the checks, its result. Its paths are
// spelled (SpellItem) by the thread at work on it; the walk fills in only what it found.
// Kept small: the walk of a large folder fills thousands, each on memory not touched yet.
struct Slot {
  const std::string* source = nullptr;  // the input folder; nullptr: `name` is the input's path
  const std::string* outFolder = nullptr;
  std::string name;
  std::string listing;              // or, when it failed, why
  PageImages pages;                 // or its page images
  std::vector<std::string> notes;   // what was wrong, though it converted
  std::unique_ptr<Identities> ids;  // once taken
  std::uint32_t folder = 0;         // of the listing, by number
  bool outputExists = false;        // something has the listing's name already, or may have
  bool refused = false;             // its listing would overwrite an input
  bool converted = false;           // listing holds the result
  bool failed = false;              // listing holds why
};

// Slots in blocks that never move, so that a slot stays where it is while more are added.
class SlotStore {
 public:
  std::size_t size() const { return size_; }
  Slot& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Slot& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  // Whether the next Add needs a new block, which changes what operator[] reads.
  bool Full() const { return size_ == blocks_.size() * kBlock; }
  static std::unique_ptr<Slot[]> NewBlock() { return std::make_unique<Slot[]>(kBlock); }
  void AddBlock(std::unique_ptr<Slot[]> block) { blocks_.push_back(std::move(block)); }
  Slot& Add() { return (*this)[size_++]; }
  // The blocks that `count` more slots need beyond those there.
  std::size_t BlocksFor(std::size_t count) const {
    const std::size_t wanted = (size_ + count + kBlock - 1) / kBlock;
    return wanted > blocks_.size() ? wanted - blocks_.size() : 0;
  }

 private:
  static constexpr std::size_t kBlock = 1024;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::size_t size_ = 0;
};

// The walk runs on the calling thread and hands the items on as it finds them; the threads
// convert them into memory meanwhile. Nothing is written until the whole plan is checked
// (the gate opens): then the listings held are written, and each further item is converted
// and written at once.
class BatchRun final : public PlanSink {
 public:
  BatchRun(const BatchRequest& request, const ConvertSettings& settings,
           const BatchOptions& options, TextOut& err)
      : request_(request), settings_(settings), options_(options), err_(err) {}

  Result<BatchSummary> Run();

  void Folder(std::size_t, const std::string& folder) override {
    folders_.push_back(folder);
    names_.push_back(ReadNames(folder));
    if (!names_.back().known || !names_.back().names.empty())
      mayRefuse_.store(true, std::memory_order_relaxed);
  }
  void Source(std::size_t, const std::string& folder) override { sources_.push_back(folder); }
  void Item(std::size_t source, std::string name, std::size_t folder) override {
    const std::string* sourceFolder = source == kNoSource ? nullptr : &sources_[source];
    const FolderNames& names = names_[folder];
    const bool exists =
        !names.known || (!names.names.empty() &&
                         names.names.count(FoldedName(ListingName(name, settings_.format))));
    if (slots_.Full()) {
      std::lock_guard lock(mutex_);
      if (spares_.empty()) {
        slots_.AddBlock(SlotStore::NewBlock());
      } else {
        slots_.AddBlock(std::move(spares_.back()));
        spares_.pop_back();
      }
      if (sparesWanted_ > 0) --sparesWanted_;
    }
    // The threads see a slot only once it is handed over, so it is filled without the lock.
    Slot& slot = slots_.Add();
    slot.source = sourceFolder;
    slot.outFolder = &folders_[folder];
    slot.name = std::move(name);
    slot.outputExists = exists;
    slot.folder = static_cast<std::uint32_t>(folder);
    // Handed over in groups, so that the walk seldom waits for the lock; at once to a thread
    // that has nothing to do.
    if (slots_.size() - handed_ >= 1024 || hungry_.load(std::memory_order_relaxed) > 0) Hand();
  }
  void Problem(std::string message) override { problems_.push_back(std::move(message)); }
  // The threads, with nothing to convert yet, make the slots' blocks while the walk sorts
  // the names: thousands of slots on memory not touched yet held the walk back.
  void Expect(std::size_t count) override {
    std::lock_guard lock(mutex_);
    sparesWanted_ = std::max(sparesWanted_, slots_.BlocksFor(count));
    if (sparesWanted_ > spares_.size() + making_) handedOut_.notify_all();
  }

 private:
  enum class Gate { Closed, Open, Abandoned };

  bool Stopped() const { return options_.stop && options_.stop->load(); }

  // A worker's own listing state, made at its first conversion and reused: each conversion
  // starts from scratch, as a fresh desktop run does, and one state spares clearing a new
  // memory image per file, which loading clears or fills. Owned by the worker's loop, not
  // thread_local: a thread_local one, destroyed by winpthreads at thread exit, crashed.
  using WorkerState = std::unique_ptr<ListingState>;

  void Work();
  bool ConvertAhead(std::unique_lock<std::mutex>& lock, WorkerState& state);
  bool MakeSpare(std::unique_lock<std::mutex>& lock);
  Slot* TakeForWriting();
  Finished Finish(Slot& slot, WorkerState& state);
  BatchItem ItemOf(const Slot& slot) const;
  void Convert(Slot& slot, const std::string& input, WorkerState& state) const;
  void Identify(Slot& slot, const BatchItem& item) const;
  Status Write(const BatchItem& item, const std::string& listing, bool nameTaken) const;
  Status WritePages(const BatchItem& item, const PageImages& pages) const;
  Finished ConvertEach(const BatchItem& item) const;
  Status Check();
  void Hand();
  void OpenGate();
  void Abandon();
  BatchSummary Report(std::size_t total);

  const BatchRequest& request_;
  const ConvertSettings& settings_;
  const BatchOptions& options_;
  TextOut& err_;

  // Made by the walk, on the calling thread; a deque, so that the slots' pointers to its
  // folders stay good while more are added.
  std::deque<std::string> folders_;
  std::deque<std::string> sources_;
  std::vector<FolderNames> names_;
  std::vector<std::string> problems_;
  InputFiles inputs_;  // filled only where an output may be an input
  bool checkInputs_ = false;
  std::size_t toConvert_ = 0;  // the slots not refused
  // Set once an output folder holds anything: then the threads look up the identities of
  // the files they convert ahead, for the checks.
  std::atomic<bool> mayRefuse_{false};

  std::mutex mutex_;
  std::condition_variable changed_;    // for the threads: the gate opened or abandoned
  std::condition_variable handedOut_;  // for hungry threads: items handed out, or the gate
  std::condition_variable finishedOne_;
  std::condition_variable aheadDone_;            // the last conversion ahead under way has ended
  SlotStore slots_;                              // added to by the walk, which alone reads its size
  std::size_t handed_ = 0;                       // the slots the threads may take
  std::size_t next_ = 0;                         // the first slot no thread has taken
  std::vector<std::unique_ptr<Slot[]>> spares_;  // blocks made ahead for the walk
  std::size_t sparesWanted_ = 0;                 // blocks the walk will still take, as told
  std::size_t making_ = 0;                       // spare blocks under way
  std::deque<Slot*> held_;                       // converted ahead of the checks, not yet written
  std::size_t heldBytes_ = 0;                    // of the listings held
  Gate gate_ = Gate::Closed;
  std::atomic<unsigned> hungry_{0};  // threads waiting for items
  unsigned ahead_ = 0;               // threads converting ahead of the checks
  bool checking_ = false;            // no more conversions ahead: the checks are made
  unsigned running_ = 0;
  // Once the gate is open, with several threads and folders: each folder's slots in order
  // (those made already first), and the folders that may have some left.
  bool spread_ = false;
  std::vector<std::deque<Slot*>> queues_;
  std::vector<std::size_t> active_;
  std::vector<unsigned> writers_;  // per output folder, the threads at work for it
  std::deque<Finished> finished_;  // one per finished item
};

BatchItem BatchRun::ItemOf(const Slot& slot) const {
  return SpellItem(slot.source, slot.name, *slot.outFolder, settings_.format);
}

void BatchRun::Convert(Slot& slot, const std::string& input, WorkerState& state) const {
  try {
    if (state)
      ResetKeepingImage(*state);
    else
      state = std::make_unique<ListingState>();
    std::string damage;
    Result<std::string> output =
        ConvertProgram(input, settings_, *state, &damage, &slot.notes, &slot.pages);
    slot.failed = !output;
    slot.listing = output ? std::move(*output) : output.error().Message();
    if (!damage.empty()) slot.notes.push_back(damage + std::string(kListedAsFarAsItGoes));
  } catch (const std::bad_alloc&) {
    // One file too many at a time: that file fails, the others go on.
    slot.failed = true;
    std::string().swap(slot.listing);
    slot.listing = input + ": out of memory";
  }
  slot.converted = true;
}

void BatchRun::Identify(Slot& slot, const BatchItem& item) const {
  auto ids = std::make_unique<Identities>();
  ids->input = InputId(item.input, settings_.rawImage == MachineKind::None);
  if (slot.outputExists) ids->output = IdentifyFile(item.output);
  slot.ids = std::move(ids);
}

Status BatchRun::Write(const BatchItem& item, const std::string& listing, bool nameTaken) const {
  const Durability durability = options_.sync ? Durability::WritebackStarted : Durability::Unsynced;
  if (Status written = WriteOutputFile(item.output, listing, durability, nameTaken); !written)
    return Error{"", item.input, written.error().Message()};
  return {};
}

// Each page image of the item to its numbered output, none over an input.
Status BatchRun::WritePages(const BatchItem& item, const PageImages& pages) const {
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string path = PageOutputName(item.output, page + 1);
    if (checkInputs_)
      if (Status refused = RefuseInput(inputs_, path); !refused)
        return Error{"", item.input, refused.error().Message()};
    if (Status written = Write({item.input, path}, pages[page], false); !written) return written;
  }
  return {};
}

// Each program of the item to its numbered output.
Finished BatchRun::ConvertEach(const BatchItem& item) const {
  Finished finished;
  try {
    const Status done = ConvertEachProgram(
        item.input, settings_,
        [&](std::size_t n, std::size_t page, const std::string& listing) {
          // A tape may hold thousands of programs: a stop is not left waiting for all of them.
          if (Stopped())
            return Status(
                Error{"", item.input,
                      "interrupted: programs from " + std::to_string(n) + " on not listed"});
          std::string path = NumberedOutputName(item.output, n);
          if (page > 0) path = PageOutputName(path, page);
          if (checkInputs_) {
            if (Status refused = RefuseInput(inputs_, path); !refused)
              return Status(Error{"", item.input, refused.error().Message()});
          }
          return Write({item.input, path}, listing, false);
        },
        &finished.notes);
    finished.error = MessageOf(done);
  } catch (const std::bad_alloc&) {
    finished.error = item.input + ": out of memory";
  }
  return finished;
}

// The rest of a slot's work once the gate is open, without the lock: its conversion unless
// done ahead, then its listing written. Gives the error to report, empty for none.
Finished BatchRun::Finish(Slot& slot, WorkerState& state) {
  const BatchItem item = ItemOf(slot);
  if (settings_.program.all) return ConvertEach(item);
  if (!slot.converted) Convert(slot, item.input, state);
  Finished finished;
  if (slot.failed)
    finished.error = std::move(slot.listing);
  else if (slot.pages.empty())
    finished.error = MessageOf(Write(item, slot.listing, slot.outputExists));
  else
    finished.error = MessageOf(WritePages(item, slot.pages));
  finished.notes.swap(slot.notes);
  std::string().swap(slot.listing);
  PageImages().swap(slot.pages);
  return finished;
}

// Before the checks: converts the next item into memory, while the plan is made on a core
// left to it. Gives false when there is nothing a thread may do now.
bool BatchRun::ConvertAhead(std::unique_lock<std::mutex>& lock, WorkerState& state) {
  if (checking_ || settings_.program.all || heldBytes_ >= kHeldBytes ||
      ahead_ + 1 >= std::max(2u, options_.jobs) || next_ == handed_)
    return false;
  Slot& slot = slots_[next_++];
  ++ahead_;
  lock.unlock();
  {
    const BatchItem item = ItemOf(slot);
    if (mayRefuse_.load(std::memory_order_relaxed)) Identify(slot, item);
    Convert(slot, item.input, state);
  }
  lock.lock();
  if (--ahead_ == 0 && checking_) aheadDone_.notify_one();
  if (gate_ == Gate::Closed) {
    heldBytes_ += slot.listing.size();
    held_.push_back(&slot);
  } else if (gate_ == Gate::Open && !slot.refused && !Stopped()) {
    if (!spread_) {
      // The gate opened meanwhile: its turn comes after those made before it.
      heldBytes_ += slot.listing.size();
      held_.push_back(&slot);
    } else {
      lock.unlock();
      Finished finished = Finish(slot, state);
      lock.lock();
      finished_.push_back(std::move(finished));
    }
  }
  return true;
}

// Before the checks, with nothing to convert: makes a block of slots that the walk is
// expected to take. Gives false when none is wanted.
bool BatchRun::MakeSpare(std::unique_lock<std::mutex>& lock) {
  if (spares_.size() + making_ >= sparesWanted_) return false;
  ++making_;
  lock.unlock();
  std::unique_ptr<Slot[]> block;
  try {
    block = SlotStore::NewBlock();
  } catch (const std::bad_alloc&) {
    // The walk makes its own, and meets the shortage there.
  }
  lock.lock();
  --making_;
  if (!block) {
    sparesWanted_ = 0;
    return false;
  }
  spares_.push_back(std::move(block));
  return true;
}

void BatchRun::Work() {
  WorkerState state;  // outlives the lock, so it goes after the lock is given up
  std::unique_lock lock(mutex_);
  for (;;) {
    if (Stopped() || gate_ == Gate::Abandoned) break;
    if (gate_ == Gate::Closed) {
      if (ConvertAhead(lock, state) || MakeSpare(lock)) continue;
      const bool starved = next_ == handed_;
      if (starved) ++hungry_;
      (starved ? handedOut_ : changed_).wait(lock);
      if (starved) --hungry_;
      continue;
    }
    Slot* slot = TakeForWriting();
    if (!slot) break;
    ++writers_[slot->folder];
    lock.unlock();
    Finished finished = Finish(*slot, state);
    lock.lock();
    --writers_[slot->folder];
    finished_.push_back(std::move(finished));
  }
  --running_;
  finishedOne_.notify_one();
}

// Once the gate is open: the next slot to finish, or nullptr when none is left. With one
// thread, or one folder, the plan's order, listings made already first. Otherwise the
// slots of a folder that no other thread is writing into, where there is one: a folder
// takes one new name at a time, so threads in one folder mostly wait for each other.
Slot* BatchRun::TakeForWriting() {
  Slot* slot = nullptr;
  if (!spread_) {
    if (!held_.empty()) {
      slot = held_.front();
      held_.pop_front();
    } else {
      while (next_ < handed_ && slots_[next_].refused) ++next_;
      if (next_ == handed_) return nullptr;
      slot = &slots_[next_++];
    }
  } else {
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t chosen = kNone;
    for (std::size_t i = 0; i < active_.size();) {
      if (queues_[active_[i]].empty()) {
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (chosen == kNone) chosen = i;  // the first with work, when all are busy
      if (writers_[active_[i]] == 0) {
        chosen = i;
        break;
      }
      ++i;
    }
    if (chosen == kNone) return nullptr;
    std::deque<Slot*>& queue = queues_[active_[chosen]];
    slot = queue.front();
    queue.pop_front();
  }
  if (slot->converted) heldBytes_ -= slot->listing.size();
  return slot;
}

// Wakes only as many hungry threads as there are new items: waking them all for each one
// had them queue for the lock, the walk among them.
void BatchRun::Hand() {
  std::size_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    wake = std::min<std::size_t>(slots_.size() - handed_, hungry_.load());
    handed_ = slots_.size();
  }
  for (; wake > 0; --wake) handedOut_.notify_one();
}

// Lets the threads write. Failures found ahead are reported in turn with the rest; after a
// stop nothing more is written, so what was converted ahead counts as not started.
void BatchRun::OpenGate() {
  std::lock_guard lock(mutex_);
  const bool stopped = Stopped();
  std::erase_if(held_, [&](Slot* slot) {
    if (!stopped && !slot->refused) return false;
    heldBytes_ -= slot->listing.size();
    std::string().swap(slot->listing);
    return true;
  });
  writers_.assign(folders_.size(), 0);
  spread_ = options_.jobs > 1 && folders_.size() > 1 && !stopped;
  if (spread_) {
    queues_.resize(folders_.size());
    for (Slot* slot : held_) queues_[slot->folder].push_back(slot);
    held_.clear();
    for (std::size_t i = next_; i < handed_; ++i)
      if (!slots_[i].refused) queues_[slots_[i].folder].push_back(&slots_[i]);
    next_ = handed_;
    for (std::size_t f = 0; f < queues_.size(); ++f)
      if (!queues_[f].empty()) active_.push_back(f);
  }
  gate_ = Gate::Open;
  changed_.notify_all();
  handedOut_.notify_all();
}

void BatchRun::Abandon() {
  std::lock_guard lock(mutex_);
  gate_ = Gate::Abandoned;
  changed_.notify_all();
  handedOut_.notify_all();
}

// Refuses the listings that would overwrite an input, then makes the output folders.
Status BatchRun::Check() {
  // With --program all the numbered names are known only as each file is read: any
  // output folder that holds something may hold one of them.
  checkInputs_ = settings_.program.all && mayRefuse_.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < slots_.size(); ++i)
    checkInputs_ = checkInputs_ || slots_[i].outputExists;
  if (checkInputs_) {
    // The threads pause (each after the file under way), and the identities they have not
    // taken ahead are taken now, on every core.
    std::unique_lock lock(mutex_);
    checking_ = true;
    aheadDone_.wait(lock, [&] { return ahead_ == 0; });
    std::vector<Slot*> missing;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].ids) missing.push_back(&slots_[i]);
    lock.unlock();
    ForEachOnThreads(missing.size(), options_.jobs,
                     [&](std::size_t i) { Identify(*missing[i], ItemOf(*missing[i])); });
    lock.lock();
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].ids->input)  // the output's path is not needed here
        AddInput(inputs_, InputPath(slots_[i].source, slots_[i].name), slots_[i].ids->input);
    if (!request_.settingsFile.empty())
      AddInput(inputs_, request_.settingsFile, InputId(request_.settingsFile, false));
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& slot = slots_[i];
      if (!slot.outputExists) continue;
      const BatchItem item = ItemOf(slot);
      if (const Status refused = Refusal(inputs_, item.output, slot.ids->output); !refused) {
        slot.refused = true;
        problems_.push_back(item.input + ": not converted: " + refused.error().Message());
      }
    }
  }
  toConvert_ = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) toConvert_ += slots_[i].refused ? 0 : 1;
  if (toConvert_ == 0) return {};  // no empty output folder when there is nothing to convert
  // Parents first, and of two that cannot be made, the one first in name order is reported.
  std::vector<std::string> folders(folders_.begin(), folders_.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders)
    if (Status prepared = PrepareFolder(folder); !prepared) return prepared;
  return {};
}

BatchSummary BatchRun::Report(std::size_t total) {
  BatchSummary summary;
  ProgressBar bar(err_, options_.progress, total);
  bar.Show(0);
  std::unique_lock lock(mutex_);
  for (;;) {
    finishedOne_.wait_for(lock, std::chrono::milliseconds(20), [&] { return running_ == 0; });
    if (finished_.empty()) {
      if (running_ == 0) break;
      continue;
    }
    std::deque<Finished> batch;
    batch.swap(finished_);
    lock.unlock();  // report without holding up the threads
    for (const Finished& finished : batch) {
      if (!finished.notes.empty()) bar.Clear();
      for (const std::string& note : finished.notes) WriteMessage(err_, note);
      if (finished.error.empty()) {
        ++summary.converted;
        if (!finished.notes.empty()) ++summary.withProblems;
        continue;
      }
      ++summary.failed;
      bar.Clear();
      WriteMessage(err_, finished.error);
    }
    bar.Show(summary.converted + summary.failed);
    lock.lock();
  }
  bar.Clear();
  summary.notStarted = total - summary.converted - summary.failed;
  return summary;
}

Result<BatchSummary> BatchRun::Run() {
  NewFileMode();  // reads the umask, which threads must not do side by side
  const unsigned jobs = std::max(1u, options_.jobs);
  running_ = jobs;
  std::vector<std::thread> threads;
  // Whatever ends the run early, the threads end first.
  struct Joiner {
    BatchRun& run;
    std::vector<std::thread>& threads;
    void Join() {
      run.Abandon();
      for (std::thread& t : threads)
        if (t.joinable()) t.join();
    }
    ~Joiner() { Join(); }
  } joiner{*this, threads};
  for (unsigned t = 0; t < jobs; ++t) threads.emplace_back([this] { Work(); });

  WalkBatch(request_.files, request_.folders, request_.outputFolder, settings_.format, *this);
  Hand();
  if (const Status checked = Check(); !checked) return checked.error();
  const std::size_t total = toConvert_;
  if (total == 0 && problems_.empty()) {
    BatchSummary summary;
    summary.nothingFound = true;
    return summary;
  }
  for (const std::string& problem : problems_) WriteMessage(err_, problem);
  OpenGate();
  BatchSummary summary = Report(total);
  joiner.Join();
  summary.failed += problems_.size();
  if (summary.converted > 0 && options_.sync) {
    if (const Status synced = SyncOutputs(request_.outputFolder); !synced) return synced.error();
  }
  return summary;
}

}  // namespace

InputFiles IdentifyInputs(const std::vector<std::string>& files, bool programFiles,
                          const std::vector<std::string>& others, unsigned jobs) {
  std::vector<std::optional<FileId>> ids(files.size());
  ForEachOnThreads(files.size(), jobs,
                   [&](std::size_t i) { ids[i] = InputId(files[i], programFiles); });
  InputFiles inputs;
  for (std::size_t i = 0; i < files.size(); ++i) AddInput(inputs, files[i], ids[i]);
  for (const std::string& other : others)
    if (!other.empty()) AddInput(inputs, other, InputId(other, false));
  return inputs;
}

Status RefuseInput(const InputFiles& inputs, const std::string& output) {
  return Refusal(inputs, output, IdentifyFile(output));
}

Result<BatchSummary> RunBatch(const BatchRequest& request, const ConvertSettings& settings,
                              const BatchOptions& options, TextOut& err) {
  BatchRun run(request, settings, options, err);
  return run.Run();
}

}  // namespace listorama
