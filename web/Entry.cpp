// The page's way into the engine: a file's bytes in, its catalogue out, then any of its
// programs listed with a command line of listorama-cli's, so that the page and the CLI give
// the same bytes for the same words. The file is catalogued once, every program's bytes
// kept, so that a change of options lists again without reading the file again.
//
// Each call leaves its answer (JSON, a listing, or a message) in one buffer that the page
// reads with listorama_result() and listorama_result_size() before the next call.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Convert.h"
#include "cli/ListCommand.h"
#include "common/FileUtil.h"
#include "common/Limits.h"
#include "common/Utf8.h"
#include "import/Catalogue.h"

namespace listorama {
namespace {

// Where a dropped file is put for the readers, which read files by name: in memory, under
// its own name, so that every message names it as the CLI would.
constexpr const char* kDropFolder = "/drop";

struct Opened {
  std::string name;
  ProgramList list;
};

std::optional<Opened>& Current() {
  static std::optional<Opened> opened;
  return opened;
}

std::string& Answer() {
  static std::string answer;
  return answer;
}

std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// The text of --help and the like; the page never asks for it.
class Discard final : public TextOut {
  bool Emit(std::string_view) override { return true; }
};

// A message as the CLI writes it, without its "listorama-cli: ".
int Fail(const std::string& message) {
  Answer() = VisibleText(message);
  return 1;
}

// The file's name without folders, and one the memory file system takes.
std::string SafeName(std::string_view name) {
  std::string safe(NameOf(name));
  if (safe.empty() || safe == "." || safe == "..") safe = "program";
  return safe;
}

int Open(std::string_view givenName, const std::uint8_t* bytes, std::size_t size) {
  Current().reset();
  Notes().clear();
  const std::string name = SafeName(givenName);
  mkdir(kDropFolder, 0700);
  if (chdir(kDropFolder) != 0) return Fail("cannot open " + name + ": no memory file system");
  if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
      unlink(name.c_str());
      return Fail("cannot read " + name + ": out of memory");
    }
  } else {
    return Fail("cannot read " + name + ": out of memory");
  }
  Result<OpenedFile> opened = OpenProgramFile(name);
  unlink(name.c_str());
  if (!opened) return Fail(opened.error().Message());
  FileCatalogue catalogue{name, std::move(opened->list), {}};
  ListingOptions defaults;
  ListingFactsReader facts(defaults);
  for (const Program& program : catalogue.programs->programs)
    catalogue.facts.push_back(facts(program));
  Answer() = kCatalogueJsonStart + CatalogueJsonFile(catalogue, true) + CatalogueJsonEnd(true);
  for (const std::string& problem : catalogue.programs->problems)
    Notes().push_back(VisibleText(name + ": " + problem));
  Current() = Opened{name, std::move(*catalogue.programs)};
  return 0;
}

// "game.tap › block 3: damaged (checksum mismatch), listed as far as it goes".
std::string DamageNote(const std::string& name, const ProgramInfo& info) {
  const std::string source = SourceText(info);
  return name + (source.empty() ? "" : " \u203A " + source) + ": damaged (" + info.damage + ")" +
         std::string(kListedAsFarAsItGoes);
}

int Render(const std::vector<std::string>& words) {
  Notes().clear();
  if (!Current()) return Fail("no file is open");
  const Opened& file = *Current();
  CliRequest rq;
  Discard discard;
  std::vector<std::string> args = words;
  args.push_back(file.name);
  if (const Result<ParseStatus> parsed = ParseCommandLine(args, rq, discard); !parsed)
    return Fail(parsed.error().Message());
  ListingSetup setup;
  if (const Status applied = ApplyListingArguments(rq, setup.options); !applied)
    return Fail(applied.error().Message());
  const OutputFormat format = rq.format.value_or(OutputFormat::Rtf);
  if (IsDrawnFormat(format))
    return Fail(std::string(FormatEnding(format)).substr(1) + " is not in the web version");
  const std::size_t count = file.list.programs.size();
  const std::size_t number = rq.program.number;
  if (rq.program.all || number < 1 || number > count)
    return Fail("no program " + std::to_string(number) + " in " + file.name + ": it holds " +
                std::to_string(count) + (count == 1 ? " program" : " programs"));
  const Program& program = file.list.programs[number - 1];
  const auto held = std::make_unique<ListingState>();  // a memory image: not for the stack
  ListingState& state = *held;
  PlaceProgram(program, state.memoryImage, state.machineKind);
  state.options = setup.options;
  state.outputPalette = setup.palette;
  state.machineClass = ClassOfModel(program.info.model);
  state.carrier = program.info.carrier;
  Result<std::string> output =
      RenderOutput(state, format, file.name,
                   ProgramLabel{program.info.name, program.info.autostart}, rq.inverse);
  if (!output) return Fail(Error{output.error().what, file.name, output.error().reason}.Message());
  if (output->size() > kMaxListingSize)
    return Fail("cannot list " + file.name + ": the listing would be larger than " +
                std::to_string(kMaxListingSize >> 20) + " MiB");
  for (const std::string& problem : file.list.problems)
    Notes().push_back(VisibleText(file.name + ": " + problem));
  if (state.decoderState.goesOnAt)
    Notes().push_back(VisibleText(file.name + ": the program goes on at line " +
                                  std::to_string(*state.decoderState.goesOnAt) +
                                  "; --all-lines lists it"));
  if (program.info.damaged()) Notes().push_back(VisibleText(DamageNote(file.name, program.info)));
  Answer() = std::move(*output);
  return 0;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    words.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

}  // namespace
}  // namespace listorama

extern "C" {

// Catalogues `size` bytes of the file `name`: the answer is the JSON of `listorama-cli --list
// --format json` for it (0), or why it cannot be read (1).
EMSCRIPTEN_KEEPALIVE int listorama_open(const char* name, const std::uint8_t* bytes,
                                        std::size_t size) {
  try {
    return listorama::Open(name, bytes, size);
  } catch (const std::bad_alloc&) {
    return listorama::Fail(std::string("cannot read ") + name + ": out of memory");
  }
}

// Lists a program of the open file with listorama-cli's words, one to a line ("--format",
// "html", "--program", "2", "--bold-keywords"): the answer is the listing (0) or why there
// is none (1). listorama_notes() then says what the CLI would have said beside it.
EMSCRIPTEN_KEEPALIVE int listorama_render(const char* words) {
  try {
    return listorama::Render(listorama::Words(words));
  } catch (const std::bad_alloc&) {
    return listorama::Fail("cannot list: out of memory");
  }
}

EMSCRIPTEN_KEEPALIVE const char* listorama_result() {
  return listorama::Answer().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t listorama_result_size() {
  return listorama::Answer().size();
}

// The notes of the last call, one to a line.
EMSCRIPTEN_KEEPALIVE const char* listorama_notes() {
  static std::string joined;
  joined.clear();
  for (const std::string& note : listorama::Notes()) joined += note + "\n";
  return joined.c_str();
}

}  // extern "C"
