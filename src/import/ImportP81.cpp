// ZX81 programs with their names: .p81 files (one or more of name + .p image back to back)
// and the bytes of TZX block 0x19. The name is in ZX81 character codes, its last byte with
// bit 7 set; the .p image that follows is loaded at 0x4009 and ends at E_LINE.
#include <algorithm>

#include "import/Import.h"
#include "import/ImportDetail.h"

namespace listorama::detail {

namespace {

constexpr unsigned kPBase = 0x4009;      // address of a .p image's first byte
constexpr unsigned kFirstLine = 0x407D;  // where the program starts, after the system variables
constexpr std::size_t kDFileAt = 0x400C - kPBase;
constexpr std::size_t kVarsAt = 0x4010 - kPBase;
constexpr std::size_t kELineAt = 0x4014 - kPBase;
constexpr std::size_t kMaxPImage = MemoryOf(MachineModel::ZX81);  // what ReadPFile takes
constexpr std::size_t kMaxStrictName = 64;

}  // namespace

std::optional<Zx81Found> ParseZx81Program(std::span<const std::uint8_t> bytes, bool strict) {
  const std::size_t limit = strict ? std::min(bytes.size(), kMaxStrictName) : bytes.size();
  std::size_t nameLength = 0;
  while (nameLength < limit && !(bytes[nameLength] & 0x80)) ++nameLength;
  if (nameLength == limit) return std::nullopt;
  ++nameLength;
  const auto image = bytes.subspan(nameLength);

  // E_LINE gives the image's length when the system variables are there and make sense.
  std::optional<std::size_t> length;
  if (image.size() >= kELineAt + 2) {
    const unsigned dfile = Le16(image, kDFileAt), vars = Le16(image, kVarsAt),
                   eline = Le16(image, kELineAt);
    if (dfile >= kFirstLine && vars >= dfile && eline > vars && eline - kPBase <= kMaxPImage)
      length = eline - kPBase;
  }
  if (strict && (!length || image[0] != 0)) return std::nullopt;  // VERSN is 0 on a ZX81

  Zx81Found found;
  Program& p = found.program;
  p.layout = ProgramLayout::Zx81;
  p.info.kind = MachineKind::ZX81;
  p.info.model = MachineModel::ZX81;
  p.info.name.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nameLength));
  const std::size_t wanted = length.value_or(std::min(image.size(), kMaxPImage));
  const std::size_t held = std::min(wanted, image.size());
  p.bytes.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(held));
  if (held < wanted)
    p.info.damage =
        "cut short (" + std::to_string(held) + " of " + std::to_string(wanted) + " bytes)";
  MemoryImage placed{};
  ByteReader in(p.bytes);
  ReadPFile(in, placed);
  MeasureSnapshot(placed, MachineKind::ZX81, p.info);
  found.taken = nameLength + held;
  return found;
}

void ReadP81File(std::span<const std::uint8_t> bytes, const std::vector<std::string>& source,
                 ProgramList& list) {
  std::size_t pos = 0;
  for (int number = 1; pos < bytes.size(); ++number) {
    // The first program needs only its name; what follows it must look like one.
    auto found = ParseZx81Program(bytes.subspan(pos), number > 1);
    if (!found) {
      const std::size_t left = bytes.size() - pos;
      list.problems.push_back(
          Where(source) + (number == 1
                               ? std::string("no ZX81 program name found")
                               : "program " + std::to_string(number) + ": " + std::to_string(left) +
                                     (left == 1 ? " byte" : " bytes") + " that " +
                                     (left == 1 ? "is" : "are") + " no ZX81 program, not read"));
      return;
    }
    found->program.info.source = source;
    found->program.info.source.push_back("program " + std::to_string(number));
    AddProgram(list, std::move(found->program));
    pos += found->taken;
  }
}

}  // namespace listorama::detail
