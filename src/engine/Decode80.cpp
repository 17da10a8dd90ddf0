#include "engine/Decode80.h"

#include <string>
#include <string_view>

#include "engine/Decode81.h"
#include "engine/ListingFont.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"
#include "engine/Variables.h"

namespace listorama {

namespace {

constexpr int kLastLine = 0x3FFF;  // a line number high byte from 0x40 ends the program

// TKN-TABLE (ROM 0x00BA) from code 0xD4 on; F1, F2, F5 and FF are unused.
const char* const kTokens[44] = {
    "\"",        "THEN",     "TO",  ";",      ",",    ")",     "(",     "NOT",  "-",
    "+",         "*",        "/",   "AND",    "OR",   "**",    "=",     ">",    "<",
    "LIST",      "RETURN",   "CLS", "DIM",    "SAVE", "FOR",   "GO TO", "POKE", "INPUT",
    "RANDOMISE", "LET",      "?",   "?",      "NEXT", "PRINT", "?",     "NEW",  "RUN",
    "STOP",      "CONTINUE", "IF",  "GO SUB", "LOAD", "CLEAR", "REM",   "?",
};

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The ZX80's quadrants (2 left half, 3 lower half, 4-7 one quadrant, 8 the diagonal pair) as
// the font's bits: 1 top right, 2 top left, 4 bottom right, 8 bottom left.
constexpr int kQuadrants[7] = {2 | 8, 8 | 4, 2, 1, 8, 4, 1 | 8};

}  // namespace

const char* Zx80TokenText(int code) {
  if (code >= kZx80FirstToken && code <= 0xFF) return kTokens[code - kZx80FirstToken];
  return "?";
}

int Zx80GraphicCode(int code) {
  if (code >= 2 && code <= 8) return CodeForGlyph(BlockGlyph(kQuadrants[code - 2]));
  if (code >= 9 && code <= 11) return CodeForGlyph(GreyGlyph(code - 9));
  if (code >= 130 && code <= 136) return CodeForGlyph(BlockGlyph(15 - kQuadrants[code - 130]));
  if (code >= 137 && code <= 139) return CodeForGlyph(GreyGlyph(code - 137 + 3));
  return CodeForGlyph(BlockGlyph(15));
}

bool IsZx80InverseCharacter(int code) {
  return code == 129 || (code >= 140 && code <= 191);
}

void DecodeZx80Program(DecodeContext& cx) {
  const int vars = static_cast<int>(PeekWord(cx.memory, kZx80Vars));
  cx.out.BeginListing();
  cx.out.SetInk(1);
  cx.out.SetPaper(2);
  cx.state.PreviousByte = -1;
  cx.state.runFirst = 1;
  cx.state.runLast = 0;
  cx.state.goesOnAt.reset();
  int cursor = kZx80FirstLine;
  while (cursor < vars) cursor = DecodeZx80Line(cx, cursor, vars);
  if (cx.options.variables) ListZx80Variables(cx);
  cx.out.EndListing();
}

int DecodeZx80Line(DecodeContext& cx, int address, int end) {
  const unsigned number = PeekWordBE(cx.memory, address);
  if (number > kLastLine) return end;
  cx.out.PutLineNumber(number);
  // FLAGS bit 0: the last thing printed was a space (the one after the line number too), so
  // a keyword needs no space of its own before it.
  bool spaced = true;
  int pos = address + 2;
  for (; pos < end; ++pos) {
    const int b = PeekByte(cx.memory, pos);
    if (b == kZx80Newline) break;
    if (b >= kZx80FirstToken) {
      std::string text;
      const std::string_view word = Zx80TokenText(b);
      const bool keyword = IsLetterOrDigit(word.back());
      if (IsLetterOrDigit(word.front()) && !spaced) text += ' ';
      text += word;
      if (keyword) text += ' ';
      spaced = keyword;
      cx.out.SetInverse(false);
      const bool bold = cx.options.keywordhighlight && IsLetterOrDigit(word.front());
      if (bold) cx.out.SetBold(true);
      cx.out.PutText(text);
      if (bold) cx.out.SetBold(false);
    } else {
      DecodeZx80Char(cx, pos);
      spaced = b == 0;
    }
  }
  cx.out.SetInverse(false);
  cx.out.NewLine(BreakKind::LineEnd);
  cx.out.state().suppressed = false;
  cx.state.PreviousByte = -1;
  return pos < end ? pos + 1 : end;
}

void DecodeZx80Char(DecodeContext& cx, int address) {
  int k = PeekByte(cx.memory, address);
  const bool inverse = IsZx80InverseCharacter(k);
  cx.out.SetInverse(inverse);
  if (inverse) k -= 128;
  if (k == 128 && InverseSpaceInsideInverseText(cx, address, IsZx80InverseCharacter)) {
    cx.out.SetInverse(true);
    k = 0;
  }
  ListZx80Code(cx, k);
}

void ListZx80Code(DecodeContext& cx, int k) {
  if (k == 0)
    cx.out.PutChar(' ', false);
  else if (k == 1)
    cx.out.PutChar('"', false);
  else if (k <= 11 || (k >= 128 && k <= 139))
    cx.out.PutCode(Zx80GraphicCode(k));
  else if (k == 12)
    cx.out.PutCode(kPoundCode);
  else if (k <= 63)
    cx.out.PutChar(static_cast<std::uint8_t>(Zx80Characters[k - 13]), false);
  else
    cx.out.PutChar('?', false);  // 64-127 print nothing of their own, 140-191 come mapped down
  cx.state.PreviousByte = k;
}

}  // namespace listorama
