// ZX80 programs (.o, .80): the machine's memory from 0x4000 up to E_LINE, with no header and
// no name. The system variables take the first 40 bytes; the program follows from 0x4028 to
// VARS, then the variables, ended by 0x80, up to E_LINE.
#include <algorithm>

#include "engine/SystemVariables.h"
#include "engine/Tokens.h"
#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama {

namespace {

constexpr std::size_t kVarsAt = kZx80Vars - kImageBase;
constexpr std::size_t kELineAt = kZx80ELine - kImageBase;
constexpr std::size_t kSystemVariables = kZx80FirstLine - kImageBase;
constexpr unsigned kRamEnd = kImageBase + kMaxZx80Image;  // 16K, the most a ZX80 can have

unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

// Whether VARS and E_LINE frame a program and a variables area inside the ZX80's RAM.
bool FramesProgram(unsigned vars, unsigned eline) {
  return vars >= kZx80FirstLine && eline > vars && eline <= kRamEnd;
}

}  // namespace

void ReadZx80File(ByteReader& in, MemoryImage& image) {
  detail::StoreBytes(in.Take(kMaxZx80Image), 0, image);
}

bool LooksLikeZx80Image(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSystemVariables) return false;
  const unsigned vars = Word(bytes, kVarsAt), eline = Word(bytes, kELineAt);
  if (!FramesProgram(vars, eline) || eline - kImageBase > bytes.size()) return false;
  // The variables area ends with 0x80 just below E_LINE; the program's first line, if any,
  // has a number below 0x4000.
  if (bytes[eline - kImageBase - 1] != kVariablesEnd) return false;
  return vars == kZx80FirstLine || bytes[kSystemVariables] < 0x40;
}

namespace detail {

std::string Zx80Damage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSystemVariables)
    return "cut short in the system variables (" + std::to_string(bytes.size()) + " of " +
           std::to_string(kSystemVariables) + " bytes)";
  const unsigned vars = Word(bytes, kVarsAt), eline = Word(bytes, kELineAt);
  if (!FramesProgram(vars, eline))
    return "VARS (" + std::to_string(vars) + ") and E_LINE (" + std::to_string(eline) +
           ") frame no program";
  const std::size_t wanted = eline - kImageBase;
  if (wanted > bytes.size())
    return "cut short (" + std::to_string(bytes.size()) + " of " + std::to_string(wanted) +
           " bytes)";
  // Each line ends with NEWLINE; a line that runs into VARS without one is damaged.
  std::size_t at = kSystemVariables;
  const std::size_t end = vars - kImageBase;
  while (at < end && bytes[at] < 0x40) {
    const std::size_t from = std::min(at + 2, end);
    const auto newline = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(end), 0x76);
    if (newline == bytes.begin() + static_cast<std::ptrdiff_t>(end))
      return "line " + std::to_string(bytes[at] << 8 | (at + 1 < end ? bytes[at + 1] : 0)) +
             " runs into the variables without its NEWLINE";
    at = static_cast<std::size_t>(newline - bytes.begin()) + 1;
  }
  return "";
}

}  // namespace detail

}  // namespace listorama
