// The addresses of the system variables that frame a BASIC program in memory, for every
// part that finds the program, its variables or its end there, and the other fixed
// addresses that the readers and the decoders share.
#pragma once

namespace listorama {

// The Spectrum's: where the program begins (PROG), where its variables begin (VARS), and
// where the line being edited begins, just past the variables (E_LINE).
inline constexpr int kProg = 23635;
inline constexpr int kVars = 23627;
inline constexpr int kELine = 23641;
// FLAGS, whose bit 4 says the machine was running 128 BASIC, and UDG, where the
// user-defined graphics begin.
inline constexpr int kFlags = 23611;
inline constexpr int kUdg = 23675;

// Where LOAD "" puts a program on a 48K machine: PROG without Microdrive maps.
inline constexpr int kProgramBase = 23755;
// Where a 48K machine keeps its user-defined graphics, A to U, 8 bytes each, from start-up.
inline constexpr int kUdgArea = 0xFF58;
// The screen: pixels then attributes, as a SCREEN$ block holds them.
inline constexpr int kScreenStart = 16384;
inline constexpr int kScreenLength = 6912;
// The RAM from 0x4000 is three 16K pages; a 128K machine pages the top one.
inline constexpr int kPageSize = 16384;

// The ZX81's: its program always begins at 16509; the display file (D_FILE) follows it,
// then the variables (VARS) up to E_LINE.
inline constexpr int kZx81FirstLine = 16509;
inline constexpr int kZx81DFile = 16396;
inline constexpr int kZx81Vars = 16400;
inline constexpr int kZx81ELine = 16404;

// The ZX80's: VARS and E_LINE among its 40 bytes of system variables at 0x4000, and the
// program right after them.
inline constexpr int kZx80Vars = 0x4008;
inline constexpr int kZx80ELine = 0x400A;
inline constexpr int kZx80FirstLine = 0x4028;

}  // namespace listorama
