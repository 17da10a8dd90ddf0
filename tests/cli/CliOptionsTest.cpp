// The command line's words: the forms an option's value may take, which word is a file,
// and which of several problems a command line reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliOptions.h"

namespace listorama {
namespace {

// What the parser writes (--help, --version), kept.
class Written final : public TextOut {
 public:
  ~Written() override { Flush(); }
  const std::string& Text() {
    Flush();
    return text_;
  }

 private:
  bool Emit(std::string_view text) override {
    text_ += text;
    return true;
  }
  std::string text_;
};

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

// The fields of a request that the cases below set, those left as they start out unnamed.
std::string Describe(const CliRequest& rq) {
  std::string text;
  const auto add = [&text](const std::string& field) { text += (text.empty() ? "" : " ") + field; };
  if (!rq.files.empty()) add("files=" + Join(rq.files));
  if (!rq.folders.empty()) add("folders=" + Join(rq.folders));
  if (!rq.sets.empty()) add("sets=" + Join(rq.sets));
  if (!rq.output.empty()) add("output=" + rq.output);
  if (!rq.image.empty()) add("image=" + rq.image);
  const FriendlyFlags& flags = rq.flags;
  if (const auto n = flags[&ListingOptions::column32]) add("columns=" + std::to_string(*n));
  if (flags[&ListingOptions::actualnumber]) add("numbers");
  if (const auto n = flags[&ListingOptions::font]) add("font=" + std::to_string(*n));
  if (const auto n = flags[&ListingOptions::dialect]) add("dialect=" + std::to_string(*n));
  if (rq.jobs != 0) add("jobs=" + std::to_string(rq.jobs));
  if (rq.scale != 2) add("scale=" + std::to_string(rq.scale));
  if (rq.list) add("list");
  if (rq.noSync) add("no-sync");
  if (rq.program.all) add("program=all");
  if (rq.program.number != 1) add("program=" + std::to_string(rq.program.number));
  return text;
}

TEST(CliOptions, ValuesAndFilesInEveryForm) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* request;
  } cases[] = {
      {"value after =", {"--columns=5", "a.z80"}, "files=a.z80 columns=5"},
      {"value as the next word", {"--columns", "5", "a.z80"}, "files=a.z80 columns=5"},
      {"a sign before a number", {"--columns", "+5", "a.z80"}, "files=a.z80 columns=5"},
      {"short option, value joined", {"-oout.rtf", "a.z80"}, "files=a.z80 output=out.rtf"},
      {"short option, value apart", {"a.z80", "-o", "out.rtf"}, "files=a.z80 output=out.rtf"},
      {"only the first = divides", {"--output=x=y", "a.z80"}, "files=a.z80 output=x=y"},
      {"the next word whatever it is",
       {"-o", "--numbers", "a.z80"},
       "files=a.z80 output=--numbers"},
      {"repeated options gather in order",
       {"-r", "d1", "-rd2", "--recursive=d3", "--set", "a=1", "--set=b=2"},
       "folders=d1,d2,d3 sets=a=1,b=2"},
      {"files between options",
       {"a", "-j8", "b", "--columns", "3", "c"},
       "files=a,b,c columns=3 jobs=8"},
      {"-- ends the options",
       {"--numbers", "--", "-x", "--help", "--version"},
       "files=-x,--help,--version numbers"},
      {"- and ---x are files", {"-", "---x"}, "files=-,---x"},
      {"a flag repeated", {"--numbers", "--numbers", "a"}, "files=a numbers"},
      {"a flag switched off by its value", {"--numbers", "--numbers=false", "a"}, "files=a"},
      {"a flag's value", {"--list=yes", "--no-sync=1", "a"}, "files=a list no-sync"},
      {"choices", {"--image", "zx81", "--font-size=large", "a"}, "files=a image=zx81 font=2"},
      {"Beta BASIC", {"--dialect", "beta", "a"}, "files=a dialect=3"},
      {"NextBASIC", {"--dialect", "next", "a"}, "files=a dialect=2"},
      {"48K/128 BASIC", {"--dialect", "48k", "a"}, "files=a dialect=1"},
      {"dialect decided per program", {"--dialect", "auto", "a"}, "files=a dialect=0"},
      {"program number", {"--program", "3", "a"}, "files=a program=3"},
      {"every program", {"--program=all", "a"}, "files=a program=all"},
      {"range ends",
       {"--scale", "8", "-j", "4096", "--columns", "0", "a"},
       "files=a columns=0 jobs=4096 scale=8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliRequest rq;
    Written out;
    const Result<ParseStatus> parsed = ParseCommandLine(c.args, rq, out);
    ASSERT_TRUE(parsed) << parsed.error().Message();
    EXPECT_EQ(*parsed, ParseStatus::Run);
    EXPECT_EQ(Describe(rq), c.request);
    EXPECT_EQ(out.Text(), "");
  }
}

TEST(CliOptions, ProblemsInTheOrderTheyCount) {
  const std::string version = std::string("listorama-cli ") + kVersion + "\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // nullptr: done, having written `output` (help: its first words)
    std::string output = {};
  } cases[] = {
      {"missing value", {"a", "--columns"}, "--columns: 1 required N missing (see --help)"},
      {"missing value of a short option", {"a", "-j"}, "--jobs: 1 required N missing (see --help)"},
      {"given twice",
       {"--scale", "3", "--scale=4", "a"},
       "--scale: At Most 1 required but received 2 (see --help)"},
      {"out of range", {"--scale", "9", "a"}, "--scale: Value 9 not in range 1 to 8 (see --help)"},
      {"negative",
       {"--columns", "-1", "a"},
       "--columns: Value -1 not in range 0 to 2147483647 (see --help)"},
      {"not a whole number",
       {"-j", "3x", "a"},
       "--jobs: Value 3x not in range 1 to 4096 (see --help)"},
      {"not a choice",
       {"--format", "gif", "a"},
       "--format: gif not in {rtf,text,ansi,html,bas,pdf,png,svg,json} (see --help)"},
      {"a flag's bad value",
       {"--numbers=maybe", "a"},
       "Could not convert: --numbers = maybe (see --help)"},
      {"no abbreviations",
       {"--num", "a"},
       "The following argument was not expected: --num (see --help)"},
      {"an unknown short option",
       {"-x", "a"},
       "The following argument was not expected: -x (see --help)"},
      {"a value for a short flag", {"-hv", "a"}, nullptr, "Lists the BASIC programs"},
      {"help over an unknown option", {"--bogus", "--help"}, nullptr, "Lists the BASIC programs"},
      {"a bad value over help",
       {"--help", "--scale", "0"},
       "--scale: Value 0 not in range 1 to 8 (see --help)"},
      {"a missing value over help",
       {"--help", "--columns"},
       "--columns: 1 required N missing (see --help)"},
      {"version ends the reading", {"--scale", "0", "--version", "--bogus"}, nullptr, version},
      {"no input",
       {"--numbers"},
       "no input: name a program FILE or a folder with -r DIR (see --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliRequest rq;
    Written out;
    const Result<ParseStatus> parsed = ParseCommandLine(c.args, rq, out);
    if (c.message) {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().Message(), c.message);
      EXPECT_EQ(out.Text(), "");
    } else {
      ASSERT_TRUE(parsed) << parsed.error().Message();
      EXPECT_EQ(*parsed, ParseStatus::Done);
      EXPECT_EQ(out.Text().substr(0, c.output.size()), c.output);
    }
  }
}

