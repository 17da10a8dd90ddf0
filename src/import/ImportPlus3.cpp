// +3DOS files: what +3DOS, esxDOS and NextZXOS save. A 128-byte header ("PLUS3DOS" 0x1A,
// issue, version, the file's length, the tape-style header at 15-22, a sum at 127) and the
// data after it. A program is loaded as LOAD "" loads one from tape.
#include <algorithm>
#include <array>

#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

constexpr std::array<std::uint8_t, 9> kSignature = {'P', 'L', 'U', 'S', '3', 'D', 'O', 'S', 0x1A};

void AddDamage(ProgramInfo& info, const std::string& what) {
  info.damage += (info.damage.empty() ? "" : "; ") + what;
}

}  // namespace

bool HasPlus3DosSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

std::optional<Plus3DosHeader> ReadPlus3DosHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPlus3DosHeader || !HasPlus3DosSignature(bytes)) return std::nullopt;
  Plus3DosHeader h;
  h.version = bytes[10];
  h.fileLength = Le32(bytes, 11);
  h.type = bytes[15];
  h.length = Le16(bytes, 16);
  h.param1 = Le16(bytes, 18);
  h.param2 = Le16(bytes, 20);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < kPlus3DosHeader - 1; ++i)
    sum = static_cast<std::uint8_t>(sum + bytes[i]);
  h.checksumOk = sum == bytes[kPlus3DosHeader - 1];
  return h;
}

Program Plus3DosProgram(const Plus3DosHeader& h, std::span<const std::uint8_t> file,
                        std::string_view holder) {
  Program p;
  p.layout = ProgramLayout::Tape;
  ProgramInfo& info = p.info;
  if (h.param1 < 32768) info.autostart = static_cast<int>(h.param1);
  // NextZXOS writes the same header for NextBASIC as for 48K BASIC, so only the program's
  // tokens tell the two apart; that the header is there weighs against Beta BASIC, which
  // saves to tape.
  p.info.carrier = Carrier::Plus3Dos;
  if (!h.checksumOk) AddDamage(info, "+3DOS header checksum mismatch");
  const std::size_t held = file.size() > kPlus3DosHeader ? file.size() - kPlus3DosHeader : 0;
  const std::size_t n = std::min<std::size_t>(held, h.length);
  p.bytes.assign(file.begin() + kPlus3DosHeader,
                 file.begin() + static_cast<std::ptrdiff_t>(kPlus3DosHeader + n));
  if (n < h.length)
    AddDamage(info, std::string(holder) + " holds " + std::to_string(n) + " of the " +
                        std::to_string(h.length) + " bytes its header gives");
  if (h.fileLength < kPlus3DosHeader + h.length)
    AddDamage(info, "the header's file length (" + std::to_string(h.fileLength) +
                        " bytes) is shorter than its program");
  if (h.param2 > h.length) AddDamage(info, "variables offset past the end of the program");
  if (kProgramBase + p.bytes.size() > 0x10000) {
    AddDamage(info, "longer than the machine's memory");
    p.bytes.resize(0x10000 - kProgramBase);
  }
  info.programLength = std::min<std::size_t>(h.param2, p.bytes.size());
  info.variablesLength = p.bytes.size() - info.programLength;
  return p;
}

std::string Plus3DosTypeText(unsigned type) {
  switch (type) {
    case 1:
      return "a number array";
    case 2:
      return "a character array";
    case 3:
      return "a CODE file";
    default:
      return "of type " + std::to_string(type);
  }
}

void ReadPlus3DosFile(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                      ProgramList& list) {
  if (!HasPlus3DosSignature(bytes)) {
    AddProblem(list, Where(source) + "not a +3DOS file (no \"PLUS3DOS\" signature)");
    return;
  }
  const auto header = ReadPlus3DosHeader(bytes);
  if (!header) {
    AddProblem(list, Where(source) + "the file ends inside its +3DOS header (" +
                         std::to_string(bytes.size()) + " of " + std::to_string(kPlus3DosHeader) +
                         " bytes)");
    return;
  }
  if (header->type != 0) {
    AddProblem(list, Where(source) + "a +3DOS " + Plus3DosTypeText(header->type).substr(2) +
                         ", not a program");
    return;
  }
  Program p = Plus3DosProgram(*header, bytes, "the file");
  p.info.source = source;
  AddProgram(list, std::move(p));
}

}  // namespace listorama::detail
