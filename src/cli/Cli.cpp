#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

#include "common/FileUtil.h"
#include "engine/Interface.h"
#include "import/Import.h"
#include "settings/Defaults.h"

namespace listorama {

namespace {

struct IntField {
  const char* key;
  std::int32_t ListingOptions::*field;
  bool boolean;  // also takes true/false
};

constexpr IntField kFields[] = {
    {"column32", &ListingOptions::column32, false},
    {"actualnumber", &ListingOptions::actualnumber, false},
    {"colourcodes", &ListingOptions::colourcodes, false},
    {"bandw", &ListingOptions::bandw, false},
    {"allcodes", &ListingOptions::allcodes, false},
    {"keywordhighlight", &ListingOptions::keywordhighlight, false},
    {"wordwrap", &ListingOptions::wordwrap, false},
    {"separatelines", &ListingOptions::separatelines, false},
    {"background", &ListingOptions::background, false},
    {"inteol", &ListingOptions::inteol, false},
    {"font", &ListingOptions::font, false},
    {"resizemode", &ListingOptions::resizemode, false},
    {"varcols", &ListingOptions::varcols, true},
    {"padlines", &ListingOptions::padlines, true},
    {"splitlines", &ListingOptions::splitlines, false},
};

bool ParseInt(const std::string& text, std::int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && !text.empty();
}

}  // namespace

bool SetOptionByKey(ListingOptions& options, const std::string& key, const std::string& value,
                    std::string& error) {
  for (const IntField& f : kFields) {
    if (key != f.key) continue;
    std::int32_t n = 0;
    if (f.boolean) {
      if (value == "true" || value == "1") n = 1;
      else if (value == "false" || value == "0") n = 0;
      else {
        error = "option " + key + " takes true, false, 1 or 0, not '" + value + "'";
        return false;
      }
    } else if (!ParseInt(value, n)) {
      error = "option " + key + " takes an integer, not '" + value + "'";
      return false;
    }
    options.*f.field = n;
    return true;
  }
  error = "unknown option key '" + key + "'";
  return false;
}

namespace {

struct Request {
  std::string file;
  std::string image;  // "spectrum", "zx81" or empty for a program file
  std::vector<std::string> sets;
  std::string output;
  std::string memoryOut;
  std::string settings;
};

int Usage(std::ostream& err, const std::string& message) {
  err << "listorama-cli: " << message << "\n";
  return kExitUsage;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "listorama-cli: " << message << "\n";
  return kExitInputFailed;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Lists the BASIC program of a ZX Spectrum or ZX81 program file as an RTF "
               "document.",
               "listorama-cli"};
  Request rq;
  app.add_option("FILE", rq.file, "program file (.z80 .sna .sp .zx .p .81), or a raw memory "
                                  "image with --image")
      ->required();
  app.add_option("--image", rq.image,
                 "FILE is a raw 48K memory image of addresses 0x4000-0xFFFF for this machine")
      ->check(CLI::IsMember({"spectrum", "zx81"}));
  app.add_option("--set", rq.sets, "set one listing option by its settings key, KEY=VALUE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("-o,--output", rq.output, "write the document to PATH instead of stdout");
  app.add_option("--memory-out", rq.memoryOut, "also write the 48K memory image as loaded");
  app.add_option("--settings", rq.settings,
                 "take options and colours from a Listorama.ini settings file first");

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    return Usage(err, e.what());
  }

  ListingState state;
  if (!rq.settings.empty()) {
    SettingsValues values;
    values.options = state.options;
    values.palette = state.outputPalette;
    if (!LoadSettings(rq.settings, values)) {
      std::string bytes, error;
      ReadWholeFile(rq.settings, bytes, error);
      return Fail(err, error.empty() ? "cannot read settings file " + rq.settings : error);
    }
    state.options = values.options;
    state.outputPalette = values.palette;
  }
  for (const std::string& set : rq.sets) {
    const std::size_t eq = set.find('=');
    if (eq == std::string::npos) return Usage(err, "--set takes KEY=VALUE, not '" + set + "'");
    std::string error;
    if (!SetOptionByKey(state.options, set.substr(0, eq), set.substr(eq + 1), error))
      return Usage(err, error);
  }

  if (!rq.image.empty()) {
    std::string bytes, error;
    if (!ReadWholeFile(rq.file, bytes, error)) return Fail(err, error);
    const std::size_t n = std::min(bytes.size(), state.memoryImage.size());
    std::copy_n(bytes.begin(), n, state.memoryImage.begin());
    state.machineKind = rq.image == "zx81" ? MachineKind::ZX81 : MachineKind::Spectrum;
  } else {
    const LoadResult loaded = LoadProgramFile(rq.file, state.memoryImage, state.machineKind);
    if (!loaded.ok) return Fail(err, loaded.error);
  }

  const std::string document = RenderListing(state);
  std::string error;
  if (!rq.memoryOut.empty()) {
    const std::string memory(state.memoryImage.begin(), state.memoryImage.end());
    if (!WriteFileAtomically(rq.memoryOut, memory, error)) return Fail(err, error);
  }
  if (rq.output.empty()) {
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    out.flush();
    return out ? kExitOk : Fail(err, "cannot write the document to standard output");
  }
  if (!WriteFileAtomically(rq.output, document, error)) return Fail(err, error);
  return kExitOk;
}

}  // namespace listorama
