#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <optional>

#include "Version.h"
#include "common/FileUtil.h"
#include "drawing/Drawing.h"
#include "import/Import.h"
#include "options/Interlocks.h"
#include "options/SettingsFile.h"

namespace listorama {

void ApplyFriendlyFlags(const FriendlyFlags& f, ListingOptions& o) {
  constexpr auto kColourCodes = &ListingOptions::colourcodes, kAllCodes = &ListingOptions::allcodes;
  for (const OptionField& option : kOptionTable) {
    const std::optional<std::int32_t>& value = f.values[OptionIndex(option)];
    if (value && option.field != kColourCodes && option.field != kAllCodes)
      o.*option.field = FitOption(option, *value);
  }
  // With what the desktop program's menu sets along with these two commands.
  if (f[kColourCodes]) o = WithCodeView(CodeView::ColourCodes, o);
  if (f[kAllCodes]) o = WithCodeView(CodeView::AllCodes, o);
}

namespace {

bool ParseInt(const std::string& text, std::int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && !text.empty();
}

static_assert(kMaxColumn32 == 1024, "the help texts name the widest column limit");

constexpr const char* kOrderHelp = R"(
Options are applied in this order: the settings file (--settings), then the
listing flags, then each --set in the order given, so --set has the last word.
As in the desktop program, --colour-codes also sets --black-and-white, and
--all-codes also sets --colour-codes, --black-and-white and --no-eol.

)";

constexpr const char* kOutputHelp = R"(

Tapes (.tap .tzx), recordings of tapes (.wav .csw .pzx), .p81 files, disks
(.trd .scl .mgt .img), Microdrive cartridges (.mdr) and archives (.zip .gz
.bz2 .xz .7z, their members with a program ending) may hold several programs:
the first is listed,
--program N picks another, --program all lists each to its own output
(game.tzx -> game.1.rtf, game.2.rtf ... in the -o folder), and --list shows
them all: number, where in the file, name, LINE, program and variables
lengths, machine and damage (and for recordings how sure the decoding was),
as aligned text or, with --format json, as JSON.

Output: with one input and no -o the listing goes to standard output. With
several inputs, with -r, with --program all, or when PATH is a folder or ends
in /, -o names a folder (created if missing) and each listing is named after
its input with the format's ending: game.z80 -> game.rtf, game.txt, game.html,
game.bas, game.pdf, game.png or game.svg; files found with -r keep their
subfolders. Every file is put in place only when complete.

--format bas writes the program as BASIC text for zmakebas, which turns it
back into the same program bytes (zmakebas -r); the listing options do not
apply. A line that cannot come back exactly is kept as a # comment under a
note.

--format pdf prints the listing as the desktop program's Print does to PDF:
its pages, margins, footer and embedded font, as many columns as fit across
the --paper in variable column mode. --format png and svg draw it as one image
in the listing font, each font pixel --scale pixels square, one character
cell of paper around; a listing longer than a PDF page (or than
--page-lines) as page images, game.png -> game.p1.png, game.p2.png ...
(game.2.p1.png with --program all), to files only. A page of more than 32
megapixels as PNG and of more than 256 MiB as SVG is refused. These
three need the drawing library (liblistorama-draw.so, built with Qt).

On a terminal, without -o and --format, the listing is ansi: the text in
colour (text where NO_COLOR is set or TERM=dumb), paged through $PAGER
(default less -R) when longer than the screen; --no-pager writes it
straight out. A pipe or a file gets RTF.

Exit status: 0 all converted, 1 an input or output failed (the others are
still converted), 2 bad command line, 3 converted with problems (a damaged
program or part of a file not read, each reported), 130 interrupted.

Examples:
  listorama-cli game.z80 -o game.rtf
  listorama-cli game.tap                       (on a terminal: in colour)
  listorama-cli --columns 32 --bold-keywords game.z80 -o game.html
  listorama-cli --format text --numbers prog.p
  listorama-cli -r archive/ -o listings/ --format html -j 8
  listorama-cli --list games.zip
  listorama-cli --program all game.tzx -o listings/
  listorama-cli --scale 3 game.z80 -o game.png
  listorama-cli -r archive/ -o pages/ --format pdf --paper letter
  listorama-cli game.z80 -o game.bas; zmakebas -o game.tap game.bas)";

