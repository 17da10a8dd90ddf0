// BASIC text that converts back: a program as an editable text file.
//
// A Spectrum program becomes text in zmakebas's notation: keywords as words, \a-\u for the
// user-defined graphics, \* for ©, two-character drawings for block graphics, ` for £, \\ for
// a backslash and \{n} for any other code. Each line is checked with the zmakebas model
// (ZmakebasLine.h) before it is kept, so that `zmakebas -r` gives back the program's bytes
// exactly: a line that does not come back readably is written again with its letters and
// digits outside strings escaped, and failing that with every byte as \{n} (digits too, so
// zmakebas adds no number of its own). A line that no text can give back (numbered out of
// order or above 9999, not ending in ENTER, too long for zmakebas) is kept as a # comment
// under a note saying why; so are bytes after the last line, and a comment at the top says
// how many such parts there are.
//
// A ZX81 program becomes text in the notation of ZXText2P, which examples/inverse.bas also
// uses: the ZX81's characters and keywords, %c for an inverse character (% followed by a
// space for an inverse space), \xy drawings of the block graphics, \## \,, \~~ for the grey
// cell and its lower and upper halves (% before one for its inverse), £, "" for the quote
// image, and \{n} with the ZX81's own code for anything else. Hidden numbers that differ
// from their digits are written out as for the Spectrum. No tool here converts it back.
//
// A NextBASIC program becomes the text txt2bas reads, as bas2txt writes it (BasicTextNext.cpp):
// its keywords as words, its integer literals and dot commands as they are stored, #autostart
// for its LINE; a line txt2bas is known not to give back is kept as a # comment.
//
// Made from the program's bytes, not from the listing document: the document does not keep
// the bytes. Lines end in "\n" only, as zmakebas reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/ListingTypes.h"

namespace listorama {

// What a tape header tells about a program; both are written as # comment lines.
struct ProgramLabel {
  std::string name;              // empty: none known
  std::optional<int> autostart;  // LINE of the program, when it has one
};

struct BasicText {
  std::string text;
  int inexactLines = 0;  // lines (and trailing bytes) kept only as # comments
};

// The program's lines, from its first line up to the end of `program`. With `keywords128`
// (a 128 BASIC program: engine/Basic128.h), codes 163 and 164 outside strings are written as
// the words SPECTRUM and PLAY, which zmakebas reads back as those codes, instead of \t and \u.
BasicText SpectrumBasicText(std::span<const std::uint8_t> program, const ProgramLabel& label = {},
                            bool keywords128 = false);
BasicText Zx81BasicText(std::span<const std::uint8_t> program, const ProgramLabel& label = {});
BasicText NextBasicText(std::span<const std::uint8_t> program, const ProgramLabel& label = {});

// The program in `image`: from PROG to VARS for the Spectrum, from 16509 to D_FILE for the
// ZX81. An image whose system variables frame no program gives only a note, and so does a
// ZX80 program, which zmakebas cannot make. With `nextBasic` a Spectrum program is written
// as NextBASIC.
BasicText MakeBasicText(const MemoryImage& image, MachineKind kind, const ProgramLabel& label = {},
                        bool keywords128 = false, bool nextBasic = false);

}  // namespace listorama
