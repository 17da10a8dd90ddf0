// Kept apart from TextOut.cpp: only what writes to C++ streams links their code.
#include <ostream>

#include "cli/Cli.h"
#include "cli/TextOut.h"

namespace listorama {

bool StreamTextOut::Emit(std::string_view text) {
  stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(stream_.flush());
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment) {
  StreamTextOut outText(out), errText(err);
  const int status = RunCli(args, outText, errText, environment);
  outText.Flush();
  errText.Flush();
  return status;
}

}  // namespace listorama