constexpr std::size_t kHelpWidth = 78;

// `words` filled into lines of at most kHelpWidth characters.
std::string Fill(const std::string& words) {
  std::string text;
  std::size_t lineStart = 0;
  for (std::size_t pos = 0; pos < words.size();) {
    const std::size_t blank = std::min(words.find(' ', pos), words.size());
    const std::string_view word(words.data() + pos, blank - pos);
    if (text.size() > lineStart && text.size() - lineStart + 1 + word.size() > kHelpWidth) {
      text += '\n';
      lineStart = text.size();
    } else if (text.size() > lineStart) {
      text += ' ';
    }
    text += word;
    pos = blank + 1;
  }
  return text;
}

// "a", "a and b", "a, b and c".
std::string JoinWithAnd(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// What --set takes, from the table of option fields.
std::string SetHelp() {
  std::string keys;
  std::vector<std::string> flags, ranges;
  for (const OptionField& f : ListingOptionFields()) {
    const std::string key(f.key);
    keys += (keys.empty() ? "" : ", ") + key;
    if (f.flag) flags.push_back(key);
    if (f.min == 0 && f.max == 1) continue;
    // --columns sets column32 and shares its range.
    std::string range = key;
    if (ranges.empty())
      range += f.cliValue == "N" ? " and " + std::string(f.cliFlag) + " take" : " takes";
    range += " " + std::to_string(f.min) + " to " + std::to_string(f.max);
    if (f.clamped) range += " (more counts as " + std::to_string(f.max) + ")";
    ranges.push_back(range);
  }
  ranges.push_back("the others 0 or 1");
  std::string text =
      "--set KEY=VALUE takes the keys of the settings file Listorama.ini: " + keys + " (integers";
  if (!flags.empty()) text += "; " + JoinWithAnd(flags) + " also true or false";
  text += "). ";
  for (std::size_t i = 0; i < ranges.size(); ++i)
    text += ranges[i] + (i + 1 == ranges.size() ? "." : ", ");
  return Fill(text);
}

}  // namespace

Status SetOptionByKey(ListingOptions& options, const std::string& key, const std::string& value) {
  for (const OptionField& f : ListingOptionFields()) {
    if (key != f.key) continue;
    std::int32_t n = 0;
    if (f.flag) {
      if (value == "true" || value == "1")
        n = 1;
      else if (value == "false" || value == "0")
        n = 0;
      else
        return Error{"option " + key + " takes true, false, 1 or 0, not '" + value + "'"};
    } else if (!ParseInt(value, n)) {
      return Error{"option " + key + " takes an integer, not '" + value + "'"};
    } else if (!f.clamped && (n < f.min || n > f.max)) {
      return Error{"option " + key + " takes " + std::to_string(f.min) + " to " +
                   std::to_string(f.max) + ", not '" + value + "'"};
    }
    options.*f.field = FitOption(f, n);
    return {};
  }
  return Error{"unknown option key '" + key + "'"};
}