// The help's layout: a name column of 34, the text beside it or, after a long name, below
// it; every option in its group.
TEST(CliOptions, HelpPutsEachTextInItsColumn) {
  CliRequest rq;
  Written out;
  ASSERT_TRUE(ParseCommandLine({"--help"}, rq, out));
  const std::string help = out.Text();
  for (const char* entry : {
           "\nInput:\n  -r,--recursive DIR              list every program file below folder DIR\n"
           "                                  (may be repeated)\n",
           "\n  --font-size small|medium|large  6, 12 or 18 point (default medium)\n",
           "\n  --format rtf|text|ansi|html|bas|pdf|png|svg|json\n"
           "                                  output format; default: told by the ending\n",
           "\n  --no-sync                       with several outputs, end without waiting\n",
       })
    EXPECT_NE(help.find(entry), std::string::npos) << entry;
  EXPECT_LT(help.find("\nListing:\n"), help.find("\n  --columns N "));
  EXPECT_LT(help.find("\nOutput:\n"), help.find("\n  -o,--output PATH "));
  EXPECT_EQ(help.back(), '\n');
}

// The completion scripts come from the option table: every option --help shows is in each,
// and --completion prints the one asked for.
TEST(CliOptions, EveryOptionOfTheHelpIsCompletedByEachShell) {
  CliRequest rq;
  Written help;
  ASSERT_TRUE(ParseCommandLine({"--help"}, rq, help));
  std::vector<std::string> options;
  const std::string text = help.Text();
  // "  -o,--output PATH ..." names --output.
  for (std::size_t at = text.find("\n  -"); at != std::string::npos;
       at = text.find("\n  -", at + 1)) {
    const std::string names = text.substr(at + 3, text.find_first_of(" \n", at + 3) - at - 3);
    options.push_back(names.substr(names.rfind(',') + 1));
  }
  EXPECT_NE(std::find(options.begin(), options.end(), "--output"), options.end());
  EXPECT_NE(std::find(options.begin(), options.end(), "--completion"), options.end());
  ASSERT_GT(options.size(), 30u);
  for (const char* shell : {"bash", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    CliRequest request;
    Written out;
    ASSERT_EQ(*ParseCommandLine({"--completion", shell}, request, out), ParseStatus::Done);
    EXPECT_EQ(out.Text(), CompletionScript(shell));
    for (const std::string& option : options) {
      // fish names a long option without its dashes.
      const std::string name =
          std::string_view(shell) == "fish" ? "-l " + option.substr(2) : option;
      EXPECT_NE(out.Text().find(name), std::string::npos) << option;
    }
  }
  EXPECT_EQ(CompletionScript("tcsh"), "");
}

}  // namespace
}  // namespace listorama
