#include "document/TextRender.h"

#include <array>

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

namespace {

constexpr std::uint8_t kBlank = 0xA0;  // the writer's blank glyph

}  // namespace

GlyphTextTable::GlyphTextTable(InverseStyle style) : style_(style) {
  for (int g = 0; g < 256; ++g) {
    const auto glyph = static_cast<std::uint8_t>(g);
    const std::string text = GlyphToUtf8(glyph);
    const bool space = glyph == ' ' || glyph == kBlank;
    std::string& plain = plain_[glyph];
    std::string& inverse = inverse_[glyph];
    asIs_[glyph] = plain = inverse = text;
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
  }
}

void GlyphTextTable::AppendRun(std::string& out, const Run& run) const {
  // A number value stays as the listing shows it; with brackets for inverse video it says
  // what it is.
  const bool value = run.style.superscript;
  std::string_view text = run.text;
  if (value && style_ == InverseStyle::Brackets && !text.empty() && text[0] == '[') {
    out += "[=";
    text.remove_prefix(1);
  }
  const auto& table = value ? asIs_ : run.style.underline ? inverse_ : plain_;
  for (const char c : text) out += table[static_cast<std::uint8_t>(c)];
}

std::string RenderText(const ListingDocument& document, InverseStyle style) {
  const GlyphTextTable glyphs(style);
  std::string out;
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    if (out.size() > kMaxListingSize) break;  // too large: its size tells the caller
    const Paragraph& paragraph = document.paragraphs[p];
    for (const Line& line : paragraph.lines) {
      for (const Run& run : line.runs) glyphs.AppendRun(out, run);
      out += '\n';
    }
    if (paragraph.spaceAfter > 0 && p + 1 < document.paragraphs.size()) out += '\n';
  }
  return out;
}

}  // namespace listorama
