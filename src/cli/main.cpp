#include <atomic>
#include <new>

#include "cli/Cli.h"
#include "cli/System.h"

namespace {
std::atomic<bool> interrupted{false};
std::atomic<bool> oneFile{false};
}  // namespace

int main(int argc, char** argv) {
  listorama::PrepareStandardStreams();
  listorama::CatchInterrupts(interrupted, oneFile, listorama::kExitInterrupted);

  listorama::CliEnvironment environment;
  environment.errIsTerminal = listorama::StandardErrorIsTerminal();
  environment.stop = &interrupted;
  environment.oneFile = &oneFile;
  environment.outIsTerminal = listorama::StandardOutputIsTerminal();
  if (environment.outIsTerminal) {
    const listorama::TerminalSize size = listorama::StandardOutputSize();
    environment.rows = size.rows;
    environment.columns = size.columns;
    environment.term = listorama::EnvironmentVariable("TERM").value_or("");
    environment.noColor = !listorama::EnvironmentVariable("NO_COLOR").value_or("").empty() ||
                          !listorama::StandardOutputTakesEscapes();
    environment.pager = listorama::EnvironmentVariable("PAGER");
    environment.page = listorama::PageText;
  }
  // Standard output and error are descriptors 1 and 2 on every system.
  listorama::FileTextOut out(1), err(2);
  try {
    return listorama::RunCli(listorama::ProgramArguments(argc, argv), out, err, environment);
  } catch (const std::bad_alloc&) {
    // Outputs are put in place only when complete, so there is nothing to clean up.
    err << "listorama-cli: out of memory\n";
    return listorama::kExitInputFailed;
  }
}
