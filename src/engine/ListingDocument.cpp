#include "engine/ListingDocument.h"

#include <algorithm>

namespace listorama {

std::string Line::Text() const {
  std::string text;
  text.reserve(Length());
  for (const Run& run : runs) text += run.text;
  return text;
}

std::size_t Line::Length() const {
  std::size_t length = 0;
  for (const Run& run : runs) length += run.text.size();
  return length;
}

std::optional<ColourEntry> ListingDocument::Colour(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colours.size()) return std::nullopt;
  const ColourEntry& entry = colours[static_cast<std::size_t>(index)];
  if (entry.automatic) return std::nullopt;
  return entry;
}

std::size_t ListingDocument::LineCount() const {
  std::size_t count = 0;
  for (const Paragraph& paragraph : paragraphs) count += paragraph.lines.size();
  return count;
}

std::vector<std::string> ListingDocument::LineTexts() const {
  std::vector<std::string> texts;
  texts.reserve(LineCount());
  for (const Paragraph& paragraph : paragraphs) {
    for (const Line& line : paragraph.lines) texts.push_back(line.Text());
  }
  return texts;
}

ListingDocument LooksOf(ListingDocument document) {
  for (Paragraph& paragraph : document.paragraphs) {
    paragraph.lineNumber.reset();
    for (Line& line : paragraph.lines) line.meaning = LineMeaning{};
  }
  return document;
}

namespace {

// The characters [from, to) of `line`, its runs cut to fit.
Line SliceLine(const Line& line, std::size_t from, std::size_t to) {
  Line part;
  std::size_t at = 0;
  for (const Run& run : line.runs) {
    const std::size_t start = std::max(from, at), end = std::min(to, at + run.text.size());
    if (start < end) part.runs.push_back(Run{run.text.substr(start - at, end - start), run.style});
    at += run.text.size();
  }
  // The meanings, cut and moved as the text is.
  part.meaning.statement = line.meaning.statement;
  for (TextMeaning span : line.meaning.spans) {
    span.begin = std::max(span.begin, from);
    span.end = std::min(span.end, to);
    if (span.begin >= span.end) continue;
    span.begin -= from;
    span.end -= from;
    part.meaning.spans.push_back(span);
  }
  for (GlyphSource source : line.meaning.sources) {
    if (source.offset < from || source.offset >= to) continue;
    source.offset -= from;
    part.meaning.sources.push_back(source);
  }
  return part;
}

// The characters [from, to) of `paragraph`, counting one between lines: each line that
// the range touches, its separator included.
Paragraph SliceParagraph(const Paragraph& paragraph, std::size_t from, std::size_t to) {
  Paragraph part{paragraph.spaceAfter, {}, paragraph.lineNumber};
  std::size_t at = 0;
  for (const Line& line : paragraph.lines) {
    const std::size_t end = at + line.Length();
    if (from <= end && to > at)
      part.lines.push_back(SliceLine(line, std::max(from, at) - at, to - at));
    at = end + 1;
  }
  if (part.lines.empty()) part.lines.push_back(Line{});
  return part;
}

}  // namespace

ListingDocument SliceDocument(const ListingDocument& document, TextPosition from, TextPosition to) {
  ListingDocument part{document.fontName, document.colours, {}};
  const std::size_t count = document.paragraphs.size();
  constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
  if (to.paragraph >= count) to = {count == 0 ? 0 : count - 1, kEnd};
  if (from.paragraph > to.paragraph ||
      (from.paragraph == to.paragraph && from.offset >= to.offset) || count == 0)
    return part;
  // A part that ends where a paragraph begins ends with the one before.
  if (to.offset == 0 && to.paragraph > from.paragraph) to = {to.paragraph - 1, kEnd};
  for (std::size_t p = from.paragraph; p <= to.paragraph; ++p)
    part.paragraphs.push_back(SliceParagraph(document.paragraphs[p],
                                             p == from.paragraph ? from.offset : 0,
                                             p == to.paragraph ? to.offset : kEnd));
  return part;
}

std::optional<ColourEntry> ListingPaperOf(const ListingDocument& document) {
  for (const Paragraph& paragraph : document.paragraphs)
    for (const Line& line : paragraph.lines)
      if (!line.runs.empty()) return document.Colour(line.runs.front().style.highlight);
  return std::nullopt;
}

ListingDocument WithoutPaper(const ListingDocument& document, const ColourEntry& paper) {
  ListingDocument bare{document.fontName, document.colours, {}};
  bare.paragraphs.reserve(document.paragraphs.size());
  const auto isPaper = [&](int index) {
    const auto colour = document.Colour(index);
    return colour && colour->red == paper.red && colour->green == paper.green &&
           colour->blue == paper.blue;
  };
  for (const Paragraph& paragraph : document.paragraphs) {
    Paragraph& out =
        bare.paragraphs.emplace_back(Paragraph{paragraph.spaceAfter, {}, paragraph.lineNumber});
    for (const Line& line : paragraph.lines) {
      Line& to = out.lines.emplace_back();
      to.meaning = line.meaning;
      for (const Run& run : line.runs) {
        RunStyle style = run.style;
        if (isPaper(style.highlight)) style.highlight = 0;
        // Runs that now look alike are one, as the reader gives them.
        if (!to.runs.empty() && to.runs.back().style == style)
          to.runs.back().text += run.text;
        else
          to.runs.push_back(Run{run.text, style});
      }
    }
  }
  return bare;
}

}  // namespace listorama
