// Batch conversion: many program files into an output folder, in parallel, each through
// its own ListingState, each output put in place only when complete (cli/OutputFile.h).
//
// The plan (cli/BatchPlan.h) is made while the first files are already being converted:
// their listings wait in memory, up to a bound, until the whole plan has been checked. Only
// then is anything reported or written, so every refusal comes before the first failure of
// a conversion and no output folder is made for a plan that converts nothing. One thread
// goes through the plan in order; several spread over the output folders, since a folder
// takes one new name at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cli/Convert.h"
#include "cli/TextOut.h"
#include "common/FileUtil.h"
#include "common/Result.h"

namespace listorama {

// The files a run reads, by identity, each with the name it was given by.
using InputFiles = std::map<FileId, std::string>;

// The identities of `files` (with `programFiles`, one that does not exist as the loader
// reads it: PATH.z80) and of the `others` a run reads (empty names left out), looked up on
// up to `jobs` threads. Files that do not exist have none.
InputFiles IdentifyInputs(const std::vector<std::string>& files, bool programFiles,
                          const std::vector<std::string>& others, unsigned jobs = 1);

// Writing `output` would destroy an input when it is the same file under any name (a link
// left in the output folder): fails as "cannot write OUTPUT: it is the input file NAME".
Status RefuseInput(const InputFiles& inputs, const std::string& output);

struct BatchRequest {
  std::vector<std::string> files;    // each into the output folder
  std::vector<std::string> folders;  // walked for program files (-r)
  std::string outputFolder;
  std::string settingsFile;  // read by the run, so never written over; may be empty
};

struct BatchOptions {
  unsigned jobs = 1;                        // threads, at least 1
  bool progress = false;                    // draw a progress bar on `err`
  const std::atomic<bool>* stop = nullptr;  // when set, no further file is started
  bool sync = true;  // start each file's writeback at once, and flush the lot at the end
};

struct BatchSummary {
  std::size_t converted = 0;
  std::size_t withProblems = 0;  // of those converted: damaged, or parts of the file not read
  std::size_t failed = 0;        // the plan's problems and refusals too
  std::size_t notStarted = 0;    // left over after a stop
  bool nothingFound = false;     // no program file, and no problem either
};

// Plans the batch and converts every item (with --program all, each program of it to the
// item's output name numbered, NumberedOutputName). The plan's problems are reported on
// `err` first, then each failure as it happens, by file and reason. Fails when the output
// folders cannot be made ("cannot write into output folder FOLDER: reason") or, with
// `sync`, the listings not flushed (OutputFile.h's SyncOutputs).
Result<BatchSummary> RunBatch(const BatchRequest& request, const ConvertSettings& settings,
                              const BatchOptions& options, TextOut& err);

}  // namespace listorama