namespace {

// What an option takes: nothing (a flag, which also takes =true or =false), one value, a
// value each time it is given, or a whole number within its row's range.
enum class Takes : std::uint8_t { Nothing, Value, Values, Number };

// The command line's words as they are read, before the values are checked.
struct Parsed {
  CliRequest& rq;
  std::string format, paper, inverse, program, completion;
};

// One option: its names as --help shows them (the long one last), what it takes as --help
// names it ("a|b|c" with `choices`: only those), its group and help text, and where its
// value goes.
struct OptionRow {
  std::string_view names;
  std::string_view value;
  const char* group;
  const char* help;
  Takes takes;
  bool choices = false;
  std::int64_t min = 0, max = 0;  // of a number
  bool* (*flag)(Parsed&) = nullptr;
  void (*store)(Parsed&, const std::string& text, std::int64_t number) = nullptr;
  const OptionField* option = nullptr;  // a listing option's: into FriendlyFlags
};

constexpr const char* kInput = "Input";
constexpr const char* kListing = "Listing";
constexpr const char* kOutput = "Output";

// The row of a listing option's flag, from its row of the option table: a switch, one of
// its choices, or a number (within its range, any when the option is clamped).
constexpr OptionRow ListingRow(std::int32_t ListingOptions::*field) {
  const OptionField& f = OptionOf(field);
  const Takes takes =
      f.cliValue.empty() ? Takes::Nothing : (f.choices.empty() ? Takes::Number : Takes::Value);
  const std::int64_t max = f.clamped ? std::numeric_limits<std::int32_t>::max() : f.max;
  return {f.cliFlag, f.cliValue, kListing, f.cliHelp, takes, !f.choices.empty(),
          f.min,     max,        nullptr,  nullptr,   &f};
}

// A flag of the request, and a value kept as its text until the words are all read.
#define LISTORAMA_FLAG(member) [](Parsed& p) { return &p.rq.member; }
#define LISTORAMA_TEXT(member) \
  [](Parsed& p, const std::string& text, std::int64_t) { p.member = text; }
#define LISTORAMA_LIST(member) \
  [](Parsed& p, const std::string& text, std::int64_t) { p.rq.member.push_back(text); }

const OptionRow kOptionRows[] = {
    {"-r,--recursive", "DIR", kInput, "list every program file below folder DIR\n(may be repeated)",
     Takes::Values, false, 0, 0, nullptr, LISTORAMA_LIST(folders)},
    {"--image", "spectrum|zx81|zx80", kInput,
     "FILE is a raw 48K memory image of the\naddresses 0x4000-0xFFFF of this machine", Takes::Value,
     true, 0, 0, nullptr, LISTORAMA_TEXT(rq.image)},
    ListingRow(&ListingOptions::column32),
    ListingRow(&ListingOptions::wordwrap),
    ListingRow(&ListingOptions::padlines),
    ListingRow(&ListingOptions::keywordhighlight),
    ListingRow(&ListingOptions::actualnumber),
    ListingRow(&ListingOptions::colourcodes),
    ListingRow(&ListingOptions::allcodes),
    ListingRow(&ListingOptions::bandw),
    ListingRow(&ListingOptions::separatelines),
    ListingRow(&ListingOptions::splitlines),
    ListingRow(&ListingOptions::inteol),
    ListingRow(&ListingOptions::font),
    ListingRow(&ListingOptions::keywords128),
    ListingRow(&ListingOptions::dialect),
    ListingRow(&ListingOptions::variables),
    ListingRow(&ListingOptions::differingnumbers),
    ListingRow(&ListingOptions::udgshapes),
    ListingRow(&ListingOptions::alllines),
    {"--set", "KEY=VALUE", kListing, "set a listing option by its settings key\n(see below)",
     Takes::Values, false, 0, 0, nullptr, LISTORAMA_LIST(sets)},
    {"--settings", "PATH", kListing,
     "take options and colours from a\nListorama.ini settings file first", Takes::Value, false, 0,
     0, nullptr, LISTORAMA_TEXT(rq.settings)},
    {"-o,--output", "PATH", kOutput,
     "write to file PATH (one input) or into\nfolder PATH (several inputs)", Takes::Value, false, 0,
     0, nullptr, LISTORAMA_TEXT(rq.output)},
    {"--format", "rtf|text|ansi|html|bas|pdf|png|svg|json", kOutput,
     "output format; default: told by the ending\nof the -o name, else rtf; json goes\n"
     "with --list",
     Takes::Value, true, 0, 0, nullptr, LISTORAMA_TEXT(format)},
    {"--paper", "a4|letter", kOutput, "page size of a PDF (default a4)", Takes::Value, true, 0, 0,
     nullptr, LISTORAMA_TEXT(paper)},
    {"--scale", "N", kOutput, "screen pixels per font pixel of a PNG or\nSVG image (default 2)",
     Takes::Number, false, kMinImageScale, kMaxImageScale, nullptr,
     [](Parsed& p, const std::string&, std::int64_t n) {
       p.rq.scale = static_cast<std::int32_t>(n);
     }},
    {"--page-lines", "N", kOutput,
     "lines of each PNG or SVG page image of a\nlong listing (default: those of a PDF page)",
     Takes::Number, false, 1, 100000, nullptr,
     [](Parsed& p, const std::string&, std::int64_t n) {
       p.rq.pageLines = static_cast<std::int32_t>(n);
     }},
    {"--inverse", "percent|brackets|lowercase|none", kOutput,
     "how text marks inverse video: %A, [A],\n"
     "lower case, or not at all (default:\npercent for the ZX81, none for the\nSpectrum)",
     Takes::Value, true, 0, 0, nullptr, LISTORAMA_TEXT(inverse)},
    {"--program", "N|all", kOutput,
     "list the Nth program of each file (from 1),\nor each to its own output (default 1)",
     Takes::Value, false, 0, 0, nullptr, LISTORAMA_TEXT(program)},
    {"--list", "", kOutput, "show the programs in each file instead of\nlisting them",
     Takes::Nothing, false, 0, 0, LISTORAMA_FLAG(list)},
    {"-j,--jobs", "N", kOutput, "convert N files at a time (default: one\nper core)", Takes::Number,
     false, 1, 4096, nullptr,
     [](Parsed& p, const std::string&, std::int64_t n) { p.rq.jobs = static_cast<unsigned>(n); }},
    {"--no-sync", "", kOutput,
     "with several outputs, end without waiting\nfor the disk (see the manual page)",
     Takes::Nothing, false, 0, 0, LISTORAMA_FLAG(noSync)},
    {"--no-pager", "", kOutput,
     "write a listing to the terminal without\npaging it through $PAGER (less -R)", Takes::Nothing,
     false, 0, 0, LISTORAMA_FLAG(noPager)},
    {"--completion", "bash|zsh|fish", kOutput,
     "print the shell completion script for\nSHELL and exit", Takes::Value, true, 0, 0, nullptr,
     LISTORAMA_TEXT(completion)},
    {"--memory-out", "PATH", kOutput, "also write the 48K memory image as loaded\n(one input only)",
     Takes::Value, false, 0, 0, nullptr, LISTORAMA_TEXT(rq.memoryOut)},
};

#undef LISTORAMA_FLAG
#undef LISTORAMA_TEXT
#undef LISTORAMA_LIST

constexpr std::string_view kFileHelp =
    "program files to list; the kind of each is\ntold by its ending; - reads standard input";

// The long name of a row ("--output" of "-o,--output") and its short letter, if any.
std::string_view LongName(const OptionRow& row) {
  return row.names.substr(row.names.rfind(',') + 1);
}
char ShortLetter(const OptionRow& row) {
  return row.names.size() > 1 && row.names[1] != '-' ? row.names[1] : '\0';
}

// One entry of the help: its name in the first column, each line of its text from the
// column after.
void AppendHelpEntry(std::string& text, std::string_view name, std::string_view help) {
  constexpr std::size_t kColumn = 34;
  const std::size_t start = text.size();
  text += "  ";
  text += name;
  if (text.size() - start < kColumn)
    text.append(kColumn - (text.size() - start), ' ');
  else
    text += '\n', text.append(kColumn, ' ');
  for (const char c : help) {
    text += c;
    if (c == '\n') text.append(kColumn, ' ');
  }
  text += '\n';
}

std::string HelpText() {
  std::string text =
      Fill("Lists the BASIC programs held in ZX Spectrum files (" +
           ProgramEndingList(MachineKind::Spectrum) + "), ZX81 files (" +
           ProgramEndingList(MachineKind::ZX81) + ") and ZX80 files (" +
           ProgramEndingList(MachineKind::ZX80) + "), also inside archives (" +
           ProgramEndingList(MachineKind::None) +
           "), as an RTF document in the \"ZX Spectrum\" font, as UTF-8 text or as a "
           "self-contained HTML page, with the options of the desktop program "
           "Listorama, or as BASIC text that zmakebas converts back.") +
      "\n\nUsage: listorama-cli [OPTIONS] [FILE...]\n\nPositionals:\n";
  AppendHelpEntry(text, "FILE ...", kFileHelp);
  text += "\nOptions:\n";
  AppendHelpEntry(text, "-h,--help", "Print this help message and exit");
  AppendHelpEntry(text, "--version", "Display program version information and exit");
  for (const char* group : {kInput, kListing, kOutput}) {
    text += "\n\n";
    text += group;
    text += ":\n";
    for (const OptionRow& row : kOptionRows) {
      if (row.group != group) continue;
      std::string name(row.names);
      if (!row.value.empty()) name += " " + std::string(row.value);
      AppendHelpEntry(text, name, row.help);
    }
  }
  text += '\n';
  text += kOrderHelp;
  text += SetHelp();
  text += kOutputHelp;
  text += '\n';
  return text;
}

// A whole number in decimal, with an optional sign.
bool ParseWhole(std::string_view text, std::int64_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A flag's value given with '=' ("--list=false").
std::optional<bool> FlagValue(std::string_view text) {
  for (const std::string_view yes : {"true", "1", "yes", "on"})
    if (text == yes) return true;
  for (const std::string_view no : {"false", "0", "no", "off"})
    if (text == no) return false;
  return std::nullopt;
}

// Whether `value` is one of the choices "a|b|c".
bool IsChoice(std::string_view choices, std::string_view value) {
  for (std::size_t from = 0; from <= choices.size();) {
    const std::size_t bar = std::min(choices.find('|', from), choices.size());
    if (choices.substr(from, bar - from) == value) return true;
    from = bar + 1;
  }
  return false;
}

// The value of `row` checked and stored.
Status StoreValue(const OptionRow& row, const std::string& value, Parsed& parsed) {
  const std::string name(LongName(row));
  std::int64_t number = 0;
  if (row.takes == Takes::Number) {
    if (!ParseWhole(value, number) || number < row.min || number > row.max)
      return Error{name + ": Value " + value + " not in range " + std::to_string(row.min) + " to " +
                   std::to_string(row.max)};
  } else if (row.choices && !IsChoice(row.value, value)) {
    std::string set(row.value);
    std::replace(set.begin(), set.end(), '|', ',');
    return Error{name + ": " + value + " not in {" + set + "}"};
  }
  if (const OptionField* option = row.option) {
    std::optional<std::int32_t>& given = parsed.rq.flags.values[OptionIndex(*option)];
    given = static_cast<std::int32_t>(number);
    for (const OptionChoice& choice : option->choices)
      if (choice.word == value) given = choice.value;
    return {};
  }
  row.store(parsed, value, number);
  return {};
}

// What the shells complete after an option: nothing of ours (a number or a text to type),
// one of its choices, a folder, a file, or a --set key.
enum class Completes { Nothing, Choices, Folder, File, Key };

Completes CompletesOf(const OptionRow& row) {
  if (row.choices) return Completes::Choices;
  if (row.value == "DIR") return Completes::Folder;
  if (row.value == "PATH") return Completes::File;
  if (row.value == "KEY=VALUE") return Completes::Key;
  return Completes::Nothing;
}

// The choices "a|b|c" as "a b c"; --program's "N|all" gives its word.
std::string Words(std::string_view value) {
  std::string words;
  for (std::size_t from = 0; from <= value.size();) {
    const std::size_t bar = std::min(value.find('|', from), value.size());
    const std::string_view word = value.substr(from, bar - from);
    if (word != "N") words += (words.empty() ? "" : " ") + std::string(word);
    from = bar + 1;
  }
  return words;
}

// Every option name, the help's first.
std::vector<std::string> OptionNames() {
  std::vector<std::string> names = {"-h", "--help", "--version"};
  for (const OptionRow& row : kOptionRows) {
    if (const char letter = ShortLetter(row)) names.push_back({'-', letter});
    names.emplace_back(LongName(row));
  }
  return names;
}

// The program-file endings without their dot, lower case, each once.
std::vector<std::string> EndingWords() {
  std::vector<std::string> words;
  for (const ProgramEnding& e : ProgramEndings()) {
    std::string word(e.text.substr(1));
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  return words;
}

std::string SetKeys() {
  std::string keys;
  for (const OptionField& f : ListingOptionFields())
    keys += (keys.empty() ? "" : " ") + std::string(f.key) + "=";
  return keys;
}

// A row's help on one line, as a shell's description.
std::string Summary(const OptionRow& row) {
  std::string help = row.help;
  std::replace(help.begin(), help.end(), '\n', ' ');
  return help;
}

// `text` inside single quotes for a POSIX shell.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

constexpr const char* kMadeBy =
    " completion for listorama-cli, made by listorama-cli --completion ";

std::string BashCompletion() {
  std::string names, endings;
  for (const std::string& name : OptionNames()) names += (names.empty() ? "" : " ") + name;
  for (const std::string& e : EndingWords()) endings += (endings.empty() ? "*." : "|*.") + e;
  std::string s = std::string("# bash") + kMadeBy + "bash\n";
  s += "_listorama_cli() {\n"
       "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
       "  COMPREPLY=()\n"
       "  case $prev in\n";
  for (const OptionRow& row : kOptionRows) {
    if (row.takes == Takes::Nothing) continue;
    std::string pattern(LongName(row));
    if (const char letter = ShortLetter(row)) pattern = std::string{'-', letter} + "|" + pattern;
    s += "    " + pattern + ")\n";
    switch (CompletesOf(row)) {
      case Completes::Choices:
        s += "      mapfile -t COMPREPLY < <(compgen -W " + Quote(Words(row.value)) +
             " -- \"$cur\")\n";
        break;
      case Completes::Folder:
        s += "      compopt -o filenames 2>/dev/null\n"
             "      mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n";
        break;
      case Completes::File:
        s += "      compopt -o filenames 2>/dev/null\n"
             "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
        break;
      case Completes::Key:
        s += "      compopt -o nospace 2>/dev/null\n"
             "      mapfile -t COMPREPLY < <(compgen -W " +
             Quote(SetKeys()) + " -- \"$cur\")\n";
        break;
      case Completes::Nothing:
        if (row.value == "N|all")
          s += "      mapfile -t COMPREPLY < <(compgen -W all -- \"$cur\")\n";
        break;
    }
    s += "      return ;;\n";
  }
  s += "  esac\n"
       "  if [[ $cur == -* ]]; then\n"
       "    mapfile -t COMPREPLY < <(compgen -W " +
       Quote(names) +
       " -- \"$cur\")\n"
       "    return\n"
       "  fi\n"
       "  # Program files by their endings in any letter case, and folders to go into.\n"
       "  compopt -o filenames 2>/dev/null\n"
       "  local f\n"
       "  while IFS= read -r f; do\n"
       "    if [[ -d $f ]]; then\n"
       "      COMPREPLY+=(\"$f\")\n"
       "      continue\n"
       "    fi\n"
       "    case ${f,,} in\n"
       "      " +
       endings +
       ") COMPREPLY+=(\"$f\") ;;\n"
       "    esac\n"
       "  done < <(compgen -f -- \"$cur\")\n"
       "}\n"
       "complete -F _listorama_cli listorama-cli\n";
  return s;
}

// A description inside an _arguments spec: its brackets and backslashes escaped.
std::string ZshDescription(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == '\\' || c == ':') out += '\\';
    out += c;
  }
  return out;
}

std::string ZshCompletion() {
  std::string s = "#compdef listorama-cli\n# zsh" + std::string(kMadeBy) + "zsh\n";
  s += "_arguments -s \\\n"
       "  '(- *)'{-h,--help}'[print the help and exit]' \\\n"
       "  '(- *)--version[print the version and exit]' \\\n";
  for (const OptionRow& row : kOptionRows) {
    std::string action;
    switch (CompletesOf(row)) {
      case Completes::Choices:
        action = "(" + Words(row.value) + ")";
        break;
      case Completes::Folder:
        action = "_files -/";
        break;
      case Completes::File:
        action = "_files";
        break;
      case Completes::Key:
        action = "(" + SetKeys() + ")";
        break;
      case Completes::Nothing:
        action = row.value == "N|all" ? "(all)" : " ";
        break;
    }
    const std::string repeat = row.takes == Takes::Values ? "*" : "";
    std::vector<std::string> names = {std::string(LongName(row))};
    if (const char letter = ShortLetter(row)) names.insert(names.begin(), {'-', letter});
    for (const std::string& name : names) {
      std::string spec = repeat + name + "[" + ZshDescription(Summary(row)) + "]";
      if (row.takes != Takes::Nothing) {
        std::string value(row.value);
        std::replace(value.begin(), value.end(), ':', ' ');
        spec += ":" + value + ":" + action;
      }
      s += "  " + Quote(spec) + " \\\n";
    }
  }
  std::string endings;
  for (const std::string& e : EndingWords()) endings += (endings.empty() ? "" : "|") + e;
  s += "  " + Quote("*:program file:_files -g \"*.(#i)(" + endings + ")\"") + "\n";
  return s;
}

// `text` inside single quotes for fish.
std::string FishQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string FishCompletion() {
  std::string s = "# fish" + std::string(kMadeBy) + "fish\n";
  const std::string c = "complete -c listorama-cli";
  s += c + " -s h -l help -d 'print the help and exit'\n";
  s += c + " -l version -d 'print the version and exit'\n";
  for (const OptionRow& row : kOptionRows) {
    std::string line = c;
    if (const char letter = ShortLetter(row)) line += std::string(" -s ") + letter;
    line += " -l " + std::string(LongName(row).substr(2));
    switch (CompletesOf(row)) {
      case Completes::Choices:
        line += " -x -a " + FishQuote(Words(row.value));
        break;
      case Completes::Folder:
        line += " -x -a '(__fish_complete_directories)'";
        break;
      case Completes::File:
        line += " -r -F";
        break;
      case Completes::Key:
        line += " -x -a " + FishQuote(SetKeys());
        break;
      case Completes::Nothing:
        if (row.takes != Takes::Nothing) line += row.value == "N|all" ? " -x -a all" : " -x";
        break;
    }
    s += line + " -d " + FishQuote(Summary(row)) + "\n";
  }
  // Program files, by their endings in either letter case.
  for (const std::string& e : EndingWords()) {
    std::string upper = e;
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    s += c + " -k -a " + FishQuote("(__fish_complete_suffix ." + e + ")") + "\n";
    if (upper != e)
      s += c + " -k -a " + FishQuote("(__fish_complete_suffix ." + upper + ")") + "\n";
  }
  return s;
}

}  // namespace

