// UTF-8, the encoding of every text the programs write for people (plain-text listings,
// HTML pages, program names in catalogues and menus).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace listorama {

// `codePoint` as UTF-8 (no checks: callers pass scalar values).
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// The length (1 to 4) of the well-formed UTF-8 sequence that begins at text[at], or 0 when
// none does: a stray continuation byte, a sequence cut short, an overlong form, a surrogate
// or a value past U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at text[at].
std::uint32_t Utf8CodePointAt(std::string_view text, std::size_t at, std::size_t length);

// Whether a terminal would act on the code point instead of showing it: C0 controls, DEL
// and the C1 controls (U+0080-U+009F, where CSI and OSC have one-character forms).
bool IsControl(std::uint32_t codePoint);

// Bytes from a file or a file name made safe to show on a terminal or in one row of a
// table: well-formed UTF-8 is kept as it is; each byte of a control character (newline and
// tab too) and each byte that is not well-formed UTF-8 becomes \xNN, two upper-case hex
// digits. A backslash stays as it is, so Windows paths read as they are.
std::string VisibleText(std::string_view bytes);

// The same with control characters kept: only the bytes that are not well-formed UTF-8
// become \xNN. For a name stored in a file (an archive member's), which is shown later
// through VisibleText, or written where controls are escaped anyway (JSON).
std::string EscapeInvalidUtf8(std::string_view bytes);

}  // namespace listorama
