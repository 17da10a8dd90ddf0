// The codes of a BASIC program's bytes that the decoders, the readers and the writers of
// BASIC text act on, by machine: the codes whose meaning shapes a line, not the keywords'
// texts.
#pragma once

namespace listorama {

// The Spectrum's, which 128 BASIC and the other dialects keep.
inline constexpr int kEnter = 13;            // ends every line
inline constexpr int kNumberMarker = 14;     // the five bytes of a number's hidden value follow
inline constexpr int kInk = 16, kOver = 21;  // INK to OVER take one parameter byte
inline constexpr int kAt = 22, kTab = 23;    // take two
inline constexpr int kQuote = '"';           // opens and closes a string
inline constexpr int kColon = ':';           // between statements
inline constexpr int kSpectrumCode = 163, kPlayCode = 164;  // 128 BASIC's; UDGs T and U on 48K
inline constexpr int kUsr = 192;
inline constexpr int kBin = 196;
inline constexpr int kThen = 203;
inline constexpr int kDefFn = 206;  // the first of the commands, which run to the last code
inline constexpr int kRem = 234;

// The ZX81's.
inline constexpr int kZx81Quote = 11;
inline constexpr int kZx81Newline = 118;       // ends every line
inline constexpr int kZx81NumberMarker = 126;  // as the Spectrum's 14
inline constexpr int kZx81Then = 222;
inline constexpr int kZx81Rem = 234;

// The ZX80's.
inline constexpr int kZx80Newline = 0x76;     // ends every line
inline constexpr int kZx80FirstToken = 0xD4;  // the keywords from here up

// The byte after the last variable, on every machine; a tape's or a disk's program may
// follow it with 0xAA and its autostart line.
inline constexpr int kVariablesEnd = 0x80;
inline constexpr int kAutostartMark = 0xAA;

}  // namespace listorama