std::string CompletionScript(std::string_view shell) {
  if (shell == "bash") return BashCompletion();
  if (shell == "zsh") return ZshCompletion();
  if (shell == "fish") return FishCompletion();
  return {};
}

namespace {}  // namespace

Result<ParseStatus> ParseCommandLine(const std::vector<std::string>& args, CliRequest& rq,
                                     TextOut& out) {
  // The words are read first and the values checked after, so that a bad value counts for
  // more than --help, and --help for more than an unknown option, as they always have;
  // --version ends the reading.
  constexpr std::size_t kRows = std::size(kOptionRows);
  std::array<std::vector<std::string>, kRows> values;
  std::array<bool, kRows> flags{};
  std::optional<std::string> unknown;
  bool help = false;
  const auto missing = [](const OptionRow& row) {
    return Error{std::string(LongName(row)) + ": 1 required " + std::string(row.value) +
                 " missing (see --help)"};
  };
  // Gives the row for a word's name, or nullptr.
  const auto find = [](std::string_view name) -> const OptionRow* {
    for (const OptionRow& row : kOptionRows)
      if (name.size() == 2 && name[0] == '-' && name[1] != '-' ? ShortLetter(row) == name[1]
                                                               : LongName(row) == name)
        return &row;
    return nullptr;
  };
  const auto take = [&](const OptionRow& row, std::string value) -> Status {
    const std::size_t i = static_cast<std::size_t>(&row - kOptionRows);
    if (row.takes == Takes::Nothing) {
      const std::optional<bool> on = FlagValue(value);
      if (!on)
        return Error{"Could not convert: " + std::string(LongName(row)) + " = " + value +
                     " (see --help)"};
      flags[i] = *on;
      return {};
    }
    values[i].push_back(std::move(value));
    return {};
  };

  bool positional = false;
  for (std::size_t a = 0; a < args.size(); ++a) {
    const std::string& word = args[a];
    // "-" is standard input; "---x" is no option's form either.
    if (positional || word.size() < 2 || word[0] != '-' || word.starts_with("---")) {
      rq.files.push_back(word);
      continue;
    }
    if (word == "--") {
      positional = true;
      continue;
    }
    if (word == "--version") {
      out << "listorama-cli " << kVersion << "\n";
      return ParseStatus::Done;
    }
    // "--name", "--name=value", "-x", "-xvalue"; short flags may run together ("-hx").
    const bool isLong = word[1] == '-';
    const std::size_t equals = isLong ? word.find('=') : std::string::npos;
    const std::string name = isLong ? word.substr(0, equals) : word.substr(0, 2);
    if (name == "--help" || name == "-h") {
      help = true;
      if (!isLong && word.size() > 2 && !unknown) unknown = "-" + word.substr(2);
      continue;
    }
    const OptionRow* row = find(name);
    if (!row) {
      if (!unknown) unknown = word;
      continue;
    }
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = word.substr(equals + 1);
    if (!isLong && word.size() > 2) attached = word.substr(2);
    if (row->takes == Takes::Nothing) {
      if (!isLong && attached) {
        // Only -h is a short flag, and it is handled above.
        if (!unknown) unknown = word;
        continue;
      }
      if (Status taken = take(*row, attached.value_or("true")); !taken) return taken.error();
      continue;
    }
    if (!attached) {
      if (a + 1 >= args.size()) return missing(*row);
      attached = args[++a];
    }
    if (Status taken = take(*row, std::move(*attached)); !taken) return taken.error();
  }

  Parsed parsed{rq, {}, {}, {}, {}, {}};
  for (std::size_t i = 0; i < kRows; ++i) {
    const OptionRow& row = kOptionRows[i];
    if (row.takes == Takes::Nothing && row.option) {
      std::optional<std::int32_t>& given = rq.flags.values[OptionIndex(*row.option)];
      given = flags[i] ? std::optional(row.option->switchValue) : std::nullopt;
      continue;
    }
    if (row.takes == Takes::Nothing) {
      *row.flag(parsed) = flags[i];
      continue;
    }
    if (row.takes != Takes::Values && values[i].size() > 1)
      return Error{std::string(LongName(row)) + ": At Most 1 required but received " +
                   std::to_string(values[i].size()) + " (see --help)"};
    for (const std::string& value : values[i])
      if (Status stored = StoreValue(row, value, parsed); !stored)
        return Error{stored.error().what + " (see --help)"};
  }
  if (help) {
    out << HelpText();
    return ParseStatus::Done;
  }
  if (!parsed.completion.empty()) {
    out << CompletionScript(parsed.completion);
    return ParseStatus::Done;
  }
  if (unknown)
    return Error{"The following argument was not expected: " + *unknown + " (see --help)"};

  const std::string& format = parsed.format;
  const std::string& paper = parsed.paper;
  const std::string& inverse = parsed.inverse;
  const std::string& program = parsed.program;
  if (const std::optional<OutputFormat> named = FormatNamed(format)) rq.format = named;
  if (rq.output == "-") rq.output.clear();  // the usual name of standard output
  rq.letter = paper == "letter";
  static const std::map<std::string, InverseStyle> kInverse = {
      {"percent", InverseStyle::Percent},
      {"brackets", InverseStyle::Brackets},
      {"lowercase", InverseStyle::LowerCase},
      {"none", InverseStyle::None}};
  if (!inverse.empty()) rq.inverse = kInverse.at(inverse);
  rq.json = format == "json";
  if (rq.json && !rq.list) return Error{"--format json goes with --list (see --help)"};
  if (rq.list && !rq.image.empty())
    return Error{"--list catalogues program files; a raw --image holds one program (see --help)"};
  if (program == "all") {
    rq.program.all = true;
  } else if (!program.empty()) {
    std::int32_t n = 0;
    if (!ParseInt(program, n) || n < 1)
      return Error{"--program takes a number from 1 or all, not '" + program + "' (see --help)"};
    rq.program.number = static_cast<std::size_t>(n);
  }
  if (rq.files.empty() && rq.folders.empty())
    return Error{"no input: name a program FILE or a folder with -r DIR (see --help)"};
  return ParseStatus::Run;
}

Status ApplySettingsFile(const std::string& path, ListingSetup& setup) {
  if (path.empty()) return {};
  SettingsValues values;
  values.options = setup.options;
  values.palette = setup.palette;
  if (Status loaded = LoadSettings(path, values); !loaded) return loaded;
  setup.options = values.options;
  setup.palette = values.palette;
  return {};
}

Status ApplyListingArguments(const CliRequest& rq, ListingOptions& options) {
  ApplyFriendlyFlags(rq.flags, options);
  for (const std::string& set : rq.sets) {
    const std::size_t eq = set.find('=');
    if (eq == std::string::npos) return Error{"--set takes KEY=VALUE, not '" + set + "'"};
    if (Status done = SetOptionByKey(options, set.substr(0, eq), set.substr(eq + 1)); !done)
      return done;
  }
  return {};
}

}  // namespace listorama
