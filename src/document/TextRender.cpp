#include "document/TextRender.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/Limits.h"
#include "engine/ListingFont.h"

namespace listorama {

std::string GlyphToUtf8(std::uint8_t g) {
  const GlyphMeaning meaning = DescribeGlyph(g);
  if (meaning.kind == GlyphKind::Control) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return {'{', kHex[meaning.index >> 4], kHex[meaning.index & 15], '}'};
  }
  std::string out;
  AppendUtf8(out, GlyphTextCharacter(g));
  return out;
}

// One glyph's text as the writer copies it: a fixed eight bytes, of which `size` count.
struct GlyphText {
  char bytes[15];
  std::uint8_t size;
};

namespace {

// Text for each glyph: as it stands, inside an inverse run, and as a number value's bytes.
// Then the byte of each glyph whose text is one byte, 0 for the others: the common
// characters, stored a byte for a byte with no size to wait for.
struct GlyphTexts {
  std::array<GlyphText, 256> asIs, plain, inverse;
  std::array<char, 256> asIsByte, plainByte, inverseByte;
};

GlyphText Fixed(const std::string& text) {
  GlyphText g{};
  text.copy(g.bytes, sizeof g.bytes);
  g.size = static_cast<std::uint8_t>(text.size());
  return g;
}

GlyphTexts MakeGlyphTexts(InverseStyle style) {
  GlyphTexts t;
  for (int g = 0; g < 256; ++g) {
    const auto glyph = static_cast<std::uint8_t>(g);
    const std::string text = GlyphToUtf8(glyph);
    const bool space = glyph == ' ' || glyph == kBlankGlyph;
    std::string plain = text, inverse = text;
    switch (style) {
      case InverseStyle::None:
        break;
      case InverseStyle::Percent:
        if (glyph == '%') plain = "\uFF05";
        inverse = "%" + text;
        break;
      case InverseStyle::Brackets:
        if (glyph == '[') plain = "\uFF3B";
        if (glyph == ']') plain = "\uFF3D";
        inverse = space ? "\u2588" : "[" + text + "]";
        break;
      case InverseStyle::LowerCase:
        if (glyph == '\\') plain = "\uFF3C";
        inverse = glyph >= 'A' && glyph <= 'Z' ? std::string(1, static_cast<char>(glyph + 32))
                                               : "\\" + text;
        break;
    }
    t.asIs[glyph] = Fixed(text);
    t.plain[glyph] = Fixed(plain);
    t.inverse[glyph] = Fixed(inverse);
    const auto single = [](const std::string& s) { return s.size() == 1 ? s[0] : '\0'; };
    t.asIsByte[glyph] = single(text);
    t.plainByte[glyph] = single(plain);
    t.inverseByte[glyph] = single(inverse);
  }
  return t;
}

// Made once for each style: a listing's text is a few hundred microseconds, the tables
// a few thousand strings.
const GlyphTexts& GlyphTextsOf(InverseStyle style) {
  static const std::array<GlyphTexts, 4> tables = {
      MakeGlyphTexts(InverseStyle::None), MakeGlyphTexts(InverseStyle::Percent),
      MakeGlyphTexts(InverseStyle::Brackets), MakeGlyphTexts(InverseStyle::LowerCase)};
  return tables[static_cast<std::size_t>(style)];
}

// The longest glyph text and the bytes a copy of one takes.
constexpr std::size_t kGlyphCopy = 8;

// The bytes a block copy of PutPlainBlocks may write past the text it takes.
constexpr std::size_t kBlock = 16;

// Whether a table of one-byte texts gives printable ASCII as itself and the blank and the
// separator as a space, as PutPlainBlocks writes them.
bool PlainAsciiTable(const char* bytes) {
  for (int c = 0x20; c < 0x7F; ++c)
    if (bytes[c] != static_cast<char>(c)) return false;
  return bytes[kBlankGlyph] == ' ' && bytes[kSeparatorGlyph] == ' ';
}

// Most of a listing's text is printable ASCII and blanks: those bytes from the start of
// `text` on, written to `out` 16 at a time (and up to kBlock bytes past them), while 16 are
// left; returns how many were taken. None where the machine has no SSE2.
std::size_t PutPlainBlocks(std::string_view text, char* out) {
  std::size_t done = 0;
#if defined(__SSE2__)
  const __m128i belowPrintable = _mm_set1_epi8(0x1F), pastPrintable = _mm_set1_epi8(0x7F);
  const __m128i blank = _mm_set1_epi8(static_cast<char>(kBlankGlyph));
  const __m128i separator = _mm_set1_epi8(static_cast<char>(kSeparatorGlyph));
  const __m128i space = _mm_set1_epi8(' ');
  // Shorter tails are left to the byte loop: a block put together first would be read back
  // before its bytes were all stored.
  while (text.size() - done >= kBlock) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + done));
    const __m128i spaces = _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, separator));
    // Signed: bytes from 0x80 up are below zero, so not printable.
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(v, belowPrintable), _mm_cmplt_epi8(v, pastPrintable));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done),
                     _mm_or_si128(_mm_andnot_si128(spaces, v), _mm_and_si128(spaces, space)));
    const auto taken = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(printable, spaces)));
    if (taken != 0xFFFF) return done + static_cast<std::size_t>(__builtin_ctz(~taken));
    done += kBlock;
  }
