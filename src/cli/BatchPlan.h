// The plan of a batch: which program files it converts and where each listing goes, made
// in the order the files are converted and handed on as it is made, so that conversions
// can start while folders are still being read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Convert.h"

namespace listorama {

struct BatchItem {
  std::string input;
  std::string output;
};

// The input folder of an item that is a FILE argument.
inline constexpr std::size_t kNoSource = ~std::size_t{0};

// Receives a plan in its order: each input and output folder once, before the first item
// from or into it. Items come as the walk finds them, their paths not yet spelled out
// (SpellItem): spelling them is two allocations an item, which the threads that convert
// them make side by side instead of the walk one after the other.
class PlanSink {
 public:
  virtual ~PlanSink() = default;
  // Output folder number `index` (from 0, in the order given).
  virtual void Folder(std::size_t index, const std::string& folder) = 0;
  // Input folder number `index` (from 0, in the order walked).
  virtual void Source(std::size_t index, const std::string& folder) = 0;
  // The entry `name` of input folder number `source`, or with kNoSource the FILE argument
  // `name`, whose listing goes into output folder number `folder`.
  virtual void Item(std::size_t source, std::string name, std::size_t folder) = 0;
  // A message for an input that cannot be converted, or a folder that cannot be read.
  virtual void Problem(std::string message) = 0;
  // A hint, before a folder's items: about `count` of them follow.
  virtual void Expect(std::size_t /*count*/) {}
};

// The input and listing paths of an item: `name` in the input folder `source`, or with
// nullptr the FILE argument `name`; its listing in `outFolder`, with the format's ending.
BatchItem SpellItem(const std::string* source, std::string_view name, const std::string& outFolder,
                    OutputFormat format);
// That item's input path alone: what SpellItem's input is.
std::string InputPath(const std::string* source, std::string_view name);
// The file name (no folder) of that item's listing: what SpellItem's output ends with.
std::string ListingName(std::string_view name, OutputFormat format);

// FILE arguments go straight into `outputFolder` under their own name with the format's
// ending; program files found below a folder of `folders` (those with an ending the loader
// knows, import/Import.h, in name order, symbolic links to folders not followed) keep their
// path relative to it. An unreadable folder is a problem; so is an input whose output name
// an earlier input already takes, unless `refuseClashes` is false (for a plan that writes no
// listings, such as --list's). The first folder handed on is always `outputFolder`.
void WalkBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
               const std::string& outputFolder, OutputFormat format, PlanSink& sink,
               bool refuseClashes = true);

// A whole plan, for those who need it all before they begin.
struct BatchPlan {
  std::vector<BatchItem> items;
  std::vector<std::string> problems;  // messages for inputs that cannot be converted
  std::vector<std::string> folders;   // output folders to create
};
BatchPlan PlanBatch(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                    const std::string& outputFolder, OutputFormat format,
                    bool refuseClashes = true);

}  // namespace listorama
