#include "cli/Cli.h"

#include <algorithm>
#include <atomic>
#include <cctype>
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
  WriteMessage(err, message);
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
         ProgramEndingList(MachineKind::ZX81) + " " + ProgramEndingList(MachineKind::ZX80) + " " +
         ProgramEndingList(MachineKind::None) + ")";
}

// --list: the catalogue of every input, files found with -r included, on `out` or into the
// -o file. Inputs that cannot be read are reported and make the status 1; problems shown
// (a file's, or a damaged program) make it 3.
int RunList(const CliRequest& rq, const ListingOptions& options, TextOut& out, TextOut& err,
            const CliEnvironment& env) {
  // Nothing is written, so two files whose listings would share a name are both listed.
  const BatchPlan plan = PlanBatch(rq.files, rq.folders, "", OutputFormat::Rtf, false);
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
  // Each file's rows go out (JSON to standard output) or into the table's texts as it is
  // read, its programs described without their bytes: a big collection costs its texts.
  CatalogueTable table;
  std::string text = rq.json ? kCatalogueJsonStart : "";
  const bool streamed = rq.json && rq.output.empty();
  bool streamedOk = true;
  bool any = false;
  const auto add = [&](const FileCatalogue& file) {
    if (!rq.json) return table.Add(file);
    text += CatalogueJsonFile(file, !any);
    any = true;
    if (streamed) {
      streamedOk = out.Write(text).Flush() && streamedOk;
      text.clear();
    }
  };
  bool failed = !plan.problems.empty();
  bool problems = false;  // a file's problem or a damaged program is shown
  ListingFactsReader reader(options);
  std::vector<ListingFacts> facts;
  CatalogueRequest request = CatalogueRequest::Descriptions();
  request.each = [&](std::size_t, const Program& program) { facts.push_back(reader(program)); };
  for (const BatchItem& item : plan.items) {
    facts.clear();
    Result<OpenedFile> opened = OpenProgramFile(item.input, request);
    if (!opened) {
      failed = true;
      Report(err, opened.error().Message());
      add({item.input, opened.error(), {}});
      continue;
    }
    for (const std::string& problem : opened->list.problems)
      Report(err, item.input + ": " + problem);
    problems = problems || !opened->list.problems.empty() ||
               std::any_of(opened->list.programs.begin(), opened->list.programs.end(),
                           [](const Program& p) { return p.info.damaged(); });
    add({item.input, std::move(opened->list), std::move(facts)});
  }
  // A terminal gets the table fitted to its width, damage in colour where that is welcome.
  CatalogueTable::Style style;
  if (env.outIsTerminal && rq.output.empty()) {
    style.width = env.columns > 0 ? static_cast<std::size_t>(env.columns) : 0;
    style.colour = !env.noColor && env.term != "dumb";
  }
  text += rq.json ? CatalogueJsonEnd(any) : table.Text(style);
  const int status = failed ? kExitInputFailed : problems ? kExitProblems : kExitOk;
  if (rq.output.empty()) {
    return out.Write(text).Flush() && streamedOk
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

// Whether a listing of `text` on standard output goes through the pager: for a person at
// a terminal, longer than its screen (or of a screen size unknown), not turned off.
bool Paged(const CliRequest& rq, const ConvertSettings& settings, const CliEnvironment& env,
           const std::string& text) {
  if (!env.outIsTerminal || !env.page || rq.noPager || IsDrawnFormat(settings.format)) return false;
  if (env.pager && env.pager->empty()) return false;
  if (env.rows <= 0) return true;
  // The rows the text takes, a line wider than the terminal taking more than one; escapes
  // take none.
  const auto columns = static_cast<std::size_t>(std::max(env.columns, 1));
  std::size_t rows = 0, cells = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows += std::max<std::size_t>(1, (cells + columns - 1) / columns);
      cells = 0;
      if (rows > static_cast<std::size_t>(env.rows)) return true;
    } else if (c == 0x1B) {
      while (i + 1 < text.size() && !std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++i;
      ++i;
    } else if ((c & 0xC0) != 0x80) {
      ++cells;
    }
  }
  return false;
}

// Terminals known to show no blink, where FLASH is better shown as reverse video.
bool BlinksOn(const std::string& term) {
  return term != "xterm-kitty" && !term.starts_with("alacritty");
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
  std::vector<std::string> problems;
  // To a file, the listing goes there as it is made (an HTML page in pieces) and is put in
  // place when complete: the old file or the whole listing is the guarantee -o gives;
  // waiting for the disk as well would double the run for a file made again at will.
  std::optional<FileInPieces> file;
  Result<std::string> output = std::string();
  // A drawn listing is whole before it is written; a long PNG or SVG is page images.
  PageImages pages;
  if (rq.output.empty() || IsDrawnFormat(settings.format)) {
    output = ConvertProgram(rq.files.front(), settings, state, &damage, &problems,
                            rq.output.empty() ? nullptr : &pages);
    if (output && !rq.output.empty() && pages.empty()) {
      file.emplace(rq.output, Durability::WritebackStarted);
      file->Write(*output);
    }
  } else {
    file.emplace(rq.output, Durability::WritebackStarted);
    if (const Result<std::size_t> listed =
            ConvertProgram(rq.files.front(), settings, state, *file, &damage, &problems);
        !listed)
      output = listed.error();
  }
  if (!output) return Message(err, kExitInputFailed, output.error());
  for (const std::string& problem : problems) Report(err, problem);
  if (!damage.empty()) Report(err, damage + std::string(kListedAsFarAsItGoes));
  const int status = problems.empty() && damage.empty() ? kExitOk : kExitProblems;
  if (!rq.memoryOut.empty()) {
    const std::string memory(state.memoryImage.begin(), state.memoryImage.end());
    if (const Status written = WriteFileAtomically(rq.memoryOut, memory); !written)
      return Message(err, kExitInputFailed, written.error());
  }
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string path = PageOutputName(rq.output, page + 1);
    if (const Status refused = RefuseInput(inputs, path); !refused)
      return Message(err, kExitInputFailed, refused.error().Message());
    if (const Status written = WriteFileAtomically(path, pages[page]); !written)
      return Message(err, kExitInputFailed, written.error());
  }
  if (!pages.empty()) return status;
  if (!file && Paged(rq, settings, env, *output) &&
      env.page(env.pager.value_or("less -R"), *output))
    return status;
  if (!file) {
    return out.Write(*output).Flush()
               ? status
               : Message(err, kExitInputFailed, "cannot write the listing to standard output");
  }
  if (const Status written = file->Finish(); !written)
    return Message(err, kExitInputFailed, written.error());
  return status;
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
  std::string line = std::to_string(summary.converted) + " converted";
  if (summary.withProblems > 0)
    line += " (" + std::to_string(summary.withProblems) + " with problems)";
  line += ", " + std::to_string(failed) + " failed";
  if (summary.notStarted > 0)
    return Message(err, kExitInterrupted,
                   line + ", " + std::to_string(summary.notStarted) + " not started (interrupted)");
  if (env.stop && env.stop->load()) return Message(err, kExitInterrupted, line + " (interrupted)");
  return Message(err,
                 failed > 0                 ? kExitInputFailed
                 : summary.withProblems > 0 ? kExitProblems
                                            : kExitOk,
                 line);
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
  if (rq.image == "zx80") settings.rawImage = MachineKind::ZX80;
  settings.program = rq.program;
  settings.inverse = rq.inverse;
  if (rq.list) return RunList(rq, settings.setup.options, out, err, environment);

  const bool many =
      rq.files.size() > 1 || !rq.folders.empty() || rq.program.all || IsFolderName(rq.output);
  settings.format = rq.format.value_or(
      many ? OutputFormat::Rtf : FormatFromName(rq.output).value_or(OutputFormat::Rtf));
  // A listing for a person at a terminal, in colour unless the terminal or the user wants
  // none; a pipe or a file gets RTF as it always has.
  if (environment.outIsTerminal && !many && rq.output.empty() && !rq.format)
    settings.format =
        environment.noColor || environment.term == "dumb" ? OutputFormat::Text : OutputFormat::Ansi;
  settings.blink = BlinksOn(environment.term);
  settings.draw =
      DrawSettings{rq.letter ? PaperSize::Letter : PaperSize::A4, rq.scale, rq.pageLines};
  // Loaded here, on the main thread, where Qt must start; a missing library is one message.
  if (IsDrawnFormat(settings.format))
    if (const Result<const DrawingLibrary*> drawing = LoadDrawingLibrary(); !drawing)
      return Message(err, kExitInputFailed, drawing.error());
  return many ? RunMany(rq, settings, err, environment)
              : RunSingle(rq, settings, out, err, environment);
}

}  // namespace listorama
