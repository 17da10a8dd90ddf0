// Spectrum programs built in code for the benchmarks: a typical one, the largest that fits
// in 48K, and one line followed by the largest variables area (one numeric array).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ListingTypes.h"
#include "engine/SystemVariables.h"

namespace listorama::bench {

// Lines of PRINT with embedded colours, block graphics, numbers and a multi-statement tail,
// from PROG = 23755 until `lines` are written or memory is nearly full.
inline MemoryImage SpectrumProgram(int lines) {
  MemoryImage image{};
  const int prog = kProgramBase;
  int at = prog;
  auto put = [&](int value) {
    image[static_cast<std::size_t>(at++ - kImageBase)] = static_cast<std::uint8_t>(value);
  };
  for (int n = 1; n <= lines && at < 0xFF00; ++n) {
    std::vector<int> body = {
        0xF5,         16,   n % 8, '"', 'H', 'E', 'L', 'L', 'O',  19,   1,   ' ',  128 + n % 16,
        144 + n % 21, '"',  ';',   '1', '2', '.', '5', 14,  0x84, 0x48, 0,   0,    0,
        ':',          0xEC, '1',   '0', 14,  0,   0,   10,  0,    0,    ':', 0xF1, 'a',
        '=',          'a',  '+',   '1', 14,  0,   0,   1,   0,    0,    13};
    const int number = n % 10000;
    put(number >> 8);
    put(number & 0xFF);
    put(static_cast<int>(body.size()) & 0xFF);
    put(static_cast<int>(body.size()) >> 8);
    for (int b : body) put(b);
  }
  auto word = [&](int address, int value) {
    image[static_cast<std::size_t>(address - kImageBase)] = static_cast<std::uint8_t>(value);
    image[static_cast<std::size_t>(address + 1 - kImageBase)] =
        static_cast<std::uint8_t>(value >> 8);
  };
  word(23635, prog);  // PROG
  word(23627, at);    // VARS
  return image;
}

inline MemoryImage TypicalSpectrumProgram() {
  return SpectrumProgram(60);
}
inline MemoryImage LargestSpectrumProgram() {
  return SpectrumProgram(100000);
}

// 10 PRINT, then an array a() of as many thirds as memory holds: some 8,000 numbers on one
// listing line.
inline MemoryImage LargestVariablesArea() {
  MemoryImage image = SpectrumProgram(1);
  auto word = [&](int address, int value) {
    image[static_cast<std::size_t>(address - kImageBase)] = static_cast<std::uint8_t>(value);
    image[static_cast<std::size_t>(address + 1 - kImageBase)] =
        static_cast<std::uint8_t>(value >> 8);
  };
  const int vars = image[23627 - kImageBase] | image[23628 - kImageBase] << 8;
  const int elements = (0xFFFF - vars - 7) / 5;
  int at = vars;
  auto put = [&](int value) {
    image[static_cast<std::size_t>(at++ - kImageBase)] = static_cast<std::uint8_t>(value);
  };
  put(0x81);  // a()
  const int length = 3 + 5 * elements;
  put(length & 0xFF);
  put(length >> 8);
  put(1);
  put(elements & 0xFF);
  put(elements >> 8);
  for (int i = 0; i < elements; ++i)
    for (int b : {0x7F, 0x2A, 0xAA, 0xAA, 0xAB}) put(b);  // 1/3
  put(0x80);
  word(23641, at);  // E_LINE
  return image;
}

}  // namespace listorama::bench
