#include "document/AnsiRender.h"

#include <array>
#include <optional>

#include "common/Limits.h"
#include "document/TextRender.h"

namespace listorama {

namespace {

// What a run asks of the terminal.
struct Attributes {
  bool bold = false, dim = false, blink = false, reverse = false;
  std::optional<ColourEntry> ink, paper;
  bool Plain() const { return !bold && !dim && !blink && !reverse && !ink && !paper; }
  friend bool operator==(const Attributes&, const Attributes&) = default;
};

Attributes AttributesOf(const ListingDocument& document, const RunStyle& style,
                        const AnsiSettings& settings) {
  Attributes a;
  a.bold = style.bold;
  if (settings.colour) {
    a.ink = document.Colour(style.foreground);
    a.paper = document.Colour(style.highlight);
    a.dim = style.superscript && !style.bold;
    a.blink = style.italic && settings.blink;
  }
  a.reverse = (style.underline && !a.ink && !a.paper) ||
              (settings.colour && style.italic && !settings.blink);
  return a;
}

void AppendColour(std::string& out, const char* layer, const ColourEntry& c) {
  out += layer;
  out += std::to_string(c.red) + ';' + std::to_string(c.green) + ';' + std::to_string(c.blue);
}

// One escape that sets exactly `a`, from the terminal's defaults.
void AppendEscape(std::string& out, const Attributes& a) {
  out += "\x1b[0";
  if (a.bold) out += ";1";
  if (a.dim) out += ";2";
  if (a.blink) out += ";5";
  if (a.reverse) out += ";7";
  if (a.ink) AppendColour(out, ";38;2;", *a.ink);
  if (a.paper) AppendColour(out, ";48;2;", *a.paper);
  out += 'm';
}

}  // namespace

std::string RenderAnsi(const ListingDocument& document, const AnsiSettings& settings) {
  std::array<std::string, 256> glyphs;
  for (int g = 0; g < 256; ++g) glyphs[g] = GlyphToUtf8(static_cast<std::uint8_t>(g));
  std::string out;
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    if (out.size() > kMaxListingSize) break;  // too large: its size tells the caller
    const Paragraph& paragraph = document.paragraphs[p];
    for (const Line& line : paragraph.lines) {
      Attributes now;
      for (const Run& run : line.runs) {
        const Attributes wanted = AttributesOf(document, run.style, settings);
        if (wanted != now) AppendEscape(out, wanted);
        now = wanted;
        for (const char c : run.text) out += glyphs[static_cast<std::uint8_t>(c)];
      }
      if (!now.Plain()) out += "\x1b[0m";
      out += '\n';
    }
    if (paragraph.spaceAfter > 0 && p + 1 < document.paragraphs.size()) out += '\n';
  }
  return out;
}

}  // namespace listorama
