// Odd images must never crash the engine or read outside the image; the sanitizer build
// runs these too.
#include <gtest/gtest.h>

#include <random>

#include "EngineTestSupport.h"

namespace listorama::test {
namespace {

ListingOptions OptionsFromBits(unsigned bits) {
  ListingOptions o;
  o.actualnumber = bits & 1;
  o.colourcodes = (bits >> 1) & 1;
  o.bandw = (bits >> 2) & 1;
  o.allcodes = (bits >> 3) & 1;
  o.keywordhighlight = (bits >> 4) & 1;
  o.wordwrap = (bits >> 5) & 1;
  o.separatelines = (bits >> 6) & 1;
  o.inteol = (bits >> 7) & 1;
  o.padlines = (bits >> 8) & 1;
  o.splitlines = (bits >> 9) & 1;
  static const int kColumns[] = {0, 1, 2, 3, 5, 6, 8, 32, -4};
  o.column32 = kColumns[(bits >> 10) % 9];
  o.keywords128 = static_cast<std::int32_t>((bits >> 14) % 3);
  o.variables = (bits >> 16) & 1;
  o.differingnumbers = (bits >> 17) & 1;
  o.dialect = static_cast<std::int32_t>((bits >> 18) % 6);  // 5 counts as Auto
  return o;
}

void ExpectComplete(const std::string& doc) {
  ASSERT_GE(doc.size(), 4u);
  EXPECT_EQ(doc.substr(doc.size() - 4), "}}\r\n");
}

TEST(Robustness, RandomProgramsWithEveryKindOfOption) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    MemoryImage image{};
    // Random bytes in the program area, with plausible or extreme system variables.
    const int prog = (rng() % 4 == 0) ? 0xFFF0 + static_cast<int>(rng() % 16) : 23755;
    const int size = static_cast<int>(rng() % 600);
    for (int i = 0; i < size && prog + i <= 0xFFFF; ++i)
      image[static_cast<std::size_t>(prog + i - 0x4000)] = static_cast<std::uint8_t>(rng());
    const int vars = std::min(0xFFFF, prog + size);
    PokeWord(image, 23635, static_cast<unsigned>(prog));  // PROG
    PokeWord(image, 23627, static_cast<unsigned>(vars));  // VARS
    // The same bytes as a ZX81 program, D_FILE anywhere up to the top.
    for (int i = 0; i < size; ++i)
      image[static_cast<std::size_t>(16509 + i - 0x4000)] = static_cast<std::uint8_t>(rng());
    const auto dfile = static_cast<unsigned>(16509 + rng() % 0xC000);
    PokeWord(image, 16396, dfile);  // D_FILE
    // Variables areas of random bytes, with E_LINE anywhere after them or before.
    const auto below = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    PokeWord(image, 23641, static_cast<unsigned>(vars) + below(700));  // E_LINE
    PokeWord(image, 16400, 16509u + below(600));                       // ZX81 VARS
    PokeWord(image, 16404, 16509u + below(0xBF00));                    // ZX81 E_LINE
    const ListingOptions o = OptionsFromBits(static_cast<unsigned>(rng()));
    ExpectComplete(Render(MachineKind::Spectrum, image, o));
    ExpectComplete(Render(MachineKind::ZX81, image, o));
  }
}

TEST(Robustness, LinesAtTheTopOfMemory) {
  MemoryImage image{};
  image.fill(14);                  // every byte a number marker, every header huge
  PokeWord(image, 23635, 0xFFFE);  // PROG
  PokeWord(image, 23627, 0xFFFF);  // VARS
  image[0xFFFE - 0x4000] = 0;
  image[0xFFFF - 0x4000] = 1;  // line 1 whose header runs past memory
  ListingOptions o;
  o.actualnumber = 1;
  ExpectComplete(Render(MachineKind::Spectrum, image, o));
  image.fill(128);  // a ZX81 image of nothing but inverse spaces
  ExpectComplete(Render(MachineKind::ZX81, image, o));
}

}  // namespace
}  // namespace listorama::test
