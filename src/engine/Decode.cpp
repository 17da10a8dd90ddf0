#include "engine/Decode.h"

#include <array>
#include <cmath>
#include <string_view>

#include "engine/Dialect.h"
#include "engine/SystemVariables.h"
#include "engine/Tokens.h"
#include "engine/Variables.h"

namespace listorama {

double DecodeStoredNumber(const MemoryImage& memory, int address) {
  const unsigned b0 = PeekByte(memory, address), b1 = PeekByte(memory, address + 1),
                 b2 = PeekByte(memory, address + 2), b3 = PeekByte(memory, address + 3),
                 b4 = PeekByte(memory, address + 4);
  if (b0 == 0) {
    const int n = static_cast<int>(b2 + 256 * b3);
    return b1 == 0 ? n : n - 65536;
  }
  // The mantissa's leading 1 is implied; bit 7 of b1 holds the sign.
  const double mantissa =
      (2147483648.0 + (b1 & 127) * 16777216.0 + b2 * 65536.0 + b3 * 256.0 + b4) / 4294967296.0;
  const double value = std::ldexp(mantissa, static_cast<int>(b0) - 128);
  return (b1 & 0x80) ? -value : value;
}

constexpr std::string_view SpectrumKeywords[91] = {
    "RND",         "INKEY$",    "PI",       "FN ",      "POINT ",     "SCREEN$ ",  "ATTR ",
    "AT ",         "TAB ",      "VAL$ ",    "CODE ",    "VAL ",       "LEN ",      "SIN ",
    "COS ",        "TAN ",      "ASN ",     "ACS ",     "ATN ",       "LN ",       "EXP ",
    "INT ",        "SQR ",      "SGN ",     "ABS ",     "PEEK ",      "IN ",       "USR ",
    "STR$ ",       "CHR$ ",     "NOT ",     "BIN ",     " OR ",       " AND ",     "<=",
    ">=",          "<>",        "LINE ",    " THEN ",   " TO ",       " STEP ",    " DEF FN ",
    " CAT ",       " FORMAT ",  " MOVE ",   " ERASE ",  " OPEN # ",   " CLOSE # ", " MERGE ",
    " VERIFY ",    " BEEP ",    " CIRCLE ", " INK ",    " PAPER ",    " FLASH ",   " BRIGHT ",
    " INVERSE ",   " OVER ",    " OUT ",    " LPRINT ", " LLIST ",    " STOP ",    " READ ",
    " DATA ",      " RESTORE ", " NEW ",    " BORDER ", " CONTINUE ", " DIM ",     " REM ",
    " FOR ",       " GO TO ",   " GO SUB ", " INPUT ",  " LOAD ",     " LIST ",    " LET ",
    " PAUSE ",     " NEXT ",    " POKE ",   " PRINT ",  " PLOT ",     " RUN ",     " SAVE ",
    " RANDOMIZE ", " IF ",      " CLS ",    " DRAW ",   " CLEAR ",    " RETURN ",  " COPY ",
};

constexpr std::string_view Spectrum128Keywords[2] = {" SPECTRUM ", " PLAY "};

namespace {
constexpr int kEndOfListing = 65536;
// The ROM's last line: a high byte of 64 or more ends the program.
constexpr unsigned kRomLastLine = 16383;

bool Is128Keyword(const DecodeContext& cx, int code) {
  return cx.keywords128 && (code == 163 || code == 164);
}

// Body bytes that DecodeSpectrumByte hands to PutChar as they are, outside parameters, and
// that are stored as one byte: the printable ASCII codes but £ (96), backslash and the
// braces, and but ':' where split lines may break before one. Each holds its stored byte
// (StoredBytes), the others 0, for PutStoredRun.
constexpr std::array<char, 256> PlainBytes(bool splitlines, bool wordwrap) {
  const std::array<char, 256> stored = StoredBytes(wordwrap);
  std::array<char, 256> plain{};
  for (int b = 32; b < 127; ++b)
    if (b != 96 && (b != ':' || !splitlines))
      plain[static_cast<std::size_t>(b)] = stored[static_cast<std::size_t>(b)];
  return plain;
}
// By split lines, then word wrap.
constexpr std::array<char, 256> kPlainBytes[2][2] = {
    {PlainBytes(false, false), PlainBytes(false, true)},
    {PlainBytes(true, false), PlainBytes(true, true)}};

// What the line loop makes of a body byte outside parameters, when neither every code is
// shown nor the digits before a number are followed; Other is left to DecodeSpectrumByte's
// own order of tests. Plain bytes are told by kPlainBytes first.
enum class ByteKind : std::uint8_t { Other, Number, Keyword, Glyph, Attribute };
constexpr std::array<ByteKind, 256> ByteKinds(bool keywords128) {
  std::array<ByteKind, 256> kinds{};
  kinds[kNumberMarker] = ByteKind::Number;
  for (int b = kInk; b <= kOver; ++b) kinds[static_cast<std::size_t>(b)] = ByteKind::Attribute;
  kinds[96] = kinds[127] = ByteKind::Glyph;
  for (int b = 128; b < 256; ++b)
    kinds[static_cast<std::size_t>(b)] =
        b >= 165 || (keywords128 && b >= 163) ? ByteKind::Keyword : ByteKind::Glyph;
  return kinds;
}
// By keywords128.
constexpr std::array<ByteKind, 256> kByteKinds[2] = {ByteKinds(false), ByteKinds(true)};

// The keyword texts ready to store: 163 and 164 of 128 BASIC, then 165-255.
constexpr std::array<ReadyText, 93> MakeReadyKeywords() {
  std::array<ReadyText, 93> ready{};
  for (std::size_t i = 0; i < 2; ++i) ready[i] = MakeReadyText(Spectrum128Keywords[i]);
  for (std::size_t i = 0; i < 91; ++i) ready[i + 2] = MakeReadyText(SpectrumKeywords[i]);
  return ready;
}
constexpr std::array<ReadyText, 93> kReadyKeywords = MakeReadyKeywords();
static_assert([] {
  for (const ReadyText& k : kReadyKeywords)
    if (k.text.size > LineBuffer::kFixedMost ||
        k.blanked.view().find('\0') != std::string_view::npos)
      return false;
  return true;
}());
}  // namespace

// A dialect's table by code: where each token stands and its text ready to store.
struct DialectKeys {
  const DialectRules* rules = nullptr;
  std::array<TokenPlace, 256> place{};
  std::array<std::uint8_t, 256> index{};
  std::array<ReadyText, 40> ready{};
};

namespace {
constexpr DialectKeys MakeDialectKeys(const DialectRules& rules) {
  DialectKeys keys;
  keys.rules = &rules;
  std::uint8_t n = 0;
  for (const DialectToken& t : rules.tokens) {
    keys.place[t.code] = t.place;
    keys.index[t.code] = n;
    keys.ready[n++] = MakeReadyText(t.text);
  }
  return keys;
}
constexpr DialectKeys kBetaKeys = MakeDialectKeys(kBetaRules);
constexpr DialectKeys kNextKeys = MakeDialectKeys(kNextRules);
constexpr DialectKeys kTimexKeys = MakeDialectKeys(kTimexRules);
static_assert(std::size(kBetaTokens) <= 40 && std::size(kNextTokens) <= 40);
}  // namespace

const DialectKeys* DialectKeysOf(Dialect dialect) {
  switch (dialect) {
    case Dialect::Beta:
      return &kBetaKeys;
    case Dialect::Next:
      return &kNextKeys;
    case Dialect::Timex:
      return &kTimexKeys;
    case Dialect::Auto:
    case Dialect::Sinclair:
      break;
  }
  return nullptr;
}

namespace {

// The byte operations, in line in the line loop; the functions of the header call them.

// What the parameter of the control code `code` (INK to OVER) sets.
template <typename Line>
inline void ApplyAttribute(Line& line, int code, int parameter) {
  switch (code) {
    case 16:
      line.SetInk((parameter & 7) + 1);
      break;
    case 17:
      line.SetPaper((parameter & 7) + 1);
      break;
    case 18:
      line.SetItalic(parameter & 1);
      break;
    case 19:
      line.SetBright(parameter & 1);
      break;
    case 20:
      line.SetInverse(parameter & 1);
      break;
    default:
      break;  // OVER, or a parameter carried over from the line before
  }
}

inline void HandleControl(DecodeContext& cx, int b) {
  if (cx.options.allcodes) {
    cx.out.PutCode(b);
    return;
  }
  DecoderState& st = cx.state;
  if (st.PendingParameters > 0) {
    // AT's row and column and TAB's column print nothing and set nothing.
    if (st.parameterOwner != kAt && st.parameterOwner != kTab) {
      const int prev = st.PreviousByte;
      if (prev >= 16 && prev <= 21 && cx.options.colourcodes)
        cx.out.PutCode(b);
      else {
        ListingWriter::Stretch line(cx.out);
        ApplyAttribute(line, prev, b);
      }
    }
    --st.PendingParameters;
    return;
  }
  switch (b) {
    case 6:
      break;
    case 12:
      cx.out.EraseLast();
      break;
    case kEnter:
      if (cx.options.inteol)
        cx.out.state().suppressed = true;
      else
        cx.out.PutChar('?', false);
      break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      if (cx.options.colourcodes) cx.out.PutCode(b);
      st.PendingParameters = 1;
      st.parameterOwner = b;
      break;
    case kAt:
    case kTab:
      st.PendingParameters = 2;
      st.parameterOwner = b;
      break;
    default:
      cx.out.PutChar('?', false);
      break;
  }
}

// The keyword's text after the byte `prev`.
template <typename Line>
inline void PutKeywordText(const DecodeContext& cx, Line& line, int code, int prev) {
  const bool statement128 = code < 165;  // SPECTRUM or PLAY
  const ReadyText& ready = kReadyKeywords[static_cast<std::size_t>(code - 163)];
  // A keyword that ends with its own space, followed by one that starts with a space.
  const bool dropSpace = (prev > 167 || Is128Keyword(cx, prev)) && (code > 196 || statement128) &&
                         ready.text.bytes[0] == ' ';
  line.PutText(ready, dropSpace ? 1 : 0);
}

// The keyword after the byte `prev`; the caller keeps the keyword as the previous byte.
// Without bold, storing the text is the last thing done, which keeps the common case short.
template <typename Line>
inline void ExpandKeyword(const DecodeContext& cx, Line& line, int code, int prev) {
  if (cx.options.keywordhighlight == 0) {
    PutKeywordText(cx, line, code, prev);
    return;
  }
  line.SetBold(true);
  PutKeywordText(cx, line, code, prev);
  line.SetBold(false);
}
inline void ExpandKeyword(DecodeContext& cx, int code, int prev) {
  ListingWriter::Stretch line(cx.out);
  ExpandKeyword(cx, line, code, prev);
}

// Whether the dialect's code `b` is its keyword where the line now stands.
inline bool StandsAsKeyword(const DialectKeys& keys, const LineContext& where, int b) {
  switch (keys.place[static_cast<std::size_t>(b)]) {
    case TokenPlace::None:
      return false;
    case TokenPlace::Statement:
      return where.AtStatementStart();
    case TokenPlace::Expression:
      return !where.InText();
    case TokenPlace::Always:
      break;
  }
  return true;
}

// The byte as 48K BASIC has it.
inline void DecodePlainByte(DecodeContext& cx, int b, int nextByte);

// DecodeByte in a dialect's listing, where the line's context is followed for every byte: a
// dialect keyword, or the byte as 48K BASIC has it, spaced after a dialect keyword as after
// one of the ROM's.
[[gnu::noinline]] void DecodeDialectByte(DecodeContext& cx, int b, int nextByte) {
  const DialectKeys& keys = *cx.dialect;
  DecoderState& st = cx.state;
  using After = DecoderState::AfterDialect;
  const After after = st.afterDialect;
  st.afterDialect = After::No;
  if (st.PendingParameters > 0 || !StandsAsKeyword(keys, st.context, b)) {
    if (b == ':' && cx.options.splitlines && st.PendingParameters == 0) {
      const TokenPlace next = keys.place[static_cast<std::size_t>(nextByte & 255)];
      if (next == TokenPlace::Statement || next == TokenPlace::Expression)
        cx.out.NewLine(BreakKind::StatementSplit);
    }
    if (after == After::No || b < 165 || st.PendingParameters > 0) {
      DecodePlainByte(cx, b, nextByte);
      return;
    }
    // A ROM keyword after a dialect one: spaced as after COPY (a space) or after a glyph.
    ExpandKeyword(cx, b, after == After::Spaced ? 255 : 0);
    st.PreviousByte = b;
    return;
  }
  const ReadyText& ready = keys.ready[keys.index[static_cast<std::size_t>(b)]];
  const bool spaceBefore = after == After::Spaced || (after == After::No && st.PreviousByte > 167);
  const bool dropSpace = spaceBefore && ready.text.bytes[0] == ' ';
  {
    ListingWriter::Stretch line(cx.out);
    if (cx.options.keywordhighlight) line.SetBold(true);
    line.PutText(ready, dropSpace ? 1 : 0);
    if (cx.options.keywordhighlight) line.SetBold(false);
  }
  st.afterDialect = ready.text.bytes[ready.text.size - 1] == ' ' ? After::Spaced : After::Unspaced;
  st.PreviousByte = b;
}

inline void DecodePlainByte(DecodeContext& cx, int b, int nextByte) {
  if (b < 32 || cx.state.PendingParameters > 0) {
    HandleControl(cx, b);
  } else {
    if (b == kColon && (nextByte >= kDefFn || Is128Keyword(cx, nextByte)) && cx.options.splitlines)
      cx.out.NewLine(BreakKind::StatementSplit);
    if (b == 96 || b == 127)
      cx.out.PutCode(b);
    else if (b <= 127)
      cx.out.PutChar(static_cast<std::uint8_t>(b), false);
    else if (Is128Keyword(cx, b))
      ExpandKeyword(cx, b, cx.state.PreviousByte);
    else if (b <= 164)
      cx.out.PutCode(b);
    else
      ExpandKeyword(cx, b, cx.state.PreviousByte);
  }
  cx.state.PreviousByte = b;
}

inline void DecodeByte(DecodeContext& cx, int b, int nextByte) {
  if (cx.dialect)
    DecodeDialectByte(cx, b, nextByte);
  else
    DecodePlainByte(cx, b, nextByte);
}

}  // namespace

void AnnotateNumber(DecodeContext& cx, int address, bool unmarked) {
  const bool mark = cx.options.differingnumbers && !unmarked;
  if (!cx.options.actualnumber && !mark) return;
  const double value = DecodeStoredNumber(cx.memory, address);
  if (mark) {
    const std::optional<double> digits = cx.state.number.Value();
    if (NumberDiffers(value, digits)) {
      cx.out.PutNumberMark(FormatDifferingNumber(value, digits, cx.out.machine()), value);
      return;
    }
  }
  if (cx.options.actualnumber) cx.out.PutNumberAnnotation(value);
}

namespace {

// The body bytes from offset `at` (below `end`) that need neither a parameter nor a look at
// where the line ends, with no parameters pending and the line not suppressed: plain runs,
// numbers, keywords, glyphs and INK to OVER with their parameter. Returns the offset of the
// first byte left to DecodeSpectrumByte's tests, or one at or past `end`. None of these bytes
// changes what makes them quick, so that is not asked again between them. They are stored on
// one stretch of the line, and every call made here is in line, so that it stays in registers;
// an RTF listing's stretch asks nothing of a model.
template <typename Line>
[[gnu::flatten]] int DecodeQuickBytesOn(DecodeContext& cx, int at, int end,
                                        const std::array<char, 256>& plain,
                                        const std::array<ByteKind, 256>& kinds) {
  const std::uint8_t* const image = cx.memory.data();
  int prev = cx.state.PreviousByte;
  Line line(cx.out);
  while (at < end) {
    int b = image[at];
    if (plain[static_cast<std::size_t>(b)] != 0) {
      const std::uint8_t* const stop = line.PutStoredRun(image + at, image + end, plain);
      prev = stop[-1];
      at = static_cast<int>(stop - image);
      if (at >= end) break;
      b = image[at];  // a byte that the run did not take, so no plain one
    }
    switch (kinds[static_cast<std::size_t>(b)]) {
      case ByteKind::Number:
        // Nothing to mark: only an annotation asked for shows it.
        if (cx.options.actualnumber)
          line.Call([&cx, at](ListingWriter&) { AnnotateNumber(cx, at + 1 + kImageBase, false); });
        at += 6;
        continue;
      case ByteKind::Keyword:
        ExpandKeyword(cx, line, b, prev);
        prev = b;
        ++at;
        continue;
      case ByteKind::Glyph:
        line.PutCode(b);
        prev = b;
        ++at;
        continue;
      case ByteKind::Attribute:
        // With its parameter in the line, neither shown nor a number nor the line's ENTER:
        // what the parameter sets, as HandleControlCode would do it.
        if (!cx.options.colourcodes && at + 1 < end) {
          const int parameter = image[at + 1];
          if (parameter != kNumberMarker && !(parameter == kEnter && at + 2 == end)) {
            ApplyAttribute(line, b, parameter);
            cx.state.parameterOwner = b;
            prev = parameter;
            at += 2;
            continue;
          }
        }
        break;
      case ByteKind::Other:
        break;
    }
    break;
  }
  cx.state.PreviousByte = prev;
  return at;
}

// The composing loop out of line, so that the RTF one is laid out as if it were alone.
[[gnu::noinline]] int DecodeQuickBytesComposing(DecodeContext& cx, int at, int end,
                                                const std::array<char, 256>& plain,
                                                const std::array<ByteKind, 256>& kinds) {
  return DecodeQuickBytesOn<ListingWriter::ModelStretch>(cx, at, end, plain, kinds);
}

int DecodeQuickBytes(DecodeContext& cx, int at, int end, const std::array<char, 256>& plain,
                     const std::array<ByteKind, 256>& kinds) {
  if (cx.out.composing()) [[unlikely]]
    return DecodeQuickBytesComposing(cx, at, end, plain, kinds);
  return DecodeQuickBytesOn<ListingWriter::RtfStretch>(cx, at, end, plain, kinds);
}

// DecodeSpectrumLine with VARS read once for the whole program.
int DecodeLine(DecodeContext& cx, int address, int vars) {
  const unsigned number = PeekWordBE(cx.memory, address);
  int length = static_cast<int>(PeekWord(cx.memory, address + 2));
  if (number > (cx.options.alllines ? kRomLastLine : 9999)) {
    if (number <= kRomLastLine) cx.state.goesOnAt = number;
    return kEndOfListing;
  }
  if (address + 4 + length > vars) length = vars - (address + 4);

  WriterState& ws = cx.out.state();
  cx.out.PutLineNumber(number);
  cx.state.PreviousByte = -1;
  // Where the line stands and the digits before a number are read only to mark a number
  // that differs.
  const bool digits = cx.options.differingnumbers != 0;
  // A dialect's keywords depend on where in a statement they stand.
  const bool follow = digits || cx.dialect != nullptr;
  if (follow) {
    cx.state.context.StartLine(cx.dialect ? cx.dialect->rules->syntax : kSpectrumSyntax);
    cx.state.afterDialect = DecoderState::AfterDialect::No;
  }
  if (digits) cx.state.number.Reset();
  // Unless the digits and the syntax must follow every byte or every code is shown, the
  // common bytes are taken by DecodeQuickBytes. Offsets into the image: the body lies inside
  // it, between PROG and VARS.
  const bool quick = !follow && !cx.options.allcodes;
  const auto& plain = kPlainBytes[cx.options.splitlines != 0][cx.options.wordwrap != 0];
  const auto& kinds = kByteKinds[cx.keywords128];
  const std::uint8_t* const image = cx.memory.data();
  int at = address + 4 - kImageBase;
  const int end = at + length;
  // Line 0 too: Beta BASIC's entries into its code.
  if (cx.watchDialect && ((at < end && MayOpenAnotherDialect(image[at])) || number == 0))
    cx.state.mayBeDialect = true;
  while (at < end) {
    if (quick && cx.state.PendingParameters == 0 && !ws.suppressed) {
      at = DecodeQuickBytes(cx, at, end, plain, kinds);
      if (at >= end) break;
    }
    const int b = image[at];
    ++at;
    if (at == end && b == kEnter && !cx.options.allcodes) {
      // the line's own ENTER
    } else if (ws.suppressed) {
      // rest of the line ignored after an embedded ENTER
    } else if (b == kNumberMarker) {
      // A DEF FN parameter's slot has no digits: it is no number written in the program.
      // Nor has a dialect's, such as NextBASIC's PRIVATE, that stores one after its keyword.
      const bool unmarked =
          digits && (cx.state.context.InText() ||
                     (cx.state.context.InDefFnParameters() && !cx.state.number.Value()) ||
                     (cx.dialect && cx.state.PreviousByte == cx.dialect->rules->bareNumberAfter));
      AnnotateNumber(cx, at + kImageBase, unmarked);
      if (digits) cx.state.number.Reset();
      at += 5;
    } else {
      const bool parameter = cx.state.PendingParameters > 0;
      DecodeByte(cx, b, PeekByte(cx.memory, at + kImageBase));
      if (digits) {
        // The ROM's reader skips control codes and their parameters inside a number too.
        if (b == kBin)
          cx.state.number.StartBinary();
        else if (!parameter && b >= 128)
          cx.state.number.Reset();
        else if (!parameter && b >= 32)
          cx.state.number.Add(static_cast<char>(b));
      }
      if (follow) cx.state.context.Feed(b);
    }
  }
  cx.out.NewLine(BreakKind::LineEnd);
  ws.suppressed = false;
  return at + kImageBase;
}

}  // namespace

int DecodeSpectrumLine(DecodeContext& cx, int address) {
  return DecodeLine(cx, address, static_cast<int>(PeekWord(cx.memory, kVars)));
}

void DecodeSpectrumProgram(DecodeContext& cx) {
  const int prog = static_cast<int>(PeekWord(cx.memory, kProg));
  const int vars = static_cast<int>(PeekWord(cx.memory, kVars));
  cx.state.PendingParameters = 0;
  cx.state.parameterOwner = 0;
  cx.state.goesOnAt.reset();
  cx.state.mayBeDialect = false;
  cx.out.BeginListing();
  if (prog >= kImageBase && prog < vars) {
    int cursor = prog;
    while (cursor < vars) cursor = DecodeLine(cx, cursor, vars);
    if (cx.options.variables) {
      // String variables stand where a program's strings do.
      if (cx.dialect) {
        cx.state.context.StartLine(cx.dialect->rules->syntax);
        cx.state.context.Feed(kQuote);
        cx.state.afterDialect = DecoderState::AfterDialect::No;
      }
      ListSpectrumVariables(cx);
    }
  } else {
    cx.out.PutText("Sorry, Program could not be opened due to Invalid system variables");
  }
  cx.out.EndListing();
}

std::optional<unsigned> FirstLineAbove9999(std::span<const std::uint8_t> program) {
  for (std::size_t at = 0; at + 2 <= program.size();) {
    const unsigned number = 256u * program[at] + program[at + 1];
    if (number > kRomLastLine) break;
    if (number > 9999) return number;
    if (at + 4 > program.size()) break;
    at += 4 + (program[at + 2] | program[at + 3] << 8);
  }
  return std::nullopt;
}

void DecodeSpectrumByte(DecodeContext& cx, int b, int nextByte) {
  DecodeByte(cx, b, nextByte);
}

void ExpandSpectrumKeyword(DecodeContext& cx, int code) {
  ExpandKeyword(cx, code, cx.state.PreviousByte);
  cx.state.PreviousByte = code;
}

void HandleControlCode(DecodeContext& cx, int b) {
  HandleControl(cx, b);
}

}  // namespace listorama
