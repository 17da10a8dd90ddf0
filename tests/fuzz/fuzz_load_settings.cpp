// Any settings file must load into values inside every key's range, save back to a file
// that loads the same, and drive one conversion of each machine to a complete document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ListingState.h"
#include "options/SettingsFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// 10 PRINT "A": an image both decoders find a line in (ZX81 system variables at 0x4009,
// the Spectrum's PROG and VARS in theirs).
listorama::MemoryImage OneLineImage() {
  listorama::MemoryImage image{};
  auto poke = [&image](int address, int value) {
    image[static_cast<std::size_t>(address - listorama::kImageBase)] =
        static_cast<std::uint8_t>(value);
  };
  const int line[] = {0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x41, 0x22, 0x0D};
  for (int i = 0; i < 9; ++i) poke(23755 + i, line[i]);
  poke(23635, 23755 & 0xFF), poke(23636, 23755 >> 8);              // PROG
  poke(23627, (23755 + 9) & 0xFF), poke(23628, (23755 + 9) >> 8);  // VARS
  const int zx81[] = {0x00, 0x0A, 0x03, 0x00, 0xF5, 0x26, 0x76};   // 10 PRINT A
  for (int i = 0; i < 7; ++i) poke(16509 + i, zx81[i]);
  poke(16396, (16509 + 7) & 0xFF), poke(16397, (16509 + 7) >> 8);  // D_FILE
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace listorama;
  SettingsValues values;
  ParseSettings(std::string(reinterpret_cast<const char*>(data), size), values);

  for (const OptionField& f : ListingOptionFields())
    Check(FitOption(f, values.options.*f.field) == values.options.*f.field);
  for (const PaletteEntry& e : values.palette)
    for (const std::int32_t c : {e.red, e.green, e.blue}) Check(c >= 0 && c <= 255);
  Check(values.width > 0 && values.height > 0);
  Check(values.fixedColumnCount >= kMinFixedColumns && values.fixedColumnCount <= kMaxFixedColumns);

  // What is saved loads back to itself.
  const std::string saved = FormatSettings(values);
  SettingsValues reloaded;
  ParseSettings(saved, reloaded);
  Check(FormatSettings(reloaded) == saved);

  static const MemoryImage image = OneLineImage();
  for (const MachineKind kind : {MachineKind::Spectrum, MachineKind::ZX81}) {
    ListingState state;
    state.options = values.options;
    state.outputPalette = values.palette;
    state.machineKind = kind;
    state.memoryImage = image;
    const std::string doc = RenderListing(state);
    Check(doc.size() >= 4 && doc.compare(doc.size() - 4, 4, "}}\r\n") == 0);
    // At most 1024 padded columns on the one line, with its control words.
    Check(doc.size() < 8192);
  }
  return 0;
}
