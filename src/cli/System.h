// What listorama-cli needs of the operating system beyond reading and writing files: its
// arguments, its standard streams, interrupts, and what a folder allows. SystemPosix.cpp and
// SystemWindows.cpp are the two versions; no other file of the program calls the system.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/Result.h"

namespace listorama {

// The command line's arguments after the program name, in UTF-8 (on Windows from the wide
// command line, so that no letter is lost to the console's code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input, output and error as bytes, with no line-end translation, and a console
// that shows UTF-8 text as such (Windows; nothing to do elsewhere).
void PrepareStandardStreams();

// Interrupts: SIGINT and SIGTERM; on Windows Ctrl-C, Ctrl-Break and closing the console.
// While `oneFile` is set (one file is being converted), and at a second interrupt, the
// program ends at once with `exitStatus`: a temporary file that has a name goes
// (RemoveTemporaryFiles), the old target stays as it was. Otherwise (a batch, or a run not
// yet under way) the first one sets `stop`, so the files under way finish and no more start.
void CatchInterrupts(std::atomic<bool>& stop, const std::atomic<bool>& oneFile, int exitStatus);

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

// The size of the terminal on standard output in character cells; 0 where unknown.
struct TerminalSize {
  int columns = 0, rows = 0;
};
TerminalSize StandardOutputSize();

// Whether the terminal on standard output takes colour escapes: always elsewhere; on
// Windows where its console could be set to read them (PrepareStandardStreams tries).
bool StandardOutputTakesEscapes();

// The environment variable `name`, or nullopt when it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

// Pages `text` through `command`, run by the shell with the text on its standard input and
// the terminal on its output, and waits for it to end; a pager quit early is no failure.
// Fails when the command cannot be started. Windows has no pager: it always fails there.
Status PageText(const std::string& command, const std::string& text);

// Creates `folder` and the folders above it that are missing; why it is not a folder now,
// or no error when it is.
std::error_code MakeFolders(const std::string& folder);

// Why no file can be made in `folder`, or no error when it can.
std::error_code FolderAccess(const std::string& folder);

// What an entry of a folder is to a walk: a folder (not a symbolic link to one), a regular
// file (or a link to one), or anything else.
enum class EntryKind { Folder, File, Other };
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
};

// Appends the entries of `folder` to `entries`, "." and ".." left out, in the order the
// system gives them. Where the folder does not say what an entry is (a link, some file
// systems) a look-up tells: `wanted(name)` picks the names worth one, the others are
// Other unless they are plainly a folder or a file. Gives why the folder (or the rest of it)
// could not be read, or nullopt when all of it was.
std::optional<std::string> ReadFolder(const std::string& folder, std::vector<FolderEntry>& entries,
                                      bool (*wanted)(std::string_view name));

}  // namespace listorama
