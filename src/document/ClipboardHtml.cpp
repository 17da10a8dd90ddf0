#include "document/ClipboardHtml.h"

#include <cstdio>

namespace listorama {
namespace {

// An editor keeps monospaced text aligned only in a font it has: these carry the block
// elements and shades, and every system has the last.
constexpr char kFonts[] = "'DejaVu Sans Mono', 'Liberation Mono', 'Courier New', monospace";

std::string CssColour(const ColourEntry& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

// Twips or half-points as CSS points, "12pt" or "4.5pt" (to a twentieth).
std::string Points(int twentieths) {
  char text[24];
  std::snprintf(text, sizeof text, "%gpt", twentieths / 20.0);
  return text;
}

// The UTF-8 `text` of one line's run escaped for HTML. A space that an editor would fold
// (at the line's start or end, or after another space) is a no-break space; `lastSpace`
// carries over between the runs of a line.
void AppendEscaped(std::string& out, const std::string& text, bool& lastSpace, bool lineEnd) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      const bool folds = lastSpace || (lineEnd && i + 1 == text.size());
      out += folds ? "&nbsp;" : " ";
      lastSpace = !folds;
      continue;
    }
    lastSpace = false;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string RenderClipboardHtml(const ListingDocument& listing,
                                const std::optional<ColourEntry>& paper, InverseStyle inverse) {
  const ListingDocument document = paper ? WithoutPaper(listing, *paper) : listing;
  const GlyphTextTable glyphs(inverse);
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n";
  std::string text;
  for (const Paragraph& paragraph : document.paragraphs) {
    // Each margin on its own and with its unit: LibreOffice keeps its own spacing for a
    // bare 0 or the shorthand.
    out += "<p style=\"margin-top:0pt;margin-bottom:" + Points(paragraph.spaceAfter) +
           ";font-family:" + kFonts;
    out += "\">";
    for (std::size_t l = 0; l < paragraph.lines.size(); ++l) {
      const Line& line = paragraph.lines[l];
      if (l > 0) out += "<br>";
      // Start of line: a space here folds as after another.
      bool lastSpace = true;
      for (std::size_t r = 0; r < line.runs.size(); ++r) {
        const Run& run = line.runs[r];
        text.clear();
        glyphs.AppendRun(text, run);
        std::string style = "font-size:" + Points(run.style.fontSize * 10);
        if (const auto ink = document.Colour(run.style.foreground))
          style += ";color:" + CssColour(*ink);
        if (const auto back = document.Colour(run.style.highlight))
          style += ";background-color:" + CssColour(*back);
        out += "<span style=\"" + style + "\">";
        if (run.style.bold) out += "<b>";
        if (run.style.italic) out += "<i>";
        if (run.style.superscript) out += "<sup>";
        AppendEscaped(out, text, lastSpace, r + 1 == line.runs.size());
        if (run.style.superscript) out += "</sup>";
        if (run.style.italic) out += "</i>";
        if (run.style.bold) out += "</b>";
        out += "</span>";
      }
    }
    // An empty last line (the blank line of a paragraph, or an empty paragraph) shows only
    // with a break of its own.
    if (paragraph.lines.back().runs.empty()) out += "<br>";
    out += "</p>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace listorama
