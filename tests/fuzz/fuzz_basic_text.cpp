// Any program area must give BASIC text without a crash, all of it whole UTF-8 (a long
// comment cut into pieces too); a Spectrum text must keep the writer's promise: every line
// that is not a comment is one zmakebas reads, and when nothing was left out the lines give
// back the program byte for byte. The first input byte picks
// the machine (bit 0: ZX81), 128 BASIC (bit 1) and NextBASIC (bit 2, whose text txt2bas
// reads: whole UTF-8 lines); the rest is the program area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "basictext/BasicText.h"
#include "basictext/ZmakebasLine.h"
#include "common/Utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = listorama::Utf8SequenceAt(text, i);
    Check(n != 0);
    i += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> program(data + 1, size - 1);
  if (data[0] & 1) {
    const listorama::BasicText text = listorama::Zx81BasicText(program);
    Check(text.text.empty() || text.text.back() == '\n');
    CheckUtf8(text.text);
    return 0;
  }
  if (data[0] & 4) {
    const listorama::BasicText text = listorama::NextBasicText(program);
    Check(text.text.empty() || text.text.back() == '\n');
    CheckUtf8(text.text);
    return 0;
  }
  const listorama::BasicText text = listorama::SpectrumBasicText(program, {}, data[0] & 2);
  CheckUtf8(text.text);
  std::istringstream lines(text.text);
  std::string back;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '#') {
      Check(line.size() <= listorama::kZmakebasMaxLineText);
      continue;
    }
    const auto bytes = listorama::ZmakebasLine(line);
    Check(bytes.has_value());
    back += *bytes;
  }
  if (text.inexactLines == 0) Check(back == std::string(program.begin(), program.end()));
  return 0;
}
