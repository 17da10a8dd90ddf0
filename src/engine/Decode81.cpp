#include "engine/Decode81.h"

#include <string_view>

#include "engine/ListingFont.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"
#include "engine/Variables.h"

namespace listorama {

namespace {

constexpr int kImageFirst = kImageBase;
constexpr int kImageLast = 0xFFFF;

const char* const kLowKeywords[] = {"RND", "INKEY$", "PI"};

const char* const kHighKeywords[64] = {
    "\"\"",   "AT ",      "TAB ",    "?",      "CODE ",    "VAL ",    "LEN ",     "SIN ",
    "COS ",   "TAN ",     "ASN ",    "ACS ",   "ATN ",     "LN ",     "EXP ",     "INT ",
    "SQR ",   "SGN ",     "ABS ",    "PEEK ",  "USR ",     "STR$ ",   "CHR$ ",    "NOT ",
    "**",     " OR ",     " AND ",   "<=",     ">=",       "<>",      " THEN ",   " TO ",
    " STEP ", " LPRINT ", " LLIST ", " STOP ", " SLOW ",   " FAST ",  " NEW ",    " SCROLL ",
    " CONT ", " DIM ",    " REM ",   " FOR ",  " GOTO ",   " GOSUB ", " INPUT ",  " LOAD ",
    " LIST ", " LET ",    " PAUSE ", " NEXT ", " POKE ",   " PRINT ", " PLOT ",   " RUN ",
    " SAVE ", " RAND ",   " IF ",    " CLS ",  " UNPLOT ", " CLEAR ", " RETURN ", " COPY ",
};

bool IsInverseCharacter(int code) {
  return code >= 139 && code <= 191;
}

}  // namespace

const char* Zx81KeywordText(int code) {
  if (code >= 64 && code <= 66) return kLowKeywords[code - 64];
  if (code >= 192 && code <= 255) return kHighKeywords[code - 192];
  return "?";
}

int Zx81GraphicCode(int code) {
  // Graphics 0-7 light the quadrants of their bits (1 top left, 2 top right, 4 bottom left,
  // 8 bottom right); 128-135 are their inverses. 8-10 and 136-138 are the greys.
  const auto zx81Quadrants = [](int bits) {
    return (bits & 1) << 1 | (bits & 2) >> 1 | (bits & 4) << 1 | (bits & 8) >> 1;
  };
  if (code >= 0 && code <= 7) return CodeForGlyph(BlockGlyph(zx81Quadrants(code)));
  if (code >= 8 && code <= 10) return CodeForGlyph(GreyGlyph(code - 8));
  if (code >= 128 && code <= 135) return CodeForGlyph(BlockGlyph(zx81Quadrants(~code & 15)));
  if (code >= 136 && code <= 138) return CodeForGlyph(GreyGlyph(code - 136 + 3));
  return CodeForGlyph(BlockGlyph(15));
}

void DecodeZx81Program(DecodeContext& cx) {
  const int end = static_cast<int>(PeekWord(cx.memory, kZx81DFile));
  cx.out.BeginListing();
  cx.out.SetInk(1);
  cx.out.SetPaper(2);
  cx.state.PreviousByte = -1;
  cx.state.runFirst = 1;
  cx.state.runLast = 0;
  cx.state.goesOnAt.reset();  // the ZX81's lines above 9999 are not listed
  int cursor = kZx81FirstLine;
  while (cursor < end && cursor < 65535) cursor = DecodeZx81Line(cx, cursor);
  if (cx.options.variables) ListZx81Variables(cx);
  cx.out.EndListing();
}

int DecodeZx81Line(DecodeContext& cx, int address) {
  const unsigned number = PeekWordBE(cx.memory, address);
  const int length = static_cast<int>(PeekWord(cx.memory, address + 2));
  if (number > 9999) return 65535;
  cx.out.PutLineNumber(number);
  cx.state.context.StartLine(kZx81Syntax);
  cx.state.number.Reset();
  int pos = address + 4;
  int remaining = length;
  while (remaining > 0) {
    const int b = PeekByte(cx.memory, pos);
    --remaining;
    if (b == kZx81Newline) {
      if (remaining == 0) {
        // the line's own NEWLINE
      } else if (cx.options.inteol) {
        EndZx81Line(cx);
        // The rest of the body is read as a line of its own.
        return PeekByte(cx.memory, pos + 1) == kZx81Newline ? 65536 : pos + 1;
      } else {
        DecodeZx81Char(cx, pos);
        cx.state.number.Reset();
      }
    } else if (b == kZx81NumberMarker) {
      AnnotateNumber(cx, pos + 1, cx.state.context.InText());
      cx.state.number.Reset();
      pos += 5;
      remaining -= 5;
    } else {
      DecodeZx81Char(cx, pos);
      // Only a number that differs needs the digits and the syntax (Decode.cpp).
      if (cx.options.differingnumbers) {
        if (b == 0)
          cx.state.number.Add(' ');
        else if (b >= 13 && b <= 63)
          cx.state.number.Add(Zx81Characters[b - 13]);
        else
          cx.state.number.Reset();
        cx.state.context.Feed(b);
      }
    }
    ++pos;
  }
  EndZx81Line(cx);
  return pos;
}

void EndZx81Line(DecodeContext& cx) {
  cx.out.SetInverse(false);
  cx.out.NewLine(BreakKind::LineEnd);
  cx.out.state().suppressed = false;
  cx.state.PreviousByte = -1;
}

// An inverse space stands inside inverse text when the nearest non-128 bytes on both sides
// are inverse characters. The end of the image counts as "not inverse". Runs are cached so a
// long run of 128s is scanned once.
bool InverseSpaceInsideInverseText(DecodeContext& cx, int address, bool (*isInverse)(int code)) {
  DecoderState& st = cx.state;
  if (address >= st.runFirst && address <= st.runLast) return st.runInverse;
  int first = address, last = address;
  while (first > kImageFirst && PeekByte(cx.memory, first - 1) == 128) --first;
  while (last < kImageLast && PeekByte(cx.memory, last + 1) == 128) ++last;
  const bool before = first > kImageFirst && isInverse(PeekByte(cx.memory, first - 1));
  const bool after = last < kImageLast && isInverse(PeekByte(cx.memory, last + 1));
  st.runFirst = first;
  st.runLast = last;
  st.runInverse = before && after;
  return st.runInverse;
}

void DecodeZx81Char(DecodeContext& cx, int address) {
  int k = PeekByte(cx.memory, address);
  if (IsInverseCharacter(k)) {
    k -= 128;
    cx.out.SetInverse(true);
  } else {
    cx.out.SetInverse(false);
  }
  if (k == 128 && InverseSpaceInsideInverseText(cx, address, IsInverseCharacter)) {
    cx.out.SetInverse(true);
    k = 0;
  }
  ListZx81Code(cx, k);
}

void ListZx81Code(DecodeContext& cx, int k) {
  if (k == 0)
    cx.out.PutChar(' ', false);
  else if (k <= 10)
    MapZx81Graphic(cx, k);
  else if (k == 11)
    cx.out.PutChar('"', false);
  else if (k == 12)
    cx.out.PutCode(kPoundCode);
  else if (k <= 63)
    cx.out.PutChar(static_cast<std::uint8_t>(Zx81Characters[k - 13]), false);
  else if (k <= 66)
    ExpandZx81Keyword(cx, k);
  else if (k <= 127)
    cx.out.PutChar('?', false);
  else if (k <= 138)
    MapZx81Graphic(cx, k);
  else if (k >= 192)
    ExpandZx81Keyword(cx, k);
  else
    cx.out.PutChar('?', false);  // 139-191 are mapped down by DecodeZx81Char
  cx.state.PreviousByte = k;
}

void ExpandZx81Keyword(DecodeContext& cx, int code) {
  if (cx.options.keywordhighlight) cx.out.SetBold(true);
  const int prev = cx.state.PreviousByte;
  const bool dropSpace = prev == 217 || prev == 218 || prev >= 222 || prev == -1;
  std::string_view text = Zx81KeywordText(code);
  if (dropSpace && text.front() == ' ') text.remove_prefix(1);
  cx.out.PutText(text);
  cx.state.PreviousByte = code;
  if (cx.options.keywordhighlight) cx.out.SetBold(false);
}

void MapZx81Graphic(DecodeContext& cx, int code) {
  cx.out.PutCode(Zx81GraphicCode(code));
}

}  // namespace listorama
