// Batch conversion: many program files into an output folder, in parallel, each through
// its own ListingState, each output put in place only when complete (cli/OutputFile.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Convert.h"
#include "cli/TextOut.h"
#include "common/FileUtil.h"

namespace listorama {

struct BatchItem {
  std::string input;
  std::string output;
};

struct BatchPlan {
  std::vector<BatchItem> items;
  std::vector<std::string> problems;  // messages for inputs that cannot be converted
  std::vector<std::string> folders;   // output folders to create, parents first
};

// FILE arguments go straight into `outputFolder` under their own name with the format's
// ending; program files found below a folder of `folders` (those with an ending the loader
// knows, import/Import.h, in name order, symbolic links to folders not followed) keep their
// path relative to it. An unreadable folder is a problem;
// so is an input whose output name an earlier input already takes.
BatchPlan PlanBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    const std::string& outputFolder, OutputFormat format);

// The files a run reads, by identity, each with the name it was given by.
using InputFiles = std::map<FileId, std::string>;

// Writing `output` would destroy an input when it is the same file under any name (a link
// left in the output folder): fails as "cannot write OUTPUT: it is the input file NAME".
Status RefuseInput(const InputFiles& inputs, const std::string& output);

struct BatchOptions {
  unsigned jobs = 1;                        // threads, at least 1
  bool progress = false;                    // draw a progress bar on `err`
  const std::atomic<bool>* stop = nullptr;  // when set, no further file is started
  bool sync = true;  // start each file's writeback at once, for the closing flush
  // Outputs known only once a file is read (--program all) are refused onto these.
  const InputFiles* inputs = nullptr;
};

struct BatchSummary {
  std::size_t converted = 0;
  std::size_t failed = 0;
  std::size_t notStarted = 0;  // left over after a stop
};

// Converts every item (with --program all, each program of it to the item's output name
// numbered, NumberedOutputName); each failure is reported on `err` as it happens, by file
// and reason.
BatchSummary RunBatch(const std::vector<BatchItem>& items, const ConvertSettings& settings,
                      const BatchOptions& options, TextOut& err);

}  // namespace listorama
