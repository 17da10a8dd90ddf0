// Any memory image with any options must convert into a complete document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ListingState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  listorama::ListingState state;
  const std::uint8_t flags = data[0], more = data[1];
  // The ZX80 takes the ZX81's flag with keywords128 3, which only the Spectrum reads.
  state.machineKind = !(flags & 1)             ? listorama::MachineKind::Spectrum
                      : ((more >> 5) & 3) == 3 ? listorama::MachineKind::ZX80
                                               : listorama::MachineKind::ZX81;
  listorama::ListingOptions& o = state.options;
  o.actualnumber = (flags >> 1) & 1;
  o.colourcodes = (flags >> 2) & 1;
  o.bandw = (flags >> 3) & 1;
  o.allcodes = (flags >> 4) & 1;
  o.keywordhighlight = (flags >> 5) & 1;
  o.wordwrap = (flags >> 6) & 1;
  o.separatelines = (flags >> 7) & 1;
  o.inteol = more & 1;
  o.padlines = (more >> 1) & 1;
  o.splitlines = (more >> 2) & 1;
  o.font = (more >> 3) & 3;
  o.keywords128 = (more >> 5) & 3;  // 3 counts as Auto
  o.variables = (more >> 6) & 1;
  o.differingnumbers = (more >> 7) & 1;
  o.column32 = static_cast<std::int8_t>(data[2]) / 2;
  o.dialect = (data[3] >> 1) % 6;  // shares its byte with VARS below; 5 counts as Auto
  // The rest lands where the system variables and the program live, for both machines.
  const std::size_t n = std::min(size - 3, state.memoryImage.size() - 9);
  std::memcpy(state.memoryImage.data() + 9, data + 3, n);
  if (data[3] & 1) {  // a plausible PROG/VARS pair makes the Spectrum decoder run
    state.memoryImage[23635 - 0x4000] = 0x0B;
    state.memoryImage[23636 - 0x4000] = 0x40;  // PROG 0x400B
    state.memoryImage[23627 - 0x4000] = static_cast<std::uint8_t>(data[3] | 0x80);
    state.memoryImage[23628 - 0x4000] = static_cast<std::uint8_t>(0x40 + (data[3] >> 4));
  }
  if (state.machineKind == listorama::MachineKind::ZX80) {  // VARS from the input, past 0x4028
    state.memoryImage[8] = data[3];
    state.memoryImage[9] = static_cast<std::uint8_t>(0x40 + (data[3] & 0x3F));
  }
  const std::string doc = listorama::RenderListing(state);
  if (doc.size() < 4 || doc.compare(doc.size() - 4, 4, "}}\r\n") != 0) std::abort();
  return 0;
}