#else
  (void)text;
  (void)out;
#endif
  return done;
}

}  // namespace

TextWriter::TextWriter(InverseStyle inverse) : style_(inverse) {
  const GlyphTexts& texts = GlyphTextsOf(inverse);
  asIs_ = texts.asIs.data();
  plain_ = texts.plain.data();
  inverse_ = texts.inverse.data();
  asIsByte_ = texts.asIsByte.data();
  plainByte_ = texts.plainByte.data();
  inverseByte_ = texts.inverseByte.data();
  asIsBlocks_ = PlainAsciiTable(asIsByte_);
  plainBlocks_ = PlainAsciiTable(plainByte_);
  inverseBlocks_ = PlainAsciiTable(inverseByte_);
}

void TextWriter::Grow(std::size_t n) {
  out_.resize(std::max(out_.size() * 2, used_ + n + 4096));
}

bool TextWriter::Begin() {
  if (!begun_) {
    begun_ = true;
    if (blankLine_ && !full_) *Room(1) = '\n', ++used_;
    blankLine_ = false;
    if (used_ > kMaxListingSize) full_ = true;  // too large: its size tells the caller
  }
  return !full_;
}

void TextWriter::OnRun(std::string_view text, const RunStyle& style) {
  if (!Begin()) return;
  // A number value stays as the listing shows it; with brackets for inverse video it says
  // what it is.
  const bool value = style.superscript;
  char* out = Room(text.size() * kGlyphCopy + 2 + kBlock);
  if (value && style_ == InverseStyle::Brackets && !text.empty() && text[0] == '[') {
    std::memcpy(out, "[=", 2);
    out += 2;
    text.remove_prefix(1);
  }
  const GlyphText* const table = value ? asIs_ : style.underline ? inverse_ : plain_;
  const char* const bytes = value ? asIsByte_ : style.underline ? inverseByte_ : plainByte_;
  const bool blocks = value ? asIsBlocks_ : style.underline ? inverseBlocks_ : plainBlocks_;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    // Mostly a stretch of characters of one byte each.
    std::size_t n = blocks ? PutPlainBlocks(text.substr(i), out) : 0;
    for (char b; i + n < size && (b = bytes[static_cast<std::uint8_t>(text[i + n])]) != 0; ++n)
      out[n] = b;
    out += n;
    i += n;
    if (i == size) break;
    const GlyphText& glyph = table[static_cast<std::uint8_t>(text[i++])];
    std::memcpy(out, glyph.bytes, kGlyphCopy);
    out += glyph.size;
  }
  used_ = static_cast<std::size_t>(out - out_.data());
}

void TextWriter::OnLineEnd() {
  if (Begin()) *Room(1) = '\n', ++used_;
}

void TextWriter::OnParagraphEnd(int spaceAfter) {
  if (Begin()) {
    *Room(1) = '\n', ++used_;
    blankLine_ = spaceAfter > 0;
  }
  begun_ = false;
}

std::string TextWriter::Take() {
  out_.resize(used_);
  std::string text = std::move(out_);
  out_.clear();
  used_ = 0;
  return text;
}

GlyphTextTable::GlyphTextTable(InverseStyle style) : style_(style) {
  const GlyphTexts& texts = GlyphTextsOf(style);
  asIs_ = texts.asIs.data();
  plain_ = texts.plain.data();
  inverse_ = texts.inverse.data();
}

void GlyphTextTable::AppendRun(std::string& out, const Run& run) const {
  // As TextWriter::OnRun writes a run, into a string of the caller's.
  const bool value = run.style.superscript;
  std::string_view text = run.text;
  if (value && style_ == InverseStyle::Brackets && !text.empty() && text[0] == '[') {
    out += "[=";
    text.remove_prefix(1);
  }
  const GlyphText* const table = value ? asIs_ : run.style.underline ? inverse_ : plain_;
  for (const char c : text) {
    const GlyphText& glyph = table[static_cast<std::uint8_t>(c)];
    out.append(glyph.bytes, glyph.size);
  }
}

std::string RenderText(const ListingDocument& document, InverseStyle style) {
  TextWriter writer(style);
  VisitDocument(document, writer);
  return writer.Take();
}

}  // namespace listorama
