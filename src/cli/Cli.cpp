#include "cli/Cli.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/Batch.h"
#include "cli/BatchPlan.h"
#include "cli/Convert.h"
#include "cli/ListCommand.h"
#include "cli/OutputFile.h"
#include "cli/System.h"
#include "common/FileUtil.h"
#include "import/Catalogue.h"
#include "import/Import.h"

namespace fs = std::filesystem;

namespace listorama {

namespace {

void Report(TextOut& err, const std::string& message) {
  err << "listorama-cli: " << message << "\n";
}

// Reports `message` and gives the exit status that goes with it.
int Message(TextOut& err, int status, const std::string& message) {
  Report(err, message);
  return status;
}
int Message(TextOut& err, int status, const Error& error) {
  return Message(err, status, error.Message());
}

std::string NoProgramFilesMessage() {
  return "no program files found (" + ProgramEndingList(MachineKind::Spectrum) + " " +
         ProgramEndingList(MachineKind::ZX81) + " " + ProgramEndingList(MachineKind::None) + ")";
}

// --list: the catalogue of every input, files found with -r included, on `out` or into the
// -o file. Inputs that cannot be read are reported and make the status 1.
int RunList(const CliRequest& rq, TextOut& out, TextOut& err) {
  const BatchPlan plan = PlanBatch(rq.files, rq.folders, "", OutputFormat::Rtf);
  if (!rq.output.empty()) {
    std::vector<std::string> files;
    for (const BatchItem& item : plan.items) files.push_back(item.input);
    const InputFiles inputs = IdentifyInputs(files, true, {});
    if (const Status refused = RefuseInput(inputs, rq.output); !refused)
      return Message(err, kExitInputFailed, refused.error().Message());
  }
  for (const std::string& problem : plan.problems) Report(err, problem);
  if (plan.items.empty() && plan.problems.empty())
    return Message(err, kExitInputFailed, NoProgramFilesMessage());
  std::vector<FileCatalogue> files;
  bool failed = !plan.problems.empty();
  for (const BatchItem& item : plan.items) {
    Result<OpenedFile> opened = OpenProgramFile(item.input);
    if (!opened) {
      failed = true;
      Report(err, opened.error().Message());
      files.push_back({item.input, opened.error()});
      continue;
    }
    for (const std::string& problem : opened->list.problems)
      Report(err, item.input + ": " + problem);
    files.push_back({item.input, std::move(opened->list)});
  }
  const std::string text = rq.json ? CatalogueJson(files) : CatalogueText(files);
  const int status = failed ? kExitInputFailed : kExitOk;
  if (rq.output.empty()) {
    return out.Write(text).Flush()
               ? status
               : Message(err, kExitInputFailed, "cannot write to standard output");
  }
  if (const Status written = WriteFileAtomically(rq.output, text); !written)
    return Message(err, kExitInputFailed, written.error());
  return status;
}

bool IsFolderName(const std::string& path) {
  std::error_code ec;
  return !path.empty() && (IsPathSeparator(path.back()) || fs::is_directory(PathOf(path), ec));
}

int RunSingle(const CliRequest& rq, const ConvertSettings& settings, TextOut& out, TextOut& err,
              const CliEnvironment& env) {
  if (env.oneFile) env.oneFile->store(true);
  if (env.stop && env.stop->load()) return Message(err, kExitInterrupted, "interrupted");
  const InputFiles inputs =
      IdentifyInputs(rq.files, settings.rawImage == MachineKind::None, {rq.settings});
  for (const std::string* target : {&rq.output, &rq.memoryOut}) {
    if (target->empty()) continue;
    if (const Status refused = RefuseInput(inputs, *target); !refused)
      return Message(err, kExitInputFailed, refused.error().Message());
  }
  ListingState state;
  std::string damage;
  // To a file, the listing goes there as it is made (an HTML page in pieces) and is put in
  // place when complete: the old file or the whole listing is the guarantee -o gives;
  // waiting for the disk as well would double the run for a file made again at will.
  std::optional<FileInPieces> file;
  Result<std::string> output = std::string();
  if (rq.output.empty()) {
    output = ConvertProgram(rq.files.front(), settings, state, &damage);
  } else {
    file.emplace(rq.output, Durability::WritebackStarted);
    if (const Result<std::size_t> listed =
            ConvertProgram(rq.files.front(), settings, state, *file, &damage);
        !listed)
      output = listed.error();
  }
  if (!output) return Message(err, kExitInputFailed, output.error());
  if (!damage.empty()) Report(err, damage + ", listed as far as it goes");
  if (const auto goesOnAt = state.decoderState.goesOnAt)
    Report(err, rq.files.front() + ": the program goes on at line " + std::to_string(*goesOnAt) +
                    "; --all-lines lists it");
  if (!rq.memoryOut.empty()) {
    const std::string memory(state.memoryImage.begin(), state.memoryImage.end());
    if (const Status written = WriteFileAtomically(rq.memoryOut, memory); !written)
      return Message(err, kExitInputFailed, written.error());
  }
  if (!file) {
    return out.Write(*output).Flush()
               ? kExitOk
               : Message(err, kExitInputFailed, "cannot write the listing to standard output");
  }
  if (const Status written = file->Finish(); !written)
    return Message(err, kExitInputFailed, written.error());
  return kExitOk;
}

int RunMany(const CliRequest& rq, const ConvertSettings& settings, TextOut& err,
            const CliEnvironment& env) {
  if (rq.output.empty())
    return Message(err, kExitUsage,
                   "several inputs, or -r, need -o FOLDER for the listings; so does --program all "
                   "(see --help)");
  if (!rq.memoryOut.empty()) return Message(err, kExitUsage, "--memory-out takes one input only");

  unsigned jobs = rq.jobs;
  if (jobs == 0) jobs = env.cores ? env.cores : std::thread::hardware_concurrency();
  if (jobs == 0) jobs = 1;

  BatchOptions options;
  options.jobs = jobs;
  options.progress = env.errIsTerminal;
  options.stop = env.stop;
  options.sync = !rq.noSync;
  const Result<BatchSummary> done =
      RunBatch({rq.files, rq.folders, rq.output, rq.settings}, settings, options, err);
  if (!done) return Message(err, kExitInputFailed, done.error());
  const BatchSummary& summary = *done;
  if (summary.nothingFound) return Message(err, kExitInputFailed, NoProgramFilesMessage());

  const std::size_t failed = summary.failed;
  std::string line =
      std::to_string(summary.converted) + " converted, " + std::to_string(failed) + " failed";
  if (summary.notStarted > 0)
    return Message(err, kExitInterrupted,
                   line + ", " + std::to_string(summary.notStarted) + " not started (interrupted)");
  if (env.stop && env.stop->load()) return Message(err, kExitInterrupted, line + " (interrupted)");
  return Message(err, failed > 0 ? kExitInputFailed : kExitOk, line);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, TextOut& out, TextOut& err,
           const CliEnvironment& environment) {
  CliRequest rq;
  const Result<ParseStatus> parsed = ParseCommandLine(args, rq, out);
  if (!parsed) return Message(err, kExitUsage, parsed.error());
  if (*parsed == ParseStatus::Done) return kExitOk;

  ConvertSettings settings;
  if (const Status read = ApplySettingsFile(rq.settings, settings.setup); !read)
    return Message(err, kExitInputFailed, read.error());
  if (const Status applied = ApplyListingArguments(rq, settings.setup.options); !applied)
    return Message(err, kExitUsage, applied.error());
  if (rq.image == "spectrum") settings.rawImage = MachineKind::Spectrum;
  if (rq.image == "zx81") settings.rawImage = MachineKind::ZX81;
  settings.program = rq.program;
  settings.inverse = rq.inverse;
  if (rq.list) return RunList(rq, out, err);

  const bool many =
      rq.files.size() > 1 || !rq.folders.empty() || rq.program.all || IsFolderName(rq.output);
  settings.format = rq.format.value_or(
      many ? OutputFormat::Rtf : FormatFromName(rq.output).value_or(OutputFormat::Rtf));
  settings.draw = DrawSettings{rq.letter ? PaperSize::Letter : PaperSize::A4, rq.scale};
  // Loaded here, on the main thread, where Qt must start; a missing library is one message.
  if (IsDrawnFormat(settings.format))
    if (const Result<const DrawingLibrary*> drawing = LoadDrawingLibrary(); !drawing)
      return Message(err, kExitInputFailed, drawing.error());
  return many ? RunMany(rq, settings, err, environment)
              : RunSingle(rq, settings, out, err, environment);
}

}  // namespace listorama
