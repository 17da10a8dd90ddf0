// listorama-cli: lists the BASIC program of program files (or a raw memory image) as the
// RTF listing document, UTF-8 text, an HTML page, BASIC text that converts back, PDF pages
// or a PNG or SVG image, with the options of the desktop program, or shows the programs each
// file holds (--list); one file to standard output or a file, or many files into a folder in
// parallel.
#pragma once

#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/TextOut.h"
#include "common/Result.h"

namespace listorama {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitInputFailed = 1;
inline constexpr int kExitUsage = 2;
// Converted or listed, with problems: a program damaged, or part of a file not read. A
// failure (kExitInputFailed) in the same run wins.
inline constexpr int kExitProblems = 3;
inline constexpr int kExitInterrupted = 130;

// What the program's surroundings tell a run.
struct CliEnvironment {
  bool errIsTerminal = false;               // draw a progress bar for batches
  unsigned cores = 0;                       // default for -j; 0: ask the system
  const std::atomic<bool>* stop = nullptr;  // set by an interrupt: start no further file
  // Set while one file is converted, for the interrupt handler: an interrupt then ends the
  // run at once instead of setting `stop`.
  std::atomic<bool>* oneFile = nullptr;
  // Standard output is a terminal: a listing without -o or --format is for a person to
  // read, in colour and paged; 0 rows or columns where its size is unknown.
  bool outIsTerminal = false;
  int rows = 0, columns = 0;
  std::string term;                  // $TERM
  bool noColor = false;              // $NO_COLOR set and not empty
  std::optional<std::string> pager;  // $PAGER; unset: less -R; empty: no pager
  // Runs the pager `command` on `text`; fails when it could not start (then the text is
  // written straight out). None: never page.
  Status (*page)(const std::string& command, const std::string& text) = nullptr;
};

// Runs the command line `args` (without the program name). A single listing goes to `out`
// unless an output path is given; messages go to `err`, one line each.
int RunCli(const std::vector<std::string>& args, TextOut& out, TextOut& err,
           const CliEnvironment& environment = {});
// The same, the text into C++ streams (StreamTextOut.cpp), as tests collect it.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment = {});

}  // namespace listorama
